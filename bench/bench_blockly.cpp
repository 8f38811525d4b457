// The Blockly page against the arm simulator over a pty: paced commands and whole runs on
// the script thread, and point files and long programs loaded into the real editor page.
#include "blocklyspliter.h"
#include "blocklywindow.h"
#include "c2pythoninterface.h"
#include "config.h"
#include "linktypes.h"
#include "globaldata.h"
#include "qscriptthread.h"
#include "qserial.h"
#include "xmlpanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

QTemporaryDir* g_dir = nullptr;
int g_oks = 0;

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * getpagesize() / (1024.0 * 1024.0) : 0;
}

QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

// The raw round trip: one command, then its "ok", on the GUI thread.
double rawRoundTripMs(int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const int target = g_oks + 1;
        g_QSerial.sendCommand(QStringLiteral("G4 P0"));
        QElapsedTimer wait;
        wait.start();
        while (g_oks < target && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (g_oks < target)
            return -1;
    }
    return clock.nsecsElapsed() / 1e6 / count;
}

// One run of body on the script thread, as the page starts it; its milliseconds or -1.
double runScript(QScriptThread& thread, const QString& body)
{
    const QString path = appDir() + QStringLiteral("/tmpzkw.py");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("from pelkorn import *\nfrom time import sleep\napi=Pelkorn()\n" + body.toUtf8());
    file.close();
    bool done = false;
    const auto connection = QObject::connect(&thread, &QScriptThread::sigScriptResult, [&](const QString& text) {
        if (text.endsWith(QLatin1String("done!\r\n")))
            done = true;
    });
    QElapsedTimer clock;
    clock.start();
    thread.Open(path, QString());
    while (!done && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(connection);
    return done ? clock.nsecsElapsed() / 1e6 : -1;
}

// Side by side: the raw round trip and a paced command of a Blockly script (the run of 500
// commands less the run without any, per command).
void BM_BlocklyPacedCommand(benchmark::State& state)
{
    QScriptThread thread;
    const int count = 500;
    runScript(thread, QString());
    const double empty = runScript(thread, QString());
    for (auto _ : state) {
        const double raw = rawRoundTripMs(count);
        const double run = runScript(thread, QStringLiteral("for i in range(%1):\n    api.send('G4 P0')\n").arg(count));
        if (raw < 0 || run < 0) {
            state.SkipWithError("no reply");
            break;
        }
        state.counters["raw_us"] = raw * 1000;
        state.counters["paced_us"] = (run - empty) / count * 1000;
        state.counters["paced_minus_raw_us"] = ((run - empty) / count - raw) * 1000;
    }
}
BENCHMARK(BM_BlocklyPacedCommand)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A one-block run (a move) from start to its end, against its commands' own time (the move
// and the closing status query as raw round trips); memory over 100 runs.
void BM_BlocklyOneBlockRun(benchmark::State& state)
{
    QScriptThread thread;
    const QString body = QStringLiteral("api.move_to(200, 0, 150, 0, 0, 0, speed=2000)\n");
    for (int i = 0; i < 3; ++i)
        runScript(thread, body); // shared libraries loaded
    const double before = residentMb();
    double total = 0;
    double worst = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = runScript(thread, body);
        if (ms < 0) {
            state.SkipWithError("run did not end");
            break;
        }
        total += ms;
        worst = qMax(worst, ms);
        ++runs;
    }
    const double own = 2 * rawRoundTripMs(50);
    state.counters["run_ms"] = total / qMax(1, runs);
    state.counters["worst_ms"] = worst;
    state.counters["commands_ms"] = own;
    state.counters["over_commands_ms"] = total / qMax(1, runs) - own;
    state.counters["rss_growth_MB_100_runs"] = residentMb() - before;
}
BENCHMARK(BM_BlocklyOneBlockRun)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir().mkpath(appDir() + QStringLiteral("/data"));
    g_Config.m_gcodeQuery = QStringLiteral("?");
    g_GlobalData.LoadMachineConfig(globalData::GetResFile(QStringLiteral("config_m.xml")));
    g_GlobalData.m_curMachineName = g_GlobalData.m_machines.firstKey();

    const QString link = dir.filePath(QStringLiteral("arm"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(DRAVIK_ARMSIM), {QStringLiteral("--link"), link, QStringLiteral("--res"),
                                              QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"),
                                              QStringLiteral("--time-scale"), QStringLiteral("0")});
    if (!sim.waitForReadyRead(5000) || !g_QSerial.Open(link, 115200)) {
        fprintf(stderr, "simulator not reachable\n");
        return 1;
    }
    QObject::connect(&g_QSerial, &QSerial::sigMessage, [](int kind, QString text) {
        if (kind == SerialMsgReceived && text.contains(QLatin1String("ok")))
            ++g_oks;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_QSerial.Close();
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
