// The teach page: how far each step of a run lags behind its pause against the instant
// simulator, the GUI thread's CPU time in a long pause, and loading and saving point files.
#include "benchsupport.h"
#include "config.h"
#include "globaldata.h"
#include "linktypes.h"
#include "qserial.h"
#include "qtablewidgetex.h"
#include "wndteach.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <QTimer>
#include <unistd.h>
#include <time.h>

#include <benchmark/benchmark.h>

namespace {

// Points at main's temporary folder, so it is valid only while main runs.
QTemporaryDir* g_dir = nullptr;

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy neither creates folders nor overwrites, so the target's folder is made and an
    // old target removed first.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Appends below whatever the table already holds. Joint and slider values repeat after 40 and 50
// rows: row 45 gets joint 5 and slider 45, so neighbouring rows differ.
void fill(WndTeach& page, int rows, float pause, const QString& trigger)
{
    auto* table = page.findChild<QTableWidgetEx*>("tableWidget");
    for (int i = 0; i < rows; ++i) {
        ST_PointInfo p;
        p.joints[0] = float(i % 40);
        p.speed = 2000;
        p.pause = pause;
        p.trigger = trigger;
        p.triggerValue = QStringLiteral("On");
        p.accessory = QStringLiteral("Slider");
        p.accessoryValues = QStringList{QString(), QString::number(i % 50), QStringLiteral("2000")};
        p.mode = JointMode;
        p.note = QStringLiteral("row %1").arg(i);
        const int r = table->rowCount();
        // Inserted before UpdateJointPanel so that r names an existing row.
        table->insertRow(r);
        page.UpdateJointPanel(p, r);
    }
}

// isHidden tells whether the button itself was hidden. isVisible would not do: the benchmarks do
// not show the page, so it would be false with or without a run.
bool idle(WndTeach& page)
{
    return !page.findChild<QToolButton*>("BtnRun")->isHidden();
}

// Counts the time the calling thread spends on the CPU, so sleeping in an event loop adds nothing.
// 2 s and 500,000,000 ns give 2500.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}


// Runs the event loop for ms milliseconds, sleeping while there is nothing to do.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// 200 rows, each step after a 100 ms pause; every step sends (a move, then the gripper),
// so the gap between two sends is the pause plus the step's own lag.
void BM_RunStepLag(benchmark::State& state)
{
    for (auto _ : state) {
        WndTeach page;
        fill(page, 200, 100, QStringLiteral("Gripper"));
        QList<qint64> sent;
        QElapsedTimer clock;
        clock.start();
        // Connected before OnBtnRun so that the first send is stamped too. "?" is the query main
        // sets in m_gcodeQuery; counting it would split one pause into two short gaps.
        auto conn = QObject::connect(&g_QSerial, &QSerial::sigMessage, [&](int kind, QString text) {
            if (kind == SerialMsgSent && text != QLatin1String("?"))
                sent << clock.nsecsElapsed();
        });
        page.OnBtnRun();
        while (!idle(page))
            spin(50);
        // The lambda refers to sent and clock, which end with this iteration while g_QSerial lives
        // on, so the connection has to go first.
        QObject::disconnect(conn);
        std::vector<double> lag;
        // Stamps of 200,000,000 and 303,500,000 ns are 103.5 ms apart, a lag of 3.5 ms.
        for (int i = 1; i < sent.size(); ++i)
            lag.push_back((sent[i] - sent[i - 1]) / 1e6 - 100.0);
        std::sort(lag.begin(), lag.end());
        // Fewer than two sends leave no gap, and the indexing and back() below need at least one.
        if (lag.empty()) {
            state.SkipWithError("nothing sent");
            break;
        }
        state.counters["steps"] = double(sent.size());
        state.counters["lag_median_ms"] = lag[lag.size() / 2];
        // With 200 sends there are 199 gaps: the median is at index 99 and this one at 18905 / 100
        // = 189.
        state.counters["lag_p95_ms"] = lag[lag.size() * 95 / 100];
        state.counters["lag_max_ms"] = lag.back();
    }
}
BENCHMARK(BM_RunStepLag)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// GUI-thread CPU time while a run sits in a 10 s pause.
void BM_PauseCpu(benchmark::State& state)
{
    for (auto _ : state) {
        WndTeach page;
        fill(page, 2, 10000, QStringLiteral("None"));
        page.OnBtnRun();
        // Lets the start of the run pass before the first sample. 300 + 9000 ms stays inside the
        // 10,000 ms pause, so the next step does not fall into the measurement.
        spin(300);
        const double before = threadCpuMs();
        spin(9000);
        state.counters["cpu_ms_per_s"] = (threadCpuMs() - before) / 9.0;
        page.OnBtnRun(); // Stop
    }
}
BENCHMARK(BM_PauseCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_SaveRows(benchmark::State& state)
{
    // Filled once outside the loop, so the time is that of SaveFile alone, writing the same path
    // again in each iteration.
    WndTeach page;
    fill(page, int(state.range(0)), 100, QStringLiteral("Gripper"));
    const QString path = g_dir->filePath(QStringLiteral("save.kvd"));
    for (auto _ : state)
        page.SaveFile(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRows(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("load%1.kvd").arg(state.range(0)));
    {
        // This page only writes the file; its scope ends before the first memory sample is taken.
        WndTeach page;
        fill(page, int(state.range(0)), 100, QStringLiteral("Gripper"));
        page.SaveFile(path);
    }
    for (auto _ : state) {
        // The timed part covers building and destroying the page as well as LoadFile; only storing
        // the counter is left out. The counter keeps the last iteration's value.
        const double before = residentMb();
        WndTeach page;
        page.LoadFile(path);
        state.PauseTiming();
        state.counters["rss_growth_MB"] = residentMb() - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory since the last reset, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's peak back to the current resident size; without it an earlier
    // benchmark's peak would be reported. The write is flushed when clear is destroyed on return.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A point file of about range(0) MB opened on the page: the time and the peak memory above
// what the process held before.
void BM_LoadMegabytes(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("big%1.kvd").arg(state.range(0)));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("machine:Pelkorn,version:1.0\n");
        // The shift binds tighter than the comparison: 5 << 20 is 5,242,880 bytes. The loop ends
        // with the row that reaches the limit, so the file may be longer by part of a row.
        for (int i = 0; file.size() < state.range(0) << 20; ++i)
            file.write(QStringLiteral("%1.00,10.00,20.00,0.00,90.00,0.00,2000.00,100.00,Gripper,On,Slider,|%2|2000,0,row %3\n")
                           .arg(i % 40).arg(i % 50).arg(i).toUtf8());
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that both building and the reset() below happen while the clock is
        // paused.
        auto page = std::make_unique<WndTeach>();
        resetPeak();
        const double before = residentMb();
        state.ResumeTiming();
        page->LoadFile(path);
        state.PauseTiming();
        // The peak also catches buffers that LoadFile has already freed, which the resident size
        // after loading would miss.
        state.counters["peak_above_start_MB"] = peakMb() - before;
        state.counters["rows"] = page->findChild<QTableWidgetEx*>("tableWidget")->rowCount();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMegabytes)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    const QString src = QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res/");
    const QString res = QCoreApplication::applicationDirPath() + QStringLiteral("/res/");
    for (const char* name : {"config_m.xml", "Pelkorn/Base.xml", "Pelkorn/Cartesian.xml"})
        copyFile(src + name, res + name);
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    g_GlobalData.LoadMachineConfig(globalData::GetResFile(QStringLiteral("config_m.xml")));
    g_GlobalData.m_curMachineName = QStringLiteral("Pelkorn");
    // The send filter in BM_RunStepLag compares with this same text; change both together.
    g_Config.m_gcodeQuery = QStringLiteral("?");

    const QString link = dir.filePath(QStringLiteral("arm"));
    QProcess sim;
    sim.start(QStringLiteral(DRAVIK_ARMSIM), {QStringLiteral("--link"), link, QStringLiteral("--res"), src,
                                              QStringLiteral("--time-scale"), QStringLiteral("0")});
    // The simulator's first output is taken as the sign that it is ready; the port is opened only
    // after that.
    if (!sim.waitForReadyRead(5000) || !g_QSerial.Open(link, 115200)) {
        fprintf(stderr, "simulator not reachable\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_QSerial.Close();
    sim.terminate();
    // Waits so that the simulator has normally ended before dir, declared earlier and so destroyed
    // later, removes the folder with its link.
    sim.waitForFinished(5000);
    return 0;
}
