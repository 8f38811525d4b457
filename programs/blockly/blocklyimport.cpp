/*
 * Turns a teach point file into Blockly workspace XML. importPointFile checks size and point count
 * first; pointFilePieces then has convertFile skip the header and convertPoints write chains of a
 * limited number of points, each delivered through a callback as a piece of its own.
 * blocklyxmlFromKvdFine and getNextXml run the same conversion with a limit of 0, which puts all
 * points in one chain. The tally of left-out actions is one global, reset and reported by
 * convertFile.
 */
#include "blocklyspliter.h"

#include "pointfile.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <algorithm>
#include <cstdlib>
#include <vector>

// A teach point file as Blockly workspace XML. Every point is a chain: a move block, a
// pause block, then optional gripper and rail blocks; the next point's chain nests in the
// innermost <next>. The nesting is built in one pass and closed from the last point back.

namespace {

// Points whose trigger or accessory has no block in this import.
int g_skippedKinds = 0;

void warnBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, BlocklySpliter::tr("Error"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Replaces in a single pass, so the ampersand that begins a written entity is not escaped again.
// Plain numbers come back as they are.
QString escaped(const QString& text)
{
    if (!text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>'))
        && !text.contains(QLatin1Char('"')))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

bool isNone(const QString& text)
{
    return text.isEmpty() || text == BlocklySpliter::tr("None") || text == QLatin1String("None")
           || text == QString::fromUtf8("\u65e0");
}

// The gripper block's type for field 8: empty for none; null for an unknown kind.
QString triggerBlock(const QString& text)
{
    // An empty literal makes a QString that is empty yet not null, which sets "no trigger" apart
    // from the null returned for unknown text.
    if (isNone(text))
        return QLatin1String("");
    if (text == QLatin1String("Gripper") || text == QString::fromUtf8("\u5939\u5177") // legacy
        || text == QString::fromUtf8("\u89e6\u624b"))                                // teach page
        return QStringLiteral("Gripper");
    if (text == QLatin1String("SuctionCup") || text == QString::fromUtf8("\u5438\u76d8"))
        return QStringLiteral("SuctionCup");
    return QString();
}

QString accessoryBlock(const QString& text)
{
    if (isNone(text))
        return QLatin1String("");
    if (text == QLatin1String("Slider") || text == QString::fromUtf8("\u6ed1\u8f68"))
        return QStringLiteral("SliderMoveTo");
    if (text == QLatin1String("Conveyor") || text == QString::fromUtf8("\u4f20\u9001\u5e26"))
        return QStringLiteral("ConveyorMoveTo");
    return QString();
}

// Bits for what a point opened besides its move and pause blocks. A later point with both gripper
// and rail has 1 + 2 + 4 = 7.
enum Closing : unsigned char {
    CloseGripper = 1,
    CloseRail = 2,
    CloseNext = 4, // the point is wrapped in its predecessor's <next>
};

// Closes in the reverse order of opening: rail, gripper, pause, move, and last the predecessor's
// next element. Points nested inside this one must be closed already.
void appendClosing(QString& xml, unsigned char closing)
{
    if (closing & CloseRail)
        xml += QLatin1String("</block></next>");
    if (closing & CloseGripper)
        xml += QLatin1String("</block></next>");
    xml += QLatin1String("</block></next></block>");
    if (closing & CloseNext)
        xml += QLatin1String("</next>");
}

} // namespace

bool BlocklySpliter::importPointFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warnBox(this, tr("Cannot read the point file %1.").arg(name));
        return false;
    }
    if (pointfile::tooLarge(file.size())) {
        warnBox(this, tr("The point file %1 has %2 bytes; at most %3 are opened.")
                          .arg(name)
                          .arg(file.size())
                          .arg(pointfile::kMaxFileBytes));
        return false;
    }
    // Counted before anything is built: the header line and one line per point.
    qint64 lines = 0;
    char chunk[64 * 1024];
    // Streams through a fixed buffer, so counting does not load the file. A header and three
    // points, each ending in a newline, give 4 newlines and a count of 3.
    for (qint64 n; (n = file.read(chunk, sizeof chunk)) > 0;)
        lines += std::count(chunk, chunk + n, '\n');
    file.close();
    if (lines - 1 > kMaxImportPoints) {
        warnBox(this, tr("The point file %1 has %2 points; at most %3 are opened as blocks.")
                          .arg(name)
                          .arg(lines - 1)
                          .arg(kMaxImportPoints));
        return false;
    }
    const blocklypieces::Pieces pieces = pointFilePieces(path);
    if (!pieces.error.isEmpty()) {
        warnBox(this, pieces.error);
        return false;
    }
    return loadWorkspacePieces(pieces, QString(), true);
}

