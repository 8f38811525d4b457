/*
 * Turns teach points into comma-separated lines and back, and reads raw lines from a device. For
 * writing, rowLine swaps the gripper word for its stored form. For reading, LineReader::next
 * yields raw lines, which splitLine cuts into the fields that checkHeader and decodeRow take;
 * decodeRow then swaps the gripper word back or leaves the point to mapChineseWords. The other
 * functions limit, format or check cell values, file names and sizes.
 */
#include "pointfile.h"

#include "filecodec.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextCodec>

namespace pointfile {

namespace {

QString translated(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QCoreApplication::translate(kContext, text.toUtf8().constData());
}

// The gripper's Chinese word: files keep 触手, the interface shows 夹具, the jog panel's word.
const QString& storedGripper()
{
    static const QString word = QString::fromUtf8("\u89e6\u624b");
    return word;
}

const QString& shownGripper()
{
    static const QString word = QString::fromUtf8("\u5939\u5177");
    return word;
}

float number(const QString& text)
{
    return text.toFloat(); // no number gives 0
}

} // namespace

QTextCodec* codec()
{
    return fileCodec();
}

QString headerLine(const QString& machine)
{
    return QStringLiteral("machine:") + machine + QStringLiteral(",version:1.0");
}

QString rowLine(const ST_PointInfo& p)
{
    // These are fields 0 to 7. asprintf ignores the locale, so 90 is written as "90.00" and a
    // decimal comma can't split a field. The trailing comma leads on to the trigger.
    QString line = QString::asprintf("%0.2f,%0.2f,%0.2f,%0.2f,%0.2f,%0.2f,%0.2f,%0.2f,", p.joints[0], p.joints[1],
                                     p.joints[2], p.joints[3], p.joints[4], p.joints[5], p.speed, p.pause);
    line += (p.trigger == shownGripper() ? storedGripper() : p.trigger) + QLatin1Char(',') + p.triggerValue;
    // Both places are filled in one pass, so a "%2" inside the accessory's text stays as it is.
    line += QStringLiteral(",%1,%2").arg(p.accessory, p.accessoryValues.join(QLatin1Char('|')));
    line += QLatin1Char(',') + QString::number(p.mode);
    line += QLatin1Char(',') + p.note;
    return line;
}

QStringList splitLine(const QByteArray& raw)
{
    const int nul = raw.indexOf('\0');
    const QByteArray bytes = nul < 0 ? raw : raw.left(nul);
    // Empty parts are kept, so "a,,b" gives three fields and an empty cell doesn't shift the ones
    // after it.
    return codec()->toUnicode(bytes).trimmed().split(QLatin1Char(','));
}

HeaderCheck checkHeader(const QStringList& fields, const QString& machine)
{
    if (!isHeader(fields))
        return HeaderCheck::Malformed;
    const QStringList name = fields[0].trimmed().split(QLatin1Char(':'));
    // A second colon in the name gives three parts and so counts as malformed.
    if (name.size() != 2)
        return HeaderCheck::Malformed;
    if (name[1] != machine)
        return HeaderCheck::OtherMachine;
    const QStringList version = fields[1].trimmed().split(QLatin1Char(':'));
    if (version.size() != 2)
        return HeaderCheck::Malformed;
    // A version without a number reads as 0 and is reported as old; 1.0 and above pass.
    if (version[1].toDouble() < 1.0)
        return HeaderCheck::OldVersion;
    return HeaderCheck::Accepted;
}

bool decodeRow(const QStringList& f, bool chinese, ST_PointInfo& p)
{
    if (f.size() < 11 || f.size() > 14)
        return false;
    for (int i = 0; i < 6; ++i)
        p.joints[i] = number(f[i]);
    p.speed = number(f[6]);
    p.pause = number(f[7]);
    p.trigger = translated(f[8]);
    p.triggerValue = translated(f[9]);
    // The accessory and its values are read only as a pair; a shorter row keeps the fresh point's
    // defaults, such as mode -1.
    if (f.size() >= 12) {
        p.accessory = translated(f[10]);
        // Splitting an empty field still gives one empty element, so index 0 below exists.
        p.accessoryValues = f[11].split(QLatin1Char('|'));
        p.accessoryValues[0] = translated(p.accessoryValues[0]);
    }
    if (f.size() >= 13)
        p.mode = f[12].toInt();
    if (f.size() >= 14)
        p.note = f[13];
    // This must follow the translation, which can itself bring in Chinese words. Under the Chinese
    // interface only the gripper's word differs from the file.
    if (!chinese)
        mapChineseWords(p, f.size() >= 12);
    else if (p.trigger == storedGripper())
        p.trigger = shownGripper();
    return true;
}

void mapChineseWords(ST_PointInfo& p, bool withAccessory)
{
    static const QString none = QString::fromUtf8("\u65e0");
    static const QString suction = QString::fromUtf8("\u5438\u76d8");
    static const QString on = QString::fromUtf8("\u5f00");
    static const QString off = QString::fromUtf8("\u5173");
    static const QString slider = QString::fromUtf8("\u6ed1\u8f68");
    static const QString conveyor = QString::fromUtf8("\u4f20\u9001\u5e26");
    static const QString absolute = QString::fromUtf8("\u7edd\u5bf9\u4f4d\u7f6e");
    static const QString relative = QString::fromUtf8("\u76f8\u5bf9\u4f4d\u7f6e");

    if (p.trigger == none)
        p.trigger = QStringLiteral("None");
    else if (p.trigger == storedGripper() || p.trigger == shownGripper())
        p.trigger = QStringLiteral("Gripper");
    else if (p.trigger == suction)
        p.trigger = QStringLiteral("SuctionCup");
    if (p.triggerValue == on)
        p.triggerValue = QStringLiteral("On");
    else if (p.triggerValue == off)
        p.triggerValue = QStringLiteral("Off");
    if (!withAccessory)
        return;
    if (p.accessory == none)
        p.accessory = QStringLiteral("None");
    else if (p.accessory == slider)
        p.accessory = QStringLiteral("Slider");
    else if (p.accessory == conveyor)
        p.accessory = QStringLiteral("Conveyor");
    // A match proves the list isn't empty, so writing index 0 is valid.
    if (p.accessoryValues.contains(absolute))
        p.accessoryValues[0] = QStringLiteral("Absolute");
    else if (p.accessoryValues.contains(relative))
        p.accessoryValues[0] = QStringLiteral("Relative");
}

float limitCell(int column, float value)
{
    // Joint 2000 becomes 1800, and below a speed of 50 becomes 100; other columns pass unchanged.
    if (column >= 0 && column <= 5)
        return qBound(-1800.0f, value, 1800.0f);
    if (column == 6 || column == 7)
        return qBound(100.0f, value, 10000.0f);
    return value;
}

QString cellText(float value)
{
    return QString::asprintf("%0.2f", value);
}

bool accessoryMoves(const QString& value, const QString& speed)
{
    return !value.trimmed().isEmpty() && !speed.trimmed().isEmpty();
}

QString withSuffix(const QString& path)
{
    return path.contains(QLatin1String(".kvd")) ? path : path + QStringLiteral(".kvd");
}

bool fitsCellText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return codec()->canEncode(text);
}

