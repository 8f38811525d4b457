#pragma once

#include <QString>
#include <QStringList>

// A saved workspace (Blockly XML) cut into pieces that the page's XML parser reads whole.
// That parser gives up silently past a nesting depth of a few thousand elements, and a chain
// nests every block in the previous one's <next>. Piece 0 is an <xml> document with the first
// top block and everything else of the file but the other top blocks; each later piece is an
// <xml> document with one block: a top block (its `after` is empty), or a block whose chain
// continues the block named by its `after` id (its <next> was cut off).
// Blocks without an id get one. No widgets; reentrant.
namespace blocklypieces {

// Chained blocks per piece before a <next> is cut off.
constexpr int kChainPerPiece = 100;
// The deepest nesting a piece may keep; the page's parser gives up past a few thousand.
constexpr int kMaxPieceDepth = 1500;
// The most blocks (shadows included) the page is handed in one workspace: its renderer
// process holds about 45 KB a block (10,000 imported points, 105,000 blocks, about 5 GB).
constexpr int kMaxBlocks = 120000;
// The longest chain the page is handed (blocks nested one in another's <next>): the browser's
// cost grows faster than the square of that nesting (2,600 open in about 4 s, 5,200 in about
// 15 s, 6,000 not in 6 minutes).
constexpr int kMaxChain = 3000;

struct Pieces {
    QStringList xml;
    QStringList after;  // "" for piece 0 and for top blocks
    QStringList types;  // every block type, once
    int blocks = 0;     // <block> and <shadow> elements
    int chain = 0;      // the most <next> elements nested in one another
    QString error;      // why the text is not a workspace; empty when it is one
};

Pieces split(const QString& text, int chainPerPiece = kChainPerPiece);

} // namespace blocklypieces
