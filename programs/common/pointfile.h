#pragma once

#include "stpointinfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
class QTextCodec;

// The teach point file (".kvd"): a header line "machine:<name>,version:1.0" and one line of
// 14 comma-separated fields per point, in GBK, lines ending in "\n". There is no quoting:
// a comma or line break inside a text breaks its line, so editors keep those out.
// Texts are stored as shown, in the interface language; rows saved under the Chinese
// interface are mapped back to the English words when read under another one. One word
// differs: the Chinese interface shows the gripper as 夹具, files hold 触手.
// Reentrant; no widgets.
namespace pointfile {

// Lines longer than this are skipped when reading.
constexpr int kMaxLineBytes = 1 << 20;
// Files larger than this are refused before they are read (about 200,000 points).
constexpr qint64 kMaxFileBytes = qint64(16) << 20;
// Whether a file of this size is refused.
bool tooLarge(qint64 bytes);
// Translation context of the words the file holds.
constexpr const char* kContext = "WndTeach";

// The file's code page: GBK, whatever the locale says.
QTextCodec* codec();

QString headerLine(const QString& machine);
// The row's line without its line end.
QString rowLine(const ST_PointInfo& point);

// One raw line as read: decoded up to its first NUL byte, trimmed, split at ",".
QStringList splitLine(const QByteArray& raw);

// Whether a line is the header: two fields. Rows have 11 to 14.
inline bool isHeader(const QStringList& fields)
{
    return fields.size() == 2;
}

enum class HeaderCheck {
    Accepted,
    Malformed,    // not "machine:<name>,version:<n>": the load stops silently
    OtherMachine, // "device is not compatible"
    OldVersion,   // "version is not compatible"
};
// A line of two fields.
HeaderCheck checkHeader(const QStringList& fields, const QString& machine);

// A line of 11 to 14 fields into a fresh point; false for any other field count. The words
// go through the translation (context kContext); with chinese false the Chinese words are
// then turned back into English ones.
bool decodeRow(const QStringList& fields, bool chinese, ST_PointInfo& point);
// Turns the Chinese interface's words of a point back into English ones.
void mapChineseWords(ST_PointInfo& point, bool withAccessory);

// The limits of the table's numeric columns: 0-5 joints, 6 speed, 7 pause.
float limitCell(int column, float value);
// The cell text of a limited value, "%0.2f".
QString cellText(float value);

// Whether a row's accessory moves: only when both its move value and its speed box are
// filled in. A rail or conveyor row whose boxes are empty (as a new row's are) has no
// accessory move; the teach run and the Blockly import both read a row so.
bool accessoryMoves(const QString& value, const QString& speed);

// A Save As name: ".kvd" appended unless the path holds it anywhere.
QString withSuffix(const QString& path);

// Whether a note or trigger value survives the file: no ",", CR or LF, and only
// characters GBK can hold.
bool fitsCellText(const QString& text);

// Reads lines of at most kMaxLineBytes; longer lines are skipped whole. Streams: memory
// stays at the longest line read.
class LineReader
{
public:
    explicit LineReader(QIODevice* device) : m_device(device) {}
    // The next line with its line end, or false at the end.
    bool next(QByteArray& line);

private:
    QIODevice* m_device;
};

} // namespace pointfile
