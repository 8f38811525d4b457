/*
 * Cuts Blockly workspace XML into smaller documents that can be put together again. split reads
 * the text once and copies it to the writer of the innermost open piece; a further top block or an
 * overlong chain pushes a new piece on the stack, and its end element pops it. Entry n of after
 * belongs to entry n of xml and names the block that piece follows, or is empty for one that
 * follows none. When error is set the pieces may be incomplete, so it has to be checked first.
 */
#include "blocklypieces.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace blocklypieces {

namespace {

QString freshId()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString id(20, Qt::Uninitialized);
    for (int i = 0; i < 20; ++i)
        id[i] = QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    return id;
}

// A piece being written: its text, and the open elements and chain links in it.
struct Open {
    // The place reserved in Pieces::xml when the piece was opened. Inner pieces finish before
    // outer ones, so the text is stored by index, not appended.
    int index = 0;
    QString text;
    // Writes into text through a pointer, so an Open must not move; the stack holds it by
    // unique_ptr for that reason.
    std::unique_ptr<QXmlStreamWriter> writer;
    int depth = 0;             // open elements below <xml>
    std::vector<int> chain;    // per open element: chained <next> elements above it, itself included
    QStringList blockIds;      // ids of the open <block> elements
    std::vector<bool> isBlock; // per open element
    int cutDepth = -1;         // reader depth of the <next> that opened this piece
    bool topLevel = false;     // a top block of its own, closed with it
};

} // namespace

Pieces split(const QString& text, int chainPerPiece)
{
    Pieces out;
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false); // xmlns stays an attribute of <xml>
    std::vector<std::unique_ptr<Open>> stack;
    QSet<QString> types;
    int readerDepth = 0;
    bool root = false;
    int topBlocks = 0;
    int nexts = 0; // open <next> elements
    std::vector<bool> isNextAt; // per reader depth

    auto begin = [&](int cutDepth) {
        auto piece = std::make_unique<Open>();
        piece->index = out.xml.size();
        out.xml << QString();
        piece->writer = std::make_unique<QXmlStreamWriter>(&piece->text);
        piece->cutDepth = cutDepth;
        stack.push_back(std::move(piece));
    };
    auto finish = [&] {
        Open& piece = *stack.back();
        piece.writer->writeEndElement(); // </xml>
        out.xml[piece.index] = piece.text;
        stack.pop_back();
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++readerDepth;
            const bool next = reader.name() == QLatin1String("next");
            isNextAt.resize(readerDepth + 1);
            isNextAt[readerDepth] = next;
            // Counted over the whole document, across cuts, so out.chain is the deepest nesting of
            // next elements in the input.
            if (next)
                out.chain = qMax(out.chain, ++nexts);
            if (!root) {
                root = true;
                if (reader.name() != QLatin1String("xml")) {
                    out.error = QCoreApplication::translate("BlocklySpliter", "no <xml> element");
                    return out;
                }
                // No element has depth -1, so this piece ends only with the xml element at depth
                // 1.
                begin(-1);
                out.after << QString();
                Open& piece = *stack.back();
                piece.writer->writeStartElement(reader.qualifiedName().toString());
                piece.writer->writeAttributes(reader.attributes());
                continue;
            }
            if (readerDepth == 2 && reader.name() == QLatin1String("block") && topBlocks++ > 0) {
                // Every top block after the first is a piece of its own: a workspace of many
                // stacks is built a few at a time, too.
                out.after << QString();
                begin(readerDepth);
                stack.back()->topLevel = true;
                stack.back()->writer->writeStartElement(QStringLiteral("xml"));
            }
            Open* piece = stack.back().get();
            const bool isBlock = reader.name() == QLatin1String("block");
            const bool isShadow = reader.name() == QLatin1String("shadow");
            const bool isNext = reader.name() == QLatin1String("next");
            const int chainAbove = piece->chain.empty() ? 0 : piece->chain.back();
            // With chainPerPiece 2 and five chained blocks, the first piece takes blocks 1 to 3.
            // The third next element is cut, and blocks 4 and 5 form a piece whose after is the id
            // of block 3. The cut next element itself is not written, and the count restarts in
            // the new piece.
            if (isNext && chainAbove >= chainPerPiece && !piece->blockIds.isEmpty() && piece->isBlock.back()) {
                // The chain goes on in a piece of its own, attached after the enclosing block.
                out.after << piece->blockIds.last();
                begin(readerDepth);
                piece = stack.back().get();
                piece->writer->writeStartElement(QStringLiteral("xml"));
                continue;
            }
            if (isBlock || isShadow) {
                ++out.blocks;
                const QString type = reader.attributes().value(QLatin1String("type")).toString();
                types.insert(type);
            }
            piece->writer->writeStartElement(reader.qualifiedName().toString());
            QXmlStreamAttributes attributes = reader.attributes();
            QString id = attributes.value(QLatin1String("id")).toString();
            // A later cut may name this block in after, so a block without an id gets one before
            // it is written.
            if (isBlock && id.isEmpty()) {
                id = freshId();
                attributes.append(QStringLiteral("id"), id);
            }
            piece->writer->writeAttributes(attributes);
            ++piece->depth;
            piece->chain.push_back(chainAbove + (isNext ? 1 : 0));
            piece->isBlock.push_back(isBlock);
            if (isBlock)
                piece->blockIds << id;
            // Measured within one piece, so a long chain that is cut does not add up; only nesting
            // that stays together can exceed the limit.
            if (piece->depth > kMaxPieceDepth) {
                out.error = QCoreApplication::translate("BlocklySpliter", "blocks nested deeper than %1").arg(kMaxPieceDepth);
                return out;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (readerDepth < int(isNextAt.size()) && isNextAt[readerDepth])
                --nexts;
            Open* piece = stack.back().get();
            // A cut top block was written into its piece and needs its own end tag first. A cut
            // next element was not written, so there finish only closes the added xml element.
            if (readerDepth == piece->cutDepth && piece->topLevel) {
                piece->writer->writeEndElement(); // </block>
                finish();
            } else if (readerDepth == piece->cutDepth) {
                finish();
            } else if (readerDepth == 1) {
                finish();
            } else {
                piece->writer->writeEndElement();
                --piece->depth;
                piece->chain.pop_back();
                if (piece->isBlock.back())
                    piece->blockIds.removeLast();
                piece->isBlock.pop_back();
            }
            --readerDepth;
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            // Whitespace between the children of xml is dropped; inside an element it is kept,
            // since it may be a field's text.
            if (!reader.isWhitespace() || stack.back()->depth > 0)
                stack.back()->writer->writeCharacters(reader.text().toString());
        } else if (token == QXmlStreamReader::Comment && !stack.empty()) {
            stack.back()->writer->writeComment(reader.text().toString());
        }
    }
    if (reader.hasError()) {
        out.error = reader.errorString();
        return out;
    }
    if (!root) {
        out.error = QCoreApplication::translate("BlocklySpliter", "no <xml> element");
        return out;
    }
    out.types = types.values();
    // A QSet has no fixed order; sorting gives the same list for the same input.
    out.types.sort();
    return out;
}

} // namespace blocklypieces
