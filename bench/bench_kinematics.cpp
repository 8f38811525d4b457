// Inverse kinematics per solve and the reply parser per line.
//
// The solver always writes one result line to the error log, so the figure of Inverse
// includes the logger. By default the bench lays a data folder beside itself and the line
// is appended to data/error.log as in the program; with --no-log-file the folder is removed
// first, so the logger only formats and drops the line. The debug echo of every logged
// line is silenced in both cases (it would time the terminal). Solve alone, without the
// result line, is timed through the solver's access point for benchmarks.
#include "config.h"
#include "dof6.h"
#include "qarm6.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace Dof6 {
struct Dof6Access
{
    static void solve(Dof6& s, double x, double y, double z, double A, double B, double C)
    {
        s.solve(x, y, z, A, B, C);
    }
    static double joint(const Dof6& s, int i) { return s.m_result[i]; }
};
} // namespace Dof6

namespace {

QArm6* pelkorn()
{
    static QArm6 arm;
    if (arm.m_links.isEmpty())
        arm.m_links = {{0, 0, 100, 0}, {-90, 20, 0, -90}, {0, 150, 0, 0},
                       {-90, 20, 160, 0}, {90, 0, 0, 90}, {-90, 0, 100, 0}};
    return &arm;
}

// Goals spread over the drawing paper, pen down and up, some with a tilted tool.
struct Goal
{
    double x, y, z, A, B, C;
};
const Goal kGoals[] = {
    {120, -80, 0, 0, 0, 0},   {270, 80, 10, 0, 0, 0},  {195, 0, 0, 0, 0, 0},    {150, 40, 10, 10, -15, 5},
    {240, -60, 0, -20, 10, 30}, {130, 75, 0, 0, 0, 0}, {260, -10, 10, 5, 5, 5}, {180, -45, 0, 0, 20, -40},
};
constexpr size_t kGoalCount = sizeof kGoals / sizeof kGoals[0];

void BM_Dof6Solve(benchmark::State& state)
{
    Dof6::Dof6 solver;
    solver.InverseInit(pelkorn());
    size_t i = 0;
    for (auto _ : state) {
        const Goal& g = kGoals[i++ % kGoalCount];
        Dof6::Dof6Access::solve(solver, g.x, g.y, g.z, g.A, g.B, g.C);
        benchmark::DoNotOptimize(Dof6::Dof6Access::joint(solver, 5));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dof6Solve);

// What callers pay: solve, result line, six-value vector.
void BM_Dof6Inverse(benchmark::State& state)
{
    Dof6::Dof6 solver;
    solver.InverseInit(pelkorn());
    size_t i = 0;
    for (auto _ : state) {
        const Goal& g = kGoals[i++ % kGoalCount];
        benchmark::DoNotOptimize(solver.Inverse(g.x, g.y, g.z, g.A, g.B, g.C));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dof6Inverse);

// A fresh solver per solve, as the pen step and the scripting module use it.
void BM_Dof6InitAndInverse(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        const Goal& g = kGoals[i++ % kGoalCount];
        Dof6::Dof6 solver;
        solver.InverseInit(pelkorn());
        benchmark::DoNotOptimize(solver.Inverse(g.x, g.y, g.z, 0, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dof6InitAndInverse);

// Steady polling: values change from line to line, state and mode do not.
void BM_ParseStatusLine(benchmark::State& state)
{
    QArm6 arm;
    const QString lines[2] = {
        QStringLiteral("<Idle,J1:10.50,-20.00,30.25,40.00,50.00,60.00,0.00,X:200.50,-10.00,15.75,0.50,-90.00,"
                       "180.00,E1:3,E2:4,M:1>"),
        QStringLiteral("<Idle,J1:11.50,-21.00,31.25,41.00,51.00,61.00,0.00,X:201.50,-11.00,16.75,1.50,-91.00,"
                       "179.00,E1:3,E2:4,M:1>"),
    };
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(arm.Parse(lines[i++ & 1]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseStatusLine);

void BM_ParseOk(benchmark::State& state)
{
    QArm6 arm;
    const QString ok = QStringLiteral("ok");
    for (auto _ : state) {
        arm.m_state = ArmDrawing;
        benchmark::DoNotOptimize(arm.Parse(ok));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseOk);

} // namespace

int main(int argc, char** argv)
{
    bool logFile = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-log-file") == 0) {
            logFile = false;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_Config.m_debug = false;
    const QString data = QCoreApplication::applicationDirPath() + "/data";
    if (logFile)
        QDir().mkpath(data);
    else
        QDir(data).removeRecursively();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