bool LineReader::next(QByteArray& line)
{
    // Read in chunks into the caller's buffer, which keeps its room from line to line: no
    // line costs more memory than it holds, and a too-long one is dropped as it streams by.
    char chunk[16 * 1024];
    for (;;) {
        line.resize(0);
        bool any = false;
        bool tooLong = false;
        bool ended = false;
        for (;;) {
            // readLine keeps one byte for its closing NUL, so a piece holds at most 16383 bytes: a
            // line of 20000 arrives as 16383 and then 3617. Only a piece ending in a line feed
            // finishes the line.
            const qint64 n = m_device->readLine(chunk, qint64(sizeof chunk));
            if (n <= 0)
                break;
            any = true;
            ended = chunk[n - 1] == '\n';
            if (!tooLong) {
                // The line feed isn't counted, so exactly kMaxLineBytes of text still fits. Past
                // that, reading goes on without storing, to reach the start of the next line.
                if (line.size() + n - (ended ? 1 : 0) > kMaxLineBytes) {
                    tooLong = true;
                    line.resize(0);
                } else {
                    line.append(chunk, int(n));
                }
            }
            if (ended)
                break;
        }
        // A last line without a line feed has set this flag and is still returned.
        if (!any)
            return false;
        if (!tooLong)
            return true;
    }
}

bool tooLarge(qint64 bytes)
{
    return bytes > kMaxFileBytes;
}

} // namespace pointfile
