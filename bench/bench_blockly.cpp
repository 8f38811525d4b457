// The Blockly page against the arm simulator over a pty: paced commands and whole runs on
// the script thread, and point files and long programs loaded into the real editor page.
#include "benchsupport.h"
#include "blocklypieces.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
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

QString jsString(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QVariant js(BlocklySpliter* editor, const QString& code, int timeoutMs = 600000)
{
    QVariant out;
    bool done = false;
    editor->m_webView->page()->runJavaScript(code, [&](const QVariant& v) {
        out = v;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return out;
}

// A point file of count points, alternately joint and Cartesian, half of them with a gripper.
QString writePoints(int count)
{
    const QString path = g_dir->filePath(QStringLiteral("points%1.kvd").arg(count));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("machine:Pelkorn,version:1.0\n");
    for (int i = 0; i < count; ++i)
        file.write(QStringLiteral("%1.00,10.00,20.00,0.00,90.00,0.00,2000.00,100.00,%2,On,None,,%3,row %4\n")
                       .arg(i % 90).arg(i % 2 ? "Gripper" : "None").arg(i % 2).arg(i).toUtf8());
    return path;
}

struct Page {
    QPointer<XmlPanel> panel = new XmlPanel();
    BlocklyWindow* window = new BlocklyWindow();
    Page()
    {
        window->AddXmlControl(panel);
        window->resize(1300, 760);
        window->show();
        QElapsedTimer t;
        t.start();
        while (!(window->m_blocklyEditor->editorReady() && js(window->m_blocklyEditor, "window.dravikChannelUp === true").toBool()) && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~Page() { delete window; delete panel; }
    BlocklySpliter* editor() { return window->m_blocklyEditor; }
};

// Loads xml into the page as Open does and waits for the end. Counters: the seconds, the
// longest gap of the GUI thread's event loop, the longest answer of the page to a ping (its
// own stall), and the blocks on the workspace against the blocks handed over.
void loadAndWait(benchmark::State& state, BlocklySpliter* editor, const blocklypieces::Pieces& pieces, double cppMs,
                 bool stacks)
{
    js(editor, "dravikClear(); 1");
    QElapsedTimer clock;
    clock.start();
    if (!editor->loadWorkspacePieces(pieces, QString(), stacks)) {
        state.SkipWithError("refused");
        return;
    }
    // Handing the pieces over runs on the GUI thread before the loop below.
    state.counters["gui_hand_over_ms"] = clock.nsecsElapsed() / 1e6;
    qint64 last = 0;
    qint64 worstGap = 0;
    qint64 worstPing = 0;
    qint64 pingSent = -1;
    while (editor->loading() && clock.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 now = clock.elapsed();
        worstGap = qMax(worstGap, now - last);
        last = now;
        if (pingSent < 0) {
            pingSent = now;
            editor->m_webView->page()->runJavaScript(QStringLiteral("1"), [&, sent = now](const QVariant&) {
                worstPing = qMax(worstPing, clock.elapsed() - sent);
                pingSent = -1;
            });
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The page's own work after the end was reported (bumps, tracking), till it answers.
    QElapsedTimer settle;
    settle.start();
    while (pingSent >= 0 && settle.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.counters["page_busy_after_s"] = settle.nsecsElapsed() / 1e9;
    const int blocks = js(editor, "dravikWorkspace.getAllBlocks(false).length").toInt();
    const int expected = pieces.blocks;
    state.counters["cpp_ms"] = cppMs;
    state.counters["seconds"] = seconds + cppMs / 1000;
    state.counters["gui_worst_gap_ms"] = double(worstGap);
    state.counters["page_worst_ping_ms"] = double(worstPing);
    state.counters["blocks"] = blocks;
    state.counters["blocks_handed"] = expected;
    if (blocks != expected)
        state.SkipWithError("not whole");
}

// A point file imported into the real page: the conversion, then the page's build.
void BM_BlocklyImportPoints(benchmark::State& state)
{
    Page page;
    BlocklySpliter* editor = page.editor();
    const QString path = writePoints(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const blocklypieces::Pieces pieces = editor->pointFilePieces(path);
        loadAndWait(state, editor, pieces, clock.nsecsElapsed() / 1e6, true);
    }
}
BENCHMARK(BM_BlocklyImportPoints)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// An imported point file saved as a program and opened again (its stacks are top blocks).
void BM_BlocklyReopenImport(benchmark::State& state)
{
    Page page;
    BlocklySpliter* editor = page.editor();
    const QString path = writePoints(int(state.range(0)));
    if (!editor->importPointFile(path)) {
        state.SkipWithError("refused");
        return;
    }
    QElapsedTimer wait;
    wait.start();
    while (editor->loading() && wait.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString xml = js(editor, "dravikXml()").toString();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const blocklypieces::Pieces pieces = blocklypieces::split(xml);
        loadAndWait(state, editor, pieces, clock.nsecsElapsed() / 1e6, false);
    }
}
BENCHMARK(BM_BlocklyReopenImport)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The import's C++ part without the page: the point file into the page's pieces (a file the
// import takes, and one it refuses by its size), and the whole chain's XML beside it.
void BM_BlocklyImportCpp(benchmark::State& state)
{
    BlocklySpliter editor;
    const QString path = writePoints(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const blocklypieces::Pieces pieces = editor.pointFilePieces(path);
        const double piecesMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        const QString xml = editor.blocklyxmlFromKvdFine(path);
        state.counters["pieces_ms"] = piecesMs;
        state.counters["whole_xml_ms"] = clock.nsecsElapsed() / 1e6;
        state.counters["blocks"] = pieces.blocks;
        state.counters["pieces"] = pieces.xml.size();
    }
}
BENCHMARK(BM_BlocklyImportCpp)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A saved chain of move blocks (each nested in the previous one's <next>), opened whole.
void BM_BlocklyOpenChain(benchmark::State& state)
{
    Page page;
    BlocklySpliter* editor = page.editor();
    const int count = int(state.range(0));
    QString xml = QStringLiteral("<xml>");
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<block type=\"Pause\"%1><value name=\"t\"><shadow type=\"math_number\"><field name=\"NUM\">%2</field></shadow></value><next>")
                   .arg(i ? QString() : QStringLiteral(" x=\"20\" y=\"20\""))
                   .arg(i);
    xml += QStringLiteral("<block type=\"Home\"></block>");
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("</next></block>");
    xml += QStringLiteral("</xml>");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const blocklypieces::Pieces pieces = blocklypieces::split(xml);
        loadAndWait(state, editor, pieces, clock.nsecsElapsed() / 1e6, false);
    }
}
BENCHMARK(BM_BlocklyOpenChain)->Arg(2600)->Arg(blocklypieces::kMaxChain)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The browser's own cost of a deep tree, in the real page: count <g> groups (each with a
// path and a text, as a block's group holds), nested each in the previous one as a chain
// of blocks nests, or side by side; the style and the layout of the whole forced once.
void BM_BlocklyPageNestingCost(benchmark::State& state)
{
    Page page;
    BlocklySpliter* editor = page.editor();
    const int count = int(state.range(0));
    const bool nested = state.range(1) != 0;
    const QString code = QStringLiteral(
        "(function () {"
        "  const NS = 'http://www.w3.org/2000/svg';"
        "  const svg = document.createElementNS(NS, 'svg');"
        "  document.body.appendChild(svg);"
        "  let parent = svg, last = null;"
        "  for (let i = 0; i < %1; ++i) {"
        "    const g = document.createElementNS(NS, 'g');"
        "    g.setAttribute('transform', 'translate(0,20)');"
        "    const path = document.createElementNS(NS, 'path');"
        "    path.setAttribute('d', 'm0,0 h10 v10 z');"
        "    g.appendChild(path);"
        "    const text = document.createElementNS(NS, 'text');"
        "    text.textContent = 'x' + i;"
        "    g.appendChild(text);"
        "    last = text;"
        "    parent.appendChild(g);"
        "    if (%2) parent = g;"
        "  }"
        "  let t = performance.now();"
        "  getComputedStyle(last).fill;"
        "  const style = performance.now() - t;"
        "  t = performance.now();"
        "  svg.getBBox();"
        "  const layout = performance.now() - t;"
        "  svg.remove();"
        "  return [style, layout];"
        "})()")
                             .arg(count)
                             .arg(nested ? QStringLiteral("true") : QStringLiteral("false"));
    for (auto _ : state) {
        const QVariantList out = js(editor, code).toList();
        if (out.size() != 2) {
            state.SkipWithError("no answer");
            break;
        }
        state.counters["style_ms"] = out[0].toDouble();
        state.counters["layout_ms"] = out[1].toDouble();
    }
}
BENCHMARK(BM_BlocklyPageNestingCost)
    ->ArgsProduct({{1000, 2000, 4000}, {1, 0}})
    ->ArgNames({"groups", "nested"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir().mkpath(appDir() + QStringLiteral("/data"));
    g_Config.m_gcodeQuery = QStringLiteral("?");
    g_Config.m_blocklyEnable = true;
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
