// The interpreter wrapper: runs, failures and their texts, module path, reloads, repeated
// starts, interrupting a script, bytecode and the program's signal handlers.
#include "pythonrunguard.h"
#include "pythonstate.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

using namespace testsupport;

namespace {

// The stderr the scripting package installs: its getvalue is what the wrapper reads.
const char kMemoryStderr[] = "import io, sys\nsys.stderr = io.StringIO()\n";

// The defaults describe a run that never started, so runModule fills in only the steps it reaches.
struct RunResult
{
    bool started = false;
    bool loaded = false;
    QByteArray error;
};

// One run as the runners do it, on the calling thread.
RunResult runModule(const QString& folder, const QString& module)
{
    RunResult r;
    PythonState state;
    r.started = state.InitPythonEnv(appDir().toStdString());
    if (r.started) {
        // The folder has to be on the module path before the load, or the import would not find
        // the script. The true asks for the script to be run even if the module is already cached.
        state.AddScriptPath(folder.toUtf8().constData());
        r.loaded = state.LoadPythonObject(module.toUtf8().constData(), true);
    }
    // Read for every outcome, a failed start included, and copied into the byte array while the
    // state object is still alive.
    r.error = state.GetLastError();
    // Only a start that succeeded is paired with a release.
    if (r.started)
        state.ReleasePythonEnv();
    return r;
}

// Runs a script off the main thread so that the test can interrupt it from outside. The result is
// written by run() and may be read only after wait() has returned true.
class ScriptThread : public QThread
{
public:
    ScriptThread(QString folder, QString module) : m_folder(std::move(folder)), m_module(std::move(module)) {}
    RunResult result;

protected:
    void run() override { result = runModule(m_folder, m_module); }

private:
    QString m_folder;
    QString m_module;
};

// A plain int is enough, since raise() runs the handler on the calling thread before it returns.
int g_testSignalHits = 0;
void testHandler(int)
{
    ++g_testSignalHits;
}

} // namespace

class PythonStateTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        QVERIFY(m_dir.isValid());
        // With this variable set Python would write no bytecode anyway, and noBytecode would pass
        // without testing the wrapper.
        QVERIFY(qEnvironmentVariableIsEmpty("PYTHONDONTWRITEBYTECODE"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QByteArray>("error");
        const QByteArray mem = kMemoryStderr;
        QTest::newRow("success") << mem + "x = 1\n" << true << QByteArray();
        QTest::newRow("raise, memory stderr")
            << mem + "raise ValueError('bad value')\n" << false << QByteArray("ValueError: bad value");
        // The script leaves Python's normal stderr in place, which has no getvalue. The reported
        // text is then about the missing function and not about the ValueError.
        QTest::newRow("raise, own stderr") << QByteArray("raise ValueError('x')\n") << false
                                           << QByteArray("can't find function 'getvalue'");
        // Compiling fails before the script could install its stream.
        QTest::newRow("syntax error") << mem + "def (:\n" << false << QByteArray("can't find function 'getvalue'");
        // The script fails but its stream returns an empty string, so the error is empty too. An
        // empty error therefore does not mean success; the result of the load has to be checked.
        QTest::newRow("empty error output")
            << QByteArray("import io, sys\nclass E(io.StringIO):\n    def getvalue(self): return ''\n"
                          "sys.stderr = E()\nraise RuntimeError('hidden')\n")
            << false << QByteArray();
        // Leaving through sys.exit counts as not loaded, even with status 0. Status 0 or none
        // gives no error text, while any other status or text is reported after "SystemExit: ".
        QTest::newRow("exit 0") << mem + "import sys\nsys.exit(0)\n" << false << QByteArray();
        QTest::newRow("exit none") << mem + "import sys\nsys.exit()\n" << false << QByteArray();
        QTest::newRow("exit 3") << mem + "import sys\nsys.exit(3)\n" << false << QByteArray("SystemExit: 3");
        QTest::newRow("exit text") << mem + "import sys\nsys.exit('msg')\n" << false << QByteArray("SystemExit: msg");
    }
    void failures()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, loaded);
        QFETCH(QByteArray, error);
        // Every row overwrites the same file, which works because runModule starts a new
        // interpreter each time.
        QVERIFY(writeFile(m_dir.filePath("failing.py"), source));
        const RunResult r = runModule(m_dir.path(), "failing");
        QVERIFY(r.started);
        QCOMPARE(r.loaded, loaded);
        // Fixed messages are compared whole. A traceback also names files and lines, so only its
        // opening words and the exception text are checked.
        if (error.isEmpty())
            QCOMPARE(r.error, QByteArray());
        else if (error.startsWith("can't") || error.startsWith("SystemExit"))
            QCOMPARE(r.error, error);
        else {
            QVERIFY2(r.error.startsWith("Traceback (most recent call last):"), r.error);
            QVERIFY2(r.error.contains(error), r.error);
        }
    }

    void longErrorIsCut()
    {
        // The script writes 4999 one-byte letters, then é, which takes two bytes in UTF-8, and the
        // traceback follows. The text kept must be exactly kMaxError - 1 letters, with no part of
        // a character at its end.
        QVERIFY(writeFile(m_dir.filePath("longerror.py"),
                          QByteArray(kMemoryStderr) + "sys.stderr.write('e' * 4999 + '\\u00e9')\nraise SystemError\n"));
        const RunResult r = runModule(m_dir.path(), "longerror");
        QVERIFY(!r.loaded);
        QCOMPARE(r.error, QByteArray(PythonState::kMaxError - 1, 'e'));

        PythonState state;
        // A null text is accepted and leaves an empty error, with no interpreter started.
        state.SetLastError(nullptr);
        QCOMPARE(QByteArray(state.GetLastError()), QByteArray());
    }

    void reloadRunsAgain()
    {
        // The counter lives in builtins, which outlasts a reload of the module, so it counts how
        // often the module's code was run.
        QVERIFY(writeFile(m_dir.filePath("counted.py"),
                          "import builtins\nbuiltins.runs = getattr(builtins, 'runs', 0) + 1\n"));
        PythonState state;
        QVERIFY(state.InitPythonEnv(appDir().toStdString()));
        state.AddScriptPath(m_dir.path().toUtf8().constData());
        QVERIFY(!state.GetPythonObject("counted"));
        QVERIFY(state.LoadPythonObject("counted", true));
        QVERIFY(state.GetPythonObject("counted"));
        QVERIFY(state.RunPythonString("import builtins\nassert builtins.runs == 1\n"));
        // With true the module's code runs again and the counter goes from 1 to 2. The call with
        // false below finds the module cached and leaves it at 2.
        QVERIFY(state.LoadPythonObject("counted", true));
        QVERIFY(state.RunPythonString("assert builtins.runs == 2\n"));
        QVERIFY(state.LoadPythonObject("counted", false));
        QVERIFY(state.RunPythonString("assert builtins.runs == 2\n"));

        // Functions of a cached module; missing ones name what is missing.
        QVERIFY(state.RunPythonString("import sys, io\nsys.stderr = io.StringIO()\n"
                                      "sys.modules['counted'].hello = lambda: None\n"));
        QVERIFY(state.RunPythonObject("counted", "hello"));
        QVERIFY(!state.RunPythonObject("counted", "missing"));
        QCOMPARE(QByteArray(state.GetLastError()), QByteArray("can't find function 'missing' in 'counted'"));
        QVERIFY(!state.RunPythonObject("nothing", "hello"));
        QCOMPARE(QByteArray(state.GetLastError()), QByteArray("module 'nothing' is not loaded"));
        // The traceback can be read because the statement above put a StringIO in place of stderr;
        // it stays there for later statements of the same interpreter.
        QVERIFY(!state.RunPythonString("raise KeyError('k')\n"));
        QVERIFY(QByteArray(state.GetLastError()).contains("KeyError: 'k'"));
        // A SystemExit in a statement does not end the process either.
        QVERIFY(!state.RunPythonString("import sys\nsys.exit(5)\n"));
        QCOMPARE(QByteArray(state.GetLastError()), QByteArray("SystemExit: 5"));
        state.ReleasePythonEnv();
    }

    void scriptPathKeepsEveryCharacter_data()
    {
        // Each name would be damaged if the path were pasted into Python source as it is: the
        // quote would end the literal, and the backslash before n would turn into a line break.
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("it's \"here\"");
        QTest::newRow("backslash") << QStringLiteral("back\\slash\\n");
        QTest::newRow("non-ascii") << QStringLiteral("写 Größe");
    }
    void scriptPathKeepsEveryCharacter()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.filePath(name);
        QVERIFY(QDir().mkpath(folder));
        const QString out = m_dir.filePath("path.txt");
        // The probe writes the last entry of sys.path, so this also requires AddScriptPath to
        // append the folder at the end. The bytes are written as UTF-8 to be read back without
        // loss.
        QVERIFY(writeFile(folder + "/probe.py",
                          "import sys\nopen(sys.argv_out, 'wb').write(sys.path[-1].encode('utf-8'))\n"));
        PythonState state;
        QVERIFY(state.InitPythonEnv(appDir().toStdString()));
        // The output path is handed over as an attribute of sys, and this has to happen before the
        // probe loads, since it reads the attribute at once.
        QVERIFY(state.RunPythonString(("import sys\nsys.argv_out = " + pyLiteral(out) + "\n").constData()));
        state.AddScriptPath(folder.toUtf8().constData());
        QVERIFY2(state.LoadPythonObject("probe", true), state.GetLastError());
        state.ReleasePythonEnv();
        QCOMPARE(QString::fromUtf8(readFile(out)), folder);
    }

    void emptyHomeStartsWithDefault()
    {
        PythonState state;
        QVERIFY(state.InitPythonEnv(std::string()));
        // Importing os shows that the standard library was found without a home folder being
        // given.
        QVERIFY(state.RunPythonString("import os\n"));
        state.ReleasePythonEnv();
    }

    void missingStandardLibraryFailsToStart()
    {
        QTemporaryDir empty;
        PythonState state;
        // The empty folder serves as Python's home and holds no standard library. As in runModule,
        // no release follows a start that failed.
        QVERIFY(!state.InitPythonEnv(empty.path().toStdString()));
        QCOMPARE(QByteArray(state.GetLastError()), QByteArray("Py_Initialize failed"));
        // The next run is not hurt.
        QVERIFY(writeFile(m_dir.filePath("fine.py"), "x = 1\n"));
        QVERIFY(runModule(m_dir.path(), "fine").loaded);
    }

    void hundredRunsShareNothing()
    {
        QVERIFY(writeFile(m_dir.filePath("fresh.py"),
                          QByteArray(kMemoryStderr) + "import builtins\nassert not hasattr(builtins, 'seen')\n"
                                                      "builtins.seen = True\n"));
        // A mark left in builtins by one run would fail the assert of the next, so every run has
        // to get an interpreter of its own.
        for (int i = 0; i < 100; ++i) {
            const RunResult r = runModule(m_dir.path(), "fresh");
            QVERIFY2(r.loaded, r.error);
        }
    }

    // A rewritten script of the same size, within the same second, runs its new text; no
    // bytecode lands beside it.
    void noBytecode()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        // Python takes cached bytecode as current when the source's time, in whole seconds, and
        // its size agree. The values 1 and 2 have the same length, so a cache from the first pass
        // could run the old text in the second.
        for (const char* value : {"1", "2"}) {
            QVERIFY(writeFile(dir.filePath("rewritten.py"),
                              "open(" + pyLiteral(out) + ", 'w').write('" + value + "')\n"));
            QVERIFY(runModule(dir.path(), "rewritten").loaded);
            QCOMPARE(readFile(out), QByteArray(value));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("__pycache__")));
        QVERIFY(!QFileInfo::exists(appDir() + "/__pycache__"));
    }

    void overlappingRunRefused()
    {
        {
            // Ownership lasts as long as the guard object. The second guard is refused rather than
            // made to wait, and the end of this scope frees the way for a new one.
            PythonRunGuard first;
            QVERIFY(first.owns());
            PythonRunGuard second;
            QVERIFY(!second.owns());
            QVERIFY(PythonRunGuard::busy());
        }
        QVERIFY(!PythonRunGuard::busy());
        PythonRunGuard again;
        QVERIFY(again.owns());
    }

    void terminateInterrupts_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The loop can be stopped between two bytecodes, but the other two sit in a system call
        // that has to be broken off first. The pipe's write end stays open, so the read never sees
        // an end of file.
        QTest::newRow("loop") << QByteArray("while True:\n    pass\n");
        QTest::newRow("sleep") << QByteArray("import time\ntime.sleep(3600)\n");
        QTest::newRow("blocking read") << QByteArray("import os\nr, w = os.pipe()\nos.read(r, 1)\n");
    }
    void terminateInterrupts()
    {
        QFETCH(QByteArray, body);
        // Terminate returns -1 when there is no interpreter to interrupt and 0 when there is one.
        QCOMPARE(PythonState::Terminate(), -1);
        const QString marker = m_dir.filePath("looping");
        // A marker left by the row before would make the wait below end before this script has
        // started.
        QFile::remove(marker);
        QVERIFY(writeFile(m_dir.filePath("endless.py"),
                          QByteArray(kMemoryStderr) + "open(" + pyLiteral(marker) + ", 'w').close()\n" + body));
        ScriptThread thread(m_dir.path(), "endless");
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
        // The marker is written just before the body, so a short wait lets the script get into its
        // loop, sleep or read.
        QTest::qWait(50);
        QCOMPARE(PythonState::Terminate(), 0);
        QVERIFY(thread.wait(5000));
        QVERIFY(!thread.result.loaded);
        QVERIFY2(thread.result.error.contains("KeyboardInterrupt"), thread.result.error);
        QCOMPARE(PythonState::Terminate(), -1);
    }

    // Interrupts sent without pause while runs start and finalise never reach an
    // interpreter that is not there (the process would end).
    void terminateAroundFinalisation()
    {
        QVERIFY(writeFile(m_dir.filePath("short.py"), "x = [i for i in range(2000)]\n"));
        // Written by the test and read by the other thread, hence atomic.
        std::atomic<bool> done{false};
        std::thread hammer([&done] {
            while (!done) {
                PythonState::Terminate();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        // Results are ignored here, because an interrupt may well hit a script while it runs. What
        // counts is that the process survives and that the run after join() loads undisturbed.
        for (int i = 0; i < 30; ++i)
            runModule(m_dir.path(), "short");
        done = true;
        hammer.join();
        QVERIFY(runModule(m_dir.path(), "short").loaded);
    }

    // While a module function waits, an interrupt is dropped: the wait ends on its own flag.
    void deferredInterruptIsDropped()
    {
        PythonState state;
        QVERIFY(state.InitPythonEnv(appDir().toStdString()));
        {
            PythonState::DeferInterrupt defer;
            // The call still returns 0, because an interpreter is there; the interrupt is dropped
            // only afterwards. The short wait gives it time to arrive while defer is in scope.
            QCOMPARE(PythonState::Terminate(), 0);
            QTest::qWait(20);
        }
        // An interrupt that had only been put off would surface here as a KeyboardInterrupt and
        // fail the statement.
        QVERIFY2(state.RunPythonString("x = sum(range(1000))\n"), state.GetLastError());
        state.ReleasePythonEnv();
    }

    void programSignalHandlersKept()
    {
        struct sigaction action = {};
        action.sa_handler = testHandler;
        sigemptyset(&action.sa_mask);
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            QCOMPARE(sigaction(sig, &action, nullptr), 0);

        // The script replaces all three handlers in three ways: a function, ignore and default.
        // After the run each signal must have the program's own handler back.
        QVERIFY(writeFile(m_dir.filePath("handlers.py"),
                          "import signal\nsignal.signal(signal.SIGINT, lambda s, f: None)\n"
                          "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                          "signal.signal(signal.SIGHUP, signal.SIG_DFL)\n"));
        QVERIFY(runModule(m_dir.path(), "handlers").loaded);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction now = {};
            QCOMPARE(sigaction(sig, nullptr, &now), 0);
            QVERIFY(now.sa_handler == testHandler);
        }
        g_testSignalHits = 0;
        raise(SIGINT);
        QCOMPARE(g_testSignalHits, 1);
        // Handlers belong to the whole process, so they are set back to the default when the test
        // is done.
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            signal(sig, SIG_DFL);
    }

private:
    // Builds a Python literal in single quotes, so it's becomes 'it\'s'. Going byte by byte is
    // fine, since in UTF-8 no byte of a longer character equals a backslash or a quote. A line
    // break is not escaped, so the text must not contain one.
    static QByteArray pyLiteral(const QString& text)
    {
        QByteArray out = "'";
        for (char c : text.toUtf8()) {
            if (c == '\\' || c == '\'')
                out += '\\';
            out += c;
        }
        return out + "'";
    }

    // Shared by the slots for their scripts and output files, and deleted with the test object;
    // slots that must not see each other's modules use different file names.
    QTemporaryDir m_dir;
};

QTEST_MAIN(PythonStateTest)
#include "tst_python_state.moc"
