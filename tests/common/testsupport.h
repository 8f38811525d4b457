#pragma once

// Small helpers for suites that work on their application folder (the folder of the test
// executable, where res/ and data/ live).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTextCodec>

#include <sys/mount.h>

namespace testsupport {

inline QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The logger opens its file once, at the first line: the data folder must exist before any
// line is written, or every later line of the run is lost. Call from initTestCase.
inline void prepareDataDir()
{
    QDir().mkpath(appDir() + "/data");
}

inline QString resFile(const QString& name)
{
    return appDir() + "/res/" + name;
}

// The lines that the error log gained since this object was made. The logger keeps its file
// open, so suites never delete the log; they read what was appended.
class LogTail
{
public:
    LogTail()
    {
        QDir().mkpath(appDir() + "/data");
        m_offset = readFile(path()).size();
    }
    static QString path() { return appDir() + "/data/error.log"; }
    // Texts of the new lines, without date and time.
    QStringList texts() const
    {
        const QByteArray tail = readFile(path()).mid(m_offset);
        QStringList out;
        for (const QByteArray& line : tail.split('\n')) {
            if (line.isEmpty())
                continue;
            // "yyyy-MM-dd hh:mm:ss.zzz text"
            out << QTextCodec::codecForName("GBK")->toUnicode(line.mid(24)); // the log's code page
        }
        return out;
    }
    QByteArray raw() const { return readFile(path()).mid(m_offset); }
    bool contains(const QString& needle) const
    {
        for (const QString& t : texts())
            if (t.contains(needle))
                return true;
        return false;
    }

private:
    qint64 m_offset = 0;
};

// Builds a locale whose LC_NUMERIC has a decimal comma into dir (with localedef) and
// returns its name; set LOCPATH to dir to use it. Empty when it could not be made.
inline QString makeCommaLocale(const QString& dir)
{
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return QString();
    const QString source = dir + "/comma.src";
    if (!writeFile(source, "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"))
        return QString();
    // Only LC_NUMERIC is defined, so localedef warns and exits 1; what it wrote decides.
    QProcess make;
    make.setStandardOutputFile(QProcess::nullDevice());
    make.setStandardErrorFile(QProcess::nullDevice());
    make.start(localedef, {"-c", "-i", source, "-f", "ANSI_X3.4-1968", dir + "/xx_COMMA"});
    make.waitForFinished(30000);
    return QFileInfo::exists(dir + "/xx_COMMA/LC_NUMERIC") ? QStringLiteral("xx_COMMA") : QString();
}

// A small tmpfs mounted on a folder for the object's lifetime, for saves on a full disk;
// needs the right to mount (root here), else mounted() is false and the test skips.
class SmallTmpfs
{
public:
    SmallTmpfs(const QString& folder, const QByteArray& size) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, ("size=" + size).constData()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return m_mounted; }
    // Fills what is left with a file, so the next block cannot be had.
    void fill() const
    {
        QFile filler(QFile::decodeName(m_folder) + "/filler");
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace testsupport
