// The embedded interpreter and the Python page against the arm simulator over a pty.
#include "benchsupport.h"
#include "codeeditor.h"
#include "linktypes.h"
#include "myhighlighter.h"
#include "pythonprogram.h"
#include "pythonstate.h"
#include "qserial.h"
#include "scriptwnd.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// Path of the simulator's log, set in main before the simulator starts; BM_PacedSoak reads it back
// to check what arrived.
QString g_log;
// Only ever grows. Whoever waits for a reply compares it with a value taken beforehand and doesn't
// reset it.
int g_oks = 0;


QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

// One run as the runners make it: start, one small module, finalise.
void BM_PythonRunCycle(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile module(dir.filePath(QStringLiteral("cycle.py")));
    module.open(QIODevice::WriteOnly);
    module.write("import json\nx = json.dumps({'a': [1, 2, 3]})\n");
    // Closing flushes the text to disk; the interpreter reads the module through its own file
    // access.
    module.close();
    const QByteArray folder = dir.path().toUtf8();
    // The first runs load the shared libraries; growth is measured after them.
    for (int i = 0; i < 3; ++i) {
        PythonState warm;
        warm.InitPythonEnv(appDir().toStdString());
        warm.ReleasePythonEnv();
    }
    const long before = residentKb();
    double startMs = 0;
    double finaliseMs = 0;
    for (auto _ : state) {
        // The start figure covers building the state object and initialising the interpreter.
        // Importing the module falls between the two measured parts, so it counts in the
        // benchmark's own time but in neither counter.
        QElapsedTimer clock;
        clock.start();
        PythonState run;
        if (!run.InitPythonEnv(appDir().toStdString())) {
            state.SkipWithError("no interpreter");
            break;
        }
        startMs += clock.nsecsElapsed() / 1e6;
        // The folder has to be on the script path before the module can be loaded by its bare
        // name.
        run.AddScriptPath(folder.constData());
        run.LoadPythonObject("cycle", true);
        clock.restart();
        run.ReleasePythonEnv();
        finaliseMs += clock.nsecsElapsed() / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["finalise_ms"] = finaliseMs / n;
    // An average over all iterations: 800 kB more after 100 runs is reported as 8. A single run
    // that grows can't be told from a steady leak by this figure alone.
    state.counters["rss_growth_kb_per_run"] = double(residentKb() - before) / n;
}
BENCHMARK(BM_PythonRunCycle)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw round trip: one command, then its "ok", on the GUI thread.
void BM_RawRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        // Taken before the command is sent, so only an "ok" counted from here on can end the wait.
        const int target = g_oks + 1;
        g_QSerial.sendCommand(QStringLiteral("G91 G01 X0 F2000"));
        QElapsedTimer clock;
        clock.start();
        while (g_oks < target && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (g_oks < target) {
            state.SkipWithError("no ok");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Runs code on the page; the seconds it took, or -1.
double runOnPage(Pythonprogram& page, const QString& code)
{
    QElapsedTimer clock;
    clock.start();
    page.runPythonCode(code);
    // The limit is ten minutes. The -1 can't be mistaken for a time, and callers must check for it
    // before they calculate with the result.
    if (!page.waitStopped(600000))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

const QString kPrelude = QStringLiteral("from pelkorn import *\napi=Pelkorn()\n");

// Paced commands from a page script: per command, against BM_RawRoundTrip.
void BM_PacedCommand(benchmark::State& state)
{
    Pythonprogram page;
    const int count = 500;
    const QString code = kPrelude + QStringLiteral("for i in range(%1):\n    api.send('G91 G01 X0 F2000')\n").arg(count);
    runOnPage(page, kPrelude); // interpreter warm
    // The first run is thrown away because it may include one-time loading. This second one gives
    // the fixed cost of a run that sends no command.
    double empty = runOnPage(page, kPrelude);
    for (auto _ : state) {
        const double seconds = runOnPage(page, code);
        if (seconds < 0) {
            state.SkipWithError("run did not end");
            break;
        }
        // Takes off the fixed cost and spreads the rest over the commands: 0.30 s with 0.05 s for
        // the empty run, over 500 commands, is 500 microseconds each.
        state.SetIterationTime((seconds - empty) / count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PacedCommand)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100,000 paced commands, each different: the simulator must receive exactly that list.
void BM_PacedSoak(benchmark::State& state)
{
    const int count = int(state.range(0));
    Pythonprogram page;
    for (auto _ : state) {
        QFile log(g_log);
        log.open(QIODevice::ReadOnly);
        // The log already holds commands from earlier benchmarks. Remembering its size lets the
        // check below read only what this run adds.
        const qint64 offset = log.size();
        log.close();
        // Only %1 is a place marker for arg; the %d and the % after it reach Python unchanged.
        // Each command gets its own number, from F1 to F100000, so a lost, doubled or swapped one
        // can be recognised.
        const double seconds = runOnPage(page, kPrelude
            + QStringLiteral("for i in range(%1):\n    api.send('G91 G01 X0 F%d' % (i + 1))\n").arg(count));
        if (seconds < 0) {
            state.SkipWithError("run did not end");
            break;
        }
        // The simulator is a separate process, so it gets a moment to write its last lines before
        // the log is read.
        QThread::msleep(200);
        log.open(QIODevice::ReadOnly);
        log.seek(offset);
        QStringList received;
        // Only lines that begin with G91 are compared; anything else in the log is skipped.
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.startsWith("G91"))
                received << QString::fromUtf8(line);
        // A wrong total counts as one mismatch, then the lists are compared position by position.
        // One lost command shifts all later ones: without the third of 100000 the result is 99998,
        // so the figure shows that something went wrong, not how many commands were lost.
        int mismatches = received.size() == count ? 0 : 1;
        for (int i = 0; i < received.size() && i < count; ++i)
            if (received[i] != QStringLiteral("G91 G01 X0 F%1").arg(i + 1))
                ++mismatches;
        state.counters["received"] = received.size();
        state.counters["mismatches"] = mismatches;
        state.counters["seconds"] = seconds;
        if (mismatches)
            state.SkipWithError("lost, doubled or reordered commands");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PacedSoak)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A 10,000-line program into the editor with its highlighter, as Open does.
void BM_OpenLongFile(benchmark::State& state)
{
    // Built once outside the loop, so putting the text together isn't timed.
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("api.move_to(%1, 0, 150)  # step \"%1\" from QPoint(%1)\n").arg(i);
    for (auto _ : state) {
        CodeEditor editor;
        // Attached before the text is added, so the highlighter's reaction to the new text is part
        // of the measured time.
        MyHighLighter highlighter(editor.document());
        editor.setMode(EditorEditable);
        editor.appendPlainText(text);
        benchmark::DoNotOptimize(editor.document()->blockCount());
    }
}
BENCHMARK(BM_OpenLongFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Received lines at full speed while a script runs (the simulator's flood fault): the
// longest the GUI thread went without handling its events, with the output pane shown
// and with it hidden, and how much the resident memory grew meanwhile.
// Arguments: lines, pane shown (1) or hidden (0).
void BM_ReceivedFlood(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool shown = state.range(1) != 0;
    Pythonprogram page;
    page.resize(900, 600);
    page.show();
    QWidget* pane = page.findChild<QWidget*>(QStringLiteral("outputView"));
    if (!pane) {
        state.SkipWithError("no output pane");
        return;
    }
    pane->setVisible(shown);
    int received = 0;
    const auto counter = QObject::connect(&g_QSerial, &QSerial::sigMessage, [&received](int kind, const QString& text) {
        if (kind == SerialMsgReceived && text.startsWith(QLatin1String("flood ")))
            ++received;
    });
    runOnPage(page, kPrelude); // interpreter warm
    for (auto _ : state) {
        received = 0;
        page.runPythonCode(kPrelude + QStringLiteral("from time import sleep\nwhile True:\n    sleep(0.05)\n"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const long before = residentKb();
        long peak = before;
        qint64 longest = 0;
        QEventLoop loop;
        QElapsedTimer gap;
        QTimer tick;
        tick.setInterval(0);
        // Goes on for a second after the last line, so that the pane's last layout counts.
        qint64 through = -1;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.restart());
            peak = std::max(peak, residentKb());
            if (through < 0 && received >= lines)
                through = clock.elapsed();
            if ((through >= 0 && clock.elapsed() > through + 1000) || clock.elapsed() > 120000)
                loop.quit();
        });
        g_QSerial.sendCommand(QStringLiteral("#fault flood=%1").arg(lines));
        clock.restart();
        gap.start();
        tick.start();
        loop.exec();
        tick.stop();
        const double seconds = (through < 0 ? clock.elapsed() : through) / 1e3;
        page.stopEvent();
        page.waitStopped(10000);
        state.SetIterationTime(seconds);
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["received"] = received;
        state.counters["pane_paragraphs"] = page.findChild<QPlainTextEdit*>(QStringLiteral("outputView"))
            ? page.findChild<QPlainTextEdit*>(QStringLiteral("outputView"))->blockCount() : 0;
        state.counters["rss_growth_kb"] = double(peak - before);
        if (received < lines)
            state.SkipWithError("flood not through within 120 s");
    }
    QObject::disconnect(counter);
}
BENCHMARK(BM_ReceivedFlood)
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Args({200000, 1})
    ->Args({200000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The Blockly log under a script that logs in a loop as fast as the bridge lets it: the longest stall of the GUI thread
// with the log shown and hidden, and the growth of the resident memory.
// Arguments: log calls, log shown (1) or hidden (0).
void BM_BlocklyLogFlood(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool shown = state.range(1) != 0;
    ScriptWnd window;
    window.resize(900, 600);
    window.show();
    window.m_logView->setVisible(shown);
    // Nine lines a millisecond: just below the bridge's rate limit, which drops the rest.
    const QString code = QStringLiteral("import BlocklyCallBack as cb\nimport time\nt0 = time.monotonic()\n"
                                        "for i in range(%1):\n    cb.Log('line %d' % i)\n"
                                        "    while i > (time.monotonic() - t0) * 9000:\n        pass\n")
                             .arg(lines);
    for (auto _ : state) {
        window.LoadScriptFromString(code);
        const long before = residentKb();
        long peak = before;
        qint64 longest = 0;
        QEventLoop loop;
        QElapsedTimer clock;
        QElapsedTimer gap;
        QTimer tick;
        tick.setInterval(0);
        // Goes on for a second after the run, so that the log's last layout counts.
        qint64 done = -1;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.restart());
            peak = std::max(peak, residentKb());
            if (done < 0 && !window.m_scriptThread.IsRunning() && clock.elapsed() > 500)
                done = clock.elapsed();
            if ((done >= 0 && clock.elapsed() > done + 1000) || clock.elapsed() > 120000)
                loop.quit();
        });
        clock.start();
        gap.start();
        window.RunScript(code, QString());
        tick.start();
        loop.exec();
        tick.stop();
        state.SetIterationTime((done < 0 ? clock.elapsed() : done) / 1e3);
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["log_lines"] = window.m_logView->document()->blockCount();
        state.counters["rss_growth_kb"] = double(peak - before);
        if (done < 0)
            state.SkipWithError("run not through within 120 s");
    }
}
BENCHMARK(BM_BlocklyLogFlood)->Args({200000, 1})->Args({200000, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because the platform plugin is chosen there.
    // With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(appDir() + QStringLiteral("/data"));
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("arm"));
    g_log = dir.filePath(QStringLiteral("arm.log"));
    QProcess sim;
    // Forwards only the error output to the terminal. Standard output stays with QProcess, which
    // waitForReadyRead below depends on.
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(DRAVIK_ARMSIM),
              {QStringLiteral("--link"), link, QStringLiteral("--res"), QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"),
               QStringLiteral("--time-scale"), QStringLiteral("0"), QStringLiteral("--log"), g_log});
    // The first output is taken as the sign that the simulator is up; the link is opened only
    // after it.
    if (!sim.waitForReadyRead(5000)) {
        fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    // Connected before the port is opened, so no reply can slip past the counter. The text only
    // has to contain "ok", so line endings or other text around it don't matter.
    QObject::connect(&g_QSerial, &QSerial::sigMessage, [](int kind, QString text) {
        if (kind == 4 && text.contains(QLatin1String("ok")))
            ++g_oks;
    });
    if (!g_QSerial.Open(link, 115200)) {
        fprintf(stderr, "link did not open\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The port is closed while the simulator is still there, then the process is asked to end and
    // given up to 5 s. The temporary folder with the link and the log goes last, as it was
    // declared before the process.
    g_QSerial.Close();
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
