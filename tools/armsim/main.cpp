// dravik-armsim: a stand-in for the arm's controller on a pseudo-terminal.
//   dravik-armsim --link <path> --res <res folder> [--machine Pelkorn]
//                 [--time-scale <factor, 0 = instant>] [--log <file>] [--fault <spec>]...
// Opens a pty pair, makes <path> a link to its slave side, prints the slave's path on
// stdout and answers the controller's line protocol until SIGTERM or SIGINT (or a "close"
// fault), then removes the link.

#include "armsim.h"
#include "simsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Output waiting for the far side to read; a peer that never reads cannot grow it past this.
constexpr int kMaxPendingOutput = 64 * 1024 * 1024;

class PtyLine : public QObject
{
public:
    PtyLine(int master, int slave, QString linkPath, ArmSim* sim, QFile* log)
        : m_master(master), m_slave(slave), m_linkPath(std::move(linkPath)), m_sim(sim), m_log(log),
          m_readNotifier(master, QSocketNotifier::Read), m_writeNotifier(master, QSocketNotifier::Write)
    {
        m_writeNotifier.setEnabled(false);
        connect(&m_readNotifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
        connect(&m_writeNotifier, &QSocketNotifier::activated, this, [this] { flush(); });
        connect(sim, &ArmSim::output, this, [this](const QByteArray& bytes) { write(bytes); });
        connect(sim, &ArmSim::logLine, this, [this](const QString& text) { logLine(text); });
        connect(sim, &ArmSim::dropLine, this, [this] { drop(); });
    }
    ~PtyLine() override { drop(); }

    bool dropped() const { return m_master < 0; }

    void drop()
    {
        // Queued, so that a drop before the event loop runs still ends it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        if (m_master < 0)
            return;
        m_readNotifier.setEnabled(false);
        m_writeNotifier.setEnabled(false);
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
        QFile::remove(m_linkPath);
    }

private:
    void onReadable()
    {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            m_sim->receive(QByteArray(buf, int(n)));
    }

    void write(const QByteArray& bytes)
    {
        if (m_master < 0)
            return;
        if (m_out.size() + bytes.size() > kMaxPendingOutput) {
            logLine(QStringLiteral("# output dropped: the far side does not read"));
            return;
        }
        m_out += bytes;
        flush();
    }

    void flush()
    {
        while (m_master >= 0 && !m_out.isEmpty()) {
            const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
            if (n > 0) {
                m_out.remove(0, int(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: wait until writable
        }
        m_writeNotifier.setEnabled(m_master >= 0 && !m_out.isEmpty());
    }

    void logLine(const QString& text)
    {
        if (!m_log)
            return;
        m_log->write(text.toUtf8() + '\n');
        m_log->flush();
    }

    int m_master;
    int m_slave;
    QString m_linkPath;
    ArmSim* m_sim;
    QFile* m_log;
    QByteArray m_out;
    QSocketNotifier m_readNotifier;
    QSocketNotifier m_writeNotifier;
};

// The program's solver and Qt write diagnostics; the simulator keeps its stderr for its own.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Simulated arm controller on a pseudo-terminal."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("link"), QStringLiteral("Path of the link to the pty's slave side."), QStringLiteral("path")});
    cli.addOption({QStringLiteral("res"), QStringLiteral("The program's resource folder."), QStringLiteral("folder")});
    cli.addOption({QStringLiteral("machine"), QStringLiteral("Machine folder below res."), QStringLiteral("name"), QStringLiteral("Pelkorn")});
    cli.addOption({QStringLiteral("time-scale"), QStringLiteral("Motion time factor, 0 = instant."), QStringLiteral("factor"), QStringLiteral("1")});
    cli.addOption({QStringLiteral("log"), QStringLiteral("File that gets every received line."), QStringLiteral("file")});
    cli.addOption({QStringLiteral("fault"), QStringLiteral("Fault to inject (see armsim.h)."), QStringLiteral("spec")});
    cli.process(app);

    const QString linkPath = cli.value(QStringLiteral("link"));
    const QString resDir = cli.value(QStringLiteral("res"));
    if (linkPath.isEmpty() || resDir.isEmpty()) {
        fprintf(stderr, "dravik-armsim: --link and --res are required\n");
        return 2;
    }
    bool scaleOk = false;
    const double timeScale = cli.value(QStringLiteral("time-scale")).toDouble(&scaleOk);
    if (!scaleOk || timeScale < 0) {
        fprintf(stderr, "dravik-armsim: --time-scale needs a number of 0 or more\n");
        return 2;
    }
    SimSettings settings;
    QString error;
    if (!loadSimSettings(resDir, cli.value(QStringLiteral("machine")), &settings, &error)) {
        fprintf(stderr, "dravik-armsim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }

    QFile log;
    if (cli.isSet(QStringLiteral("log"))) {
        log.setFileName(cli.value(QStringLiteral("log")));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            fprintf(stderr, "dravik-armsim: cannot write %s\n", log.fileName().toLocal8Bit().constData());
            return 2;
        }
    }

    int master = -1;
    int slave = -1;
    char slaveName[256] = {};
    if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        perror("dravik-armsim: openpty");
        return 1;
    }
    // Raw both ways, so nothing is echoed or translated before the program sets its own
    // mode; the simulator keeps the slave open so the master never reads a hang-up while
    // the program has the port closed.
    termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    const QByteArray linkName = QFile::encodeName(linkPath);
    const QFileInfo existing(linkPath);
    if (existing.isSymLink())
        ::unlink(linkName.constData());
    else if (existing.exists()) {
        fprintf(stderr, "dravik-armsim: %s exists and is no link\n", linkName.constData());
        return 1;
    }
    if (::symlink(slaveName, linkName.constData()) != 0) {
        perror("dravik-armsim: symlink");
        return 1;
    }

    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ArmSim sim(settings, timeScale);
    PtyLine line(master, slave, linkPath, &sim, log.isOpen() ? &log : nullptr);
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // Ends the process whatever the line's state: a dropped line no longer ends the loop.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &line, [&line] {
        line.drop();
        QCoreApplication::quit();
    });

    const QStringList faults = cli.values(QStringLiteral("fault"));
    for (const QString& spec : faults) {
        if (!sim.applyFault(spec, &error)) {
            fprintf(stderr, "dravik-armsim: unknown fault %s\n", error.toLocal8Bit().constData());
            line.drop();
            return 2;
        }
    }
    // A fault that dropped the line before the loop runs ends the process here: the exit
    // request of drop() is lost when no loop runs yet.
    if (line.dropped())
        return 0;

    printf("%s\n", slaveName);
    fflush(stdout);
    return app.exec();
}
