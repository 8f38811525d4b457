#pragma once

// Runs the project's arm simulator on a pty in a temporary folder, for end-to-end tests.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

class ArmSimProcess
{
public:
    explicit ArmSimProcess(QTemporaryDir* dir, const QString& name = QStringLiteral("arm"))
        : m_link(dir->filePath(name)), m_log(dir->filePath(name + QStringLiteral(".log")))
    {
    }
    ~ArmSimProcess() { stop(); }

    // Starts the simulator and waits until its link is there.
    bool start(const QStringList& extra = {}, double timeScale = 0)
    {
        QStringList args{QStringLiteral("--link"), m_link,
                         QStringLiteral("--res"), QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"),
                         QStringLiteral("--time-scale"), QString::number(timeScale),
                         QStringLiteral("--log"), m_log};
        args += extra;
        m_process.setProgram(QStringLiteral(DRAVIK_ARMSIM));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        if (!m_process.waitForReadyRead(5000))
            return false;
        m_slave = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return QFileInfo(m_link).isSymLink();
    }

    // SIGTERM, as the run script stops it; the simulator removes its link.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // SIGTERM only; whether the simulator ended within ms (or had ended already).
    bool terminate(int ms)
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        return m_process.waitForFinished(ms);
    }
    QProcess& process() { return m_process; }

    // Gone at once, mid-command if one runs: the link stays behind, dangling.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    QString link() const { return m_link; }
    QString slave() const { return m_slave; }

    // Every line the simulator received, and its notes (lines beginning "# ").
    QStringList log() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Only the received command lines.
    QStringList received() const
    {
        QStringList r;
        for (const QString& l : log())
            if (!l.startsWith(QLatin1String("# ")))
                r << l;
        return r;
    }

private:
    QString m_link;
    QString m_log;
    QString m_slave;
    QProcess m_process;
};
