// The console page and the jog panel under load, against the simulator over a pty:
// a paced flood of status lines into the console with the panel, plain-line floods, panel
// reloads, a 1,000-line reset file, and jog clicks to the simulator's "ok".
// Figures are counters of single long iterations: timer lateness (a 10 ms timer's delay
// beyond its interval while the load runs), resident memory before and after, lines seen.
#include "benchsupport.h"
#include "engineermode.h"
#include "panelfixture.h"
#include "settingsdialog.h"
#include "xmlcontroler.h"
#include "xmlpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

using namespace panelfixture;

namespace {

// Lateness of a 10 ms timer while the event loop runs until done() or timeoutMs.
struct Lateness
{
    // Milliseconds beyond the 10 ms interval, one entry per tick, in tick order until quantile()
    // sorts them.
    std::vector<double> samples;
    // done() is tested before events are processed, so a condition that already holds leaves no
    // samples. The timer and its lambda live only for this call, while the samples stay for
    // quantile().
    void run(const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        qint64 last = clock.nsecsElapsed();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // The gap is taken from the previous tick, not from a fixed schedule: a tick 23.5 ms
            // after the last one adds 13.5. A tick that comes early, as after a late one, counts
            // as 0 instead of offsetting other delays.
            samples.push_back(std::max(0.0, (now - last) / 1e6 - 10.0));
            last = now;
        });
        tick.start(10);
        while (!done() && clock.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // Sorts the samples in place and takes the lower neighbour without interpolation: with 151
    // samples, q = 0.99 gives 148.5 and so index 148, and q = 1 gives the last, the maximum. With
    // no samples it returns 0.
    double quantile(double q)
    {
        if (samples.empty())
            return 0;
        std::sort(samples.begin(), samples.end());
        return samples[size_t(q * double(samples.size() - 1))];
    }
};

// A console with the jog panel attached, shown so that painting is part of the load, plus a count
// of received lines.
struct Page
{
    XmlPanel panel;
    engineermode console;
    int received = 0;
    Page()
    {
        console.AddXmlControl(&panel);
        panel.InitControler(arm()->GetConfigPanelFile());
        console.resize(900, 640);
        console.show();
        // The console is the context object, so the connection ends with it and the lambda cannot
        // outlive this page.
        QObject::connect(&g_QSerial, &QSerial::sigMessage, &console, [this](int kind, QString) {
            if (kind == SerialMsgReceived)
                ++received;
        });
    }
};

// Runs until the expected number of lines has arrived or the time is up; a "lines" counter below
// the expected number tells that the time ran out first.
void flood(benchmark::State& state, const QString& fault, int expected, int timeoutMs)
{
    for (auto _ : state) {
        Sim sim;
        if (!sim.start()) {
            state.SkipWithError("no simulator");
            return;
        }
        Page page;
        // Taken after the page is built, so the widgets' own memory is not counted as growth.
        const double before = residentMb();
        Lateness late;
        double early = 0;
        g_QSerial.sendCommand(QStringLiteral("#fault ") + fault);
        // Memory once the console is full, against the end: flat means no growth per line.
        late.run([&] {
            // Zero means "not taken yet", so the reading is made once, at 20,000 of 100,000 lines.
            // It stays 0 if the run ends before that.
            if (early == 0 && page.received >= expected / 5)
                early = residentMb();
            return page.received >= expected;
        }, timeoutMs);
        state.counters["rss_at_20pc_MiB"] = early;
        state.counters["lines"] = page.received;
        state.counters["late_p99_ms"] = late.quantile(0.99);
        state.counters["late_max_ms"] = late.quantile(1.0);
        state.counters["rss_before_MiB"] = before;
        state.counters["rss_after_MiB"] = residentMb();
    }
}

void BM_ConsoleStatusFlood(benchmark::State& state)
{
    // 100,000 lines within 20 s need at least 5,000 lines per second on average.
    flood(state, QStringLiteral("stream=10000:10"), 100000, 20000);
}

void BM_ConsolePlainFlood(benchmark::State& state)
{
    flood(state, QStringLiteral("flood=100000"), 100000, 20000);
}

void BM_PanelReloads(benchmark::State& state)
{
    XmlPanel panel;
    const QString files[2] = {globalData::GetResFile("Pelkorn/Angle.xml"), globalData::GetResFile("Pelkorn/Cartesian.xml")};
    panel.InitControler(files[0]);
    QApplication::processEvents();
    const double before = residentMb();
    const int widgetsBefore = panel.findChildren<QWidget*>().size();
    for (auto _ : state) {
        // One flip per event-loop turn, as mode changes arrive.
        for (int i = 0; i < 1000; ++i) {
            // The first file is already loaded, so the flip starts with the second and every call
            // changes the page. The last one, i = 999, loads files[0] again, which makes the
            // widget counts before and after comparable.
            panel.InitControler(files[(i + 1) % 2]);
            QApplication::processEvents();
        }
    }
    state.counters["widgets_before"] = widgetsBefore;
    state.counters["widgets_after"] = panel.findChildren<QWidget*>().size();
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = residentMb();
}

void BM_Reset1000Lines(benchmark::State& state)
{
    for (auto _ : state) {
        Sim sim;
        if (!sim.start()) {
            state.SkipWithError("no simulator");
            return;
        }
        QByteArray lines;
        // The numbers run from 100 to 149 and repeat, while the value keeps counting: i = 57 gives
        // "$107=57".
        for (int i = 0; i < 1000; ++i)
            lines += "$" + QByteArray::number(100 + i % 50) + "=" + QByteArray::number(i) + "\n";
        testsupport::writeFile(arm()->GetConfig_ResetFile(), lines);
        SettingsDialog dialog;
        dialog.show();
        bool done = false;
        // Set up before the reset is started, because the question box blocks its caller until it
        // is answered.
        onNextModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        // Queued, so that the reset starts inside late.run() and the lateness timer is already
        // ticking.
        QTimer::singleShot(0, &dialog, &SettingsDialog::OnResetAll);
        // The completion box ends the run.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The question box is left to the handler above; a message box with another text
            // counts as the end.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box->text() != QLatin1String("Reset all settings?")) {
                done = true;
                box->close();
            }
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        Lateness late;
        late.run([&] { return done; }, 30000);
        // Includes up to about 20 ms until the watch timer notices the box.
        state.counters["seconds"] = clock.elapsed() / 1000.0;
        state.counters["late_p99_ms"] = late.quantile(0.99);
        state.counters["late_max_ms"] = late.quantile(1.0);
        // Puts the shipped reset file back, so that later users of the resource folder do not read
        // the 1,000 lines.
        testsupport::writeFile(arm()->GetConfig_ResetFile(),
                               testsupport::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res/Pelkorn/reset.xml")));
    }
}

// A step click until the simulator's "ok" for it is shown (the line plus the reply).
void BM_JogClickToOk(benchmark::State& state)
{
    Sim sim;
    if (!sim.start()) {
        state.SkipWithError("no simulator");
        return;
    }
    Page page;
    QAbstractButton* inc = qobject_cast<QAbstractButton*>(page.panel.FindWidgetByParamName(QStringLiteral("x_inc")));
    QAbstractButton* dec = qobject_cast<QAbstractButton*>(page.panel.FindWidgetByParamName(QStringLiteral("x_dec")));
    int oks = 0;
    QObject::connect(&g_QSerial, &QSerial::sigMessage, &page.console, [&oks](int kind, QString text) {
        if (kind == SerialMsgReceived && text.trimmed() == QLatin1String("ok"))
            ++oks;
    });
    std::vector<double> times;
    bool up = true;
    for (auto _ : state) {
        // Set before the click, so that a reply handled during the click itself is counted too.
        const int target = oks + 1;
        QElapsedTimer clock;
        clock.start();
        (up ? inc : dec)->click();
        // Alternating the two buttons keeps the jogs from adding up in one direction.
        up = !up;
        while (oks < target && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // A click without an answer is recorded at about 5,000 ms.
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    // With 500 clicks this is index 494, as 0.99 * 499 = 494.01; the median above is index 250.
    state.counters["p99_ms"] = times[size_t(0.99 * double(times.size() - 1))];
}

} // namespace

// One iteration each, since the counters are overwritten by every pass and the load is long enough
// by itself.
BENCHMARK(BM_ConsoleStatusFlood)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsolePlainFlood)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelReloads)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reset1000Lines)->Iterations(1)->Unit(benchmark::kMillisecond);
// A fixed, even count: it gives the percentiles enough samples and as many clicks up as down.
BENCHMARK(BM_JogClickToOk)->Iterations(500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The pages and the reset benchmark read their files from these resources, so nothing runs
    // without them.
    if (!loadShippedRes())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