// A null string means the file could not be opened; a file without points gives an empty xml
// element. With the limit 0 the callback runs exactly once, so chain holds the whole result.
QString BlocklySpliter::blocklyxmlFromKvdFine(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString chain;
    convertFile(file, 0, [&chain](QString& xml) { chain = std::move(xml); });
    return QStringLiteral("<xml>") + chain + QStringLiteral("</xml>");
}

blocklypieces::Pieces BlocklySpliter::pointFilePieces(const QString& path)
{
    blocklypieces::Pieces pieces;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        pieces.error = tr("Cannot read the point file %1.").arg(QDir::toNativeSeparators(path));
        return pieces;
    }
    convertFile(
        file, kImportPointsPerStack,
        [&pieces](QString& chain) {
            if (chain.isEmpty() && !pieces.xml.isEmpty())
                return;
            pieces.xml << QStringLiteral("<xml>") + chain + QStringLiteral("</xml>");
            // An empty entry marks a chain that stands by itself instead of continuing a block of
            // an earlier piece. The lists xml and after must grow in step.
            pieces.after << QString();
        },
        &pieces);
    pieces.types.sort();
    return pieces;
}

// Calls done once per chain, and once with an empty string for a file without points. The string
// is passed by non-const reference so that done may move it out. Skipped actions are reported in
// one message after the last chain.
void BlocklySpliter::convertFile(QFile& file, int perChain, const std::function<void(QString&)>& done,
                                 blocklypieces::Pieces* counts)
{
    g_skippedKinds = 0;
    // The header is the teach page's two-field line; a file without one starts with a point.
    QByteArray header;
    if (pointfile::LineReader(&file).next(header)) {
        // Without a header the line just read is the first point; rewinding keeps it from being
        // lost.
        if (!pointfile::isHeader(pointfile::splitLine(header)))
            file.seek(0);
        convertPoints(file, perChain, done, counts);
    } else {
        QString none;
        done(none);
    }
    file.close();
    if (g_skippedKinds > 0) {
        QMessageBox box(QMessageBox::Information, tr("Error"),
                        tr("Points with a trigger or accessory that has no block: %1. Those actions were left out.")
                            .arg(g_skippedKinds),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

// Takes the points from the file's current position onward, not just one, and makes no header
// check, so the caller must already have moved past a header line.
QString BlocklySpliter::getNextXml(QFile& file)
{
    QString chain;
    convertPoints(file, 0, [&chain](QString& xml) { chain = std::move(xml); });
    return chain;
}

// Writes the opening tags of a point at once and notes in closings what stays open; close appends
// the ends from the last point back and delivers the chain. A line with a wrong number of fields
// stops the reading, but the points before it are still delivered. counts may be null.
void BlocklySpliter::convertPoints(QFile& file, int perChain, const std::function<void(QString&)>& done,
                                   blocklypieces::Pieces* counts)
{
    static const char* const kMoveValues[] = {"x", "y", "z", "rx", "ry", "rz", "f"};
    QString xml;
    // Number shadows count as blocks too. A plain point adds 10: move, seven numbers, pause and
    // its number. A gripper adds 1 and a rail 3, so a full point adds 14.
    const auto block = [counts](const QString& type) {
        if (!counts)
            return;
        ++counts->blocks;
        if (!counts->types.contains(type))
            counts->types << type;
    };
    // Appended piece by piece: a long file makes millions of these.
    const auto value = [&](const QString& name, const QString& text) {
        xml += QLatin1String("<value name=\"");
        xml += name;
        xml += QLatin1String("\">   <shadow type = \"math_number\" id=\"");
        xml += getRandomID();
        xml += QLatin1String("\">     <field name = \"NUM\">");
        xml += escaped(text);
        xml += QLatin1String("</field>   </shadow> </value>");
        block(QStringLiteral("math_number"));
    };
    std::vector<unsigned char> closings;
    const auto close = [&] {
        for (auto it = closings.rbegin(); it != closings.rend(); ++it)
            appendClosing(xml, *it);
        closings.clear();
        done(xml);
        xml.clear();
    };
    pointfile::LineReader reader(&file);
    QByteArray line;
    bool reserved = false;
    while (reader.next(line)) {
        const QStringList f = pointfile::splitLine(line);
        // Fields up to index 12 are read below, so a shorter list would be overrun. A 14th field
        // is accepted but not read here.
        if (f.size() != 13 && f.size() != 14) {
            QMessageBox box(QMessageBox::Information, tr("Error"), tr("File version mismatch"), QMessageBox::Ok,
                            this);
            box.exec();
            break;
        }
        // Checked when a further point has arrived, not after writing one, so 6 points at 3 per
        // chain give two chains and no empty third.
        if (perChain > 0 && int(closings.size()) == perChain)
            close();
        unsigned char closing = closings.empty() ? 0 : CloseNext;
        if (closing & CloseNext)
            xml += QLatin1String("<next>");
        const QString move = f[12] == QLatin1String("0") ? QStringLiteral("TurnTo") : QStringLiteral("MoveTo");
        xml += QStringLiteral("<block type=\"%1\" id=\"%2\">").arg(move, getRandomID());
        block(move);
        for (int i = 0; i < 7; ++i)
            value(QLatin1String(kMoveValues[i]), f[i]);
        xml += QLatin1String("<next>");
        xml += QStringLiteral("<block type=\"Pause\" id=\"%1\">").arg(getRandomID());
        block(QStringLiteral("Pause"));
        // Field 7 is divided by 1000, so 1500 becomes 1.5. Text that is not a number converts to
        // 0.
        value(QStringLiteral("t"), QString::number(double(f[7].toFloat() / 1000.0f), 'g', 6));

        const QString gripper = triggerBlock(f[8]);
        // Null has to be tested first: a null QString is empty too, and an unknown kind would go
        // uncounted.
        if (gripper.isNull()) {
            ++g_skippedKinds;
        } else if (!gripper.isEmpty()) {
            const bool on = f[9] == QLatin1String("On") || f[9] == QString::fromUtf8("\u5f00");
            xml += QStringLiteral("<next><block type=\"%1\" id=\"%2\">").arg(gripper, getRandomID());
            xml += QStringLiteral("<field name=\"%1\">%2</field>").arg(gripper, on ? "On" : "Off");
            block(gripper);
            closing |= CloseGripper;
        }

        const QString rail = accessoryBlock(f[10]);
        // split returns at least one element even for empty text, so parts[0] exists, and value()
        // gives an empty string for a missing part. For a conveyor, relative|100|50 writes
        // location relative, d 100 and f 50, provided accessoryMoves accepts the two numbers; a
        // rail it turns down is left out without counting as skipped.
        const QStringList parts = f[11].split(QLatin1Char('|'));
        if (rail.isNull()) {
            ++g_skippedKinds;
        } else if (!rail.isEmpty() && pointfile::accessoryMoves(parts.value(1), parts.value(2))) {
            xml += QStringLiteral("<next><block type=\"%1\" id=\"%2\">").arg(rail, getRandomID());
            block(rail);
            if (rail == QLatin1String("ConveyorMoveTo")) {
                const QString kind = parts[0];
                if (kind.compare(QLatin1String("relative"), Qt::CaseInsensitive) == 0
                    || kind == QString::fromUtf8("\u76f8\u5bf9\u4f4d\u7f6e"))
                    xml += QLatin1String("<field name=\"location\">relative</field>");
                else if (kind.compare(QLatin1String("absolute"), Qt::CaseInsensitive) == 0
                         || kind == QString::fromUtf8("\u7edd\u5bf9\u4f4d\u7f6e"))
                    xml += QLatin1String("<field name=\"location\">absolute</field>");
            }
            value(QStringLiteral("d"), parts.value(1));
            value(QStringLiteral("f"), parts.value(2));
            closing |= CloseRail;
        }
        closings.push_back(closing);
        if (!reserved) {
            // Room for the rest (or the chain) at the first point's size, so a long file is not
            // copied over and over while it grows.
            reserved = true;
            // With perChain 50, a first point of 2000 characters reserves (2000 + 40) * 50 =
            // 102000. The cap of 1 << 29 keeps the size within int for a long file in one chain.
            const qint64 rest = perChain > 0 ? perChain - 1 : (file.size() - file.pos()) / qMax(1, line.size());
            xml.reserve(int(qMin<qint64>(qint64(xml.size() + 40) * (rest + 1), 1 << 29)));
        }
    }
    close();
}

QString BlocklySpliter::getRandomID()
{
    // 26 + 26 + 10 = 62 characters, so the remainder by 62 does not reach the terminating zero.
    // The id starts uninitialized, so the loop must fill all 30 places.
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString id(30, Qt::Uninitialized);
    for (int i = 0; i < 30; ++i)
        id[i] = QLatin1Char(kAlphabet[std::rand() % 62]);
    return id;
}
