#pragma once

#include <map>
#include <string>

typedef struct _object PyObject;

// Thin layer over the embedded interpreter for one script run. A run: register the
// runner's built-in module, construct, InitPythonEnv, AddScriptPath..., LoadPythonObject
// (which executes the script on the calling thread), GetLastError, ReleasePythonEnv.
// The interpreter is process-wide and started and finalised by each run; take
// PythonRunGuard around the whole run so that two runners never overlap.
//
// Threads: an instance belongs to the thread that starts the interpreter; only Terminate
// may be called from any other thread.
class PythonState
{
public:
    static constexpr int kMaxError = 2048;

    PythonState();
    ~PythonState();
    PythonState(const PythonState&) = delete;
    PythonState& operator=(const PythonState&) = delete;

    // Starts the interpreter with home (UTF-8; empty: its default) as its home: no PYTHON*
    // variable read, no bytecode written, UTF-8 mode. True when it runs; the calling thread
    // then holds the interpreter lock.
    bool InitPythonEnv(std::string home);
    // Appends folder (UTF-8) to sys.path as it stands.
    void AddScriptPath(const char* folder);
    // Imports the module name (runs it) or, when cached and reload is set, reloads it.
    // Returns when its top-level code has finished; false on an error (see GetLastError).
    bool LoadPythonObject(const char* name, bool reload);
    // The cached module, or null.
    PyObject* GetPythonObject(const char* name);
    // The last failure's text (UTF-8), empty when there was none.
    const char* GetLastError();
    // Copies text (cut to kMaxError - 1 bytes); null is ignored.
    void SetLastError(const char* text);
    // Captures the pending error. A SystemExit ends the script without ending the
    // program: code 0 or None leaves no text, any other code gives "SystemExit: <code>".
    // Other errors are printed to sys.stderr and read back through its getvalue().
    void PythonException();
    // Forgets the cache and finalises the interpreter; the signal handlers of SIGTERM,
    // SIGINT and SIGHUP are put back as they were before InitPythonEnv.
    void ReleasePythonEnv();
    void ClearCacheScript();
    // Runs source as statements in __main__; false on an error.
    bool RunPythonString(const char* source);
    // Calls function() of a cached module; false on an error.
    bool RunPythonObject(const char* module, const char* function);

    // Interrupts the running script with KeyboardInterrupt at its next bytecode, or wakes
    // it from a sleep or blocking call to raise it there. Not while it waits in a module
    // function (see DeferInterrupt): such waits end on their own stop flag. 0 when a run
    // was there to interrupt, -1 otherwise. Any thread; never touches a finalised
    // interpreter.
    static int Terminate();

    // Held by a built-in module function while it waits on the runner's thread: an
    // interrupt arriving then is dropped, since the wait reports the stop itself.
    class DeferInterrupt
    {
    public:
        DeferInterrupt();
        ~DeferInterrupt();
        DeferInterrupt(const DeferInterrupt&) = delete;
        DeferInterrupt& operator=(const DeferInterrupt&) = delete;
    };

private:
    bool runStatements(const char* source);
    void logModulePath();
    void armInterrupt();
    void disarmInterrupt();

    std::map<std::string, PyObject*> m_scriptCache;
    char m_lastError[kMaxError];
    bool m_handlersSaved = false;
};
