#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "pythonstate.h"

#include "logger.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <csignal>

namespace {

// Signals whose handlers belong to the program; a script may replace them and
// finalisation resets what it replaced to the default.
const int kKeptSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_keptActions[sizeof kKeptSignals / sizeof kKeptSignals[0]];

// The thread-directed signal that interrupts a script. Python knows it as one whose
// handler is signal.default_int_handler; the process-level handler is ours, so that it
// can be dropped while a module function waits and so that it never reaches a finalised
// interpreter. Not a real-time signal: repeated requests merge instead of queueing.
int interruptSignal()
{
    return SIGUSR2;
}

// Guards g_armed and g_runner against Terminate on another thread.
std::mutex g_interruptMutex;
std::atomic<bool> g_armed{false};
std::atomic<int> g_deferDepth{0};
pthread_t g_runner;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read in a signal handler");

// Runs on the runner's thread only (the signal is sent to it). PyErr_SetInterruptEx is
// async-signal-safe.
void onInterruptSignal(int)
{
    if (g_armed.load() && g_deferDepth.load() == 0)
        PyErr_SetInterruptEx(interruptSignal());
}

void setSignalBlocked(bool blocked)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, interruptSignal());
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Text of a Python object as UTF-8, or empty.
std::string objectText(PyObject* object)
{
    std::string text;
    PyObject* str = object ? PyObject_Str(object) : nullptr;
    if (str) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(str, &size);
        if (utf8)
            text.assign(utf8, size_t(size));
        Py_DECREF(str);
    }
    PyErr_Clear();
    return text;
}

} // namespace

PythonState::PythonState()
{
    std::memset(m_lastError, 0, sizeof m_lastError);
}

PythonState::~PythonState()
{
    ClearCacheScript();
}

bool PythonState::InitPythonEnv(std::string home)
{
    for (size_t i = 0; i < sizeof kKeptSignals / sizeof kKeptSignals[0]; ++i)
        sigaction(kKeptSignals[i], nullptr, &g_keptActions[i]);
    m_handlersSaved = true;

    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&preconfig);

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.write_bytecode = 0;
    config.install_signal_handlers = 0;
    if (!PyStatus_Exception(status) && !home.empty()) {
        const std::wstring wide = QString::fromUtf8(home.data(), int(home.size())).toStdWString();
        status = PyConfig_SetString(&config, &config.home, wide.c_str());
    }
    // An interpreter that fails half way through its start cannot be started again in this
    // process: without its standard library beneath home it is not started at all.
    const bool hasLibrary = home.empty()
        || QFileInfo::exists(QString::fromUtf8(home.data(), int(home.size()))
                             + QStringLiteral("/lib/python%1.%2/encodings/__init__.py").arg(PY_MAJOR_VERSION).arg(PY_MINOR_VERSION));
    if (!hasLibrary) {
        PyConfig_Clear(&config);
        SetLastError("Py_Initialize failed");
        ReleasePythonEnv();
        return false;
    }
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);

    if (PyStatus_Exception(status) || !Py_IsInitialized()) {
        SetLastError("Py_Initialize failed");
        ReleasePythonEnv();
        return false;
    }
    if (!home.empty())
        logModulePath();
    runStatements("import os");
    runStatements("import sys");
    runStatements("print(sys.path)");
    armInterrupt();
    return true;
}

void PythonState::logModulePath()
{
    PyObject* sys = PyImport_ImportModule("sys");
    PyObject* path = sys ? PyObject_GetAttrString(sys, "path") : nullptr;
    PyObject* separator = PyUnicode_FromString(":");
    PyObject* joined = path && separator ? PyUnicode_Join(separator, path) : nullptr;
    const char* text = joined ? PyUnicode_AsUTF8(joined) : nullptr;
    g_Logger.DebugLog("python path:%s", text ? text : "");
    Py_XDECREF(joined);
    Py_XDECREF(separator);
    Py_XDECREF(path);
    Py_XDECREF(sys);
    PyErr_Clear();
}

void PythonState::armInterrupt()
{
    // Python's side: the signal raises KeyboardInterrupt once tripped.
    PyObject* module = PyImport_ImportModule("signal");
    PyObject* handler = module ? PyObject_GetAttrString(module, "default_int_handler") : nullptr;
    PyObject* result = handler ? PyObject_CallMethod(module, "signal", "iO", interruptSignal(), handler) : nullptr;
    Py_XDECREF(result);
    Py_XDECREF(handler);
    Py_XDECREF(module);
    if (!result) {
        PyErr_Clear();
        return;
    }
    // The process's side: our handler, without SA_RESTART, so that a sleep or a blocking
    // read returns and Python checks its signals.
    struct sigaction action = {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    sigaction(interruptSignal(), &action, nullptr);
    setSignalBlocked(false);

    std::lock_guard<std::mutex> lock(g_interruptMutex);
    g_runner = pthread_self();
    g_armed = true;
}

void PythonState::disarmInterrupt()
{
    {
        std::lock_guard<std::mutex> lock(g_interruptMutex);
        if (!g_armed)
            return;
        g_armed = false;
    }
    // A signal sent just before disarming stays pending on this thread and dies with it;
    // finalisation resets its disposition to the default, which would end the process.
    setSignalBlocked(true);
}

int PythonState::Terminate()
{
    std::lock_guard<std::mutex> lock(g_interruptMutex);
    if (!g_armed)
        return -1;
    return pthread_kill(g_runner, interruptSignal()) == 0 ? 0 : -1;
}

PythonState::DeferInterrupt::DeferInterrupt()
{
    ++g_deferDepth;
}

PythonState::DeferInterrupt::~DeferInterrupt()
{
    --g_deferDepth;
}

void PythonState::AddScriptPath(const char* folder)
{
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* sys = PyImport_ImportModule("sys");
    if (!sys) {
        PythonException();
    } else {
        PyObject* path = PyObject_GetAttrString(sys, "path");
        PyObject* item = PyUnicode_DecodeUTF8(folder, Py_ssize_t(std::strlen(folder)), "surrogateescape");
        if (!path || !item || !PyList_Check(path) || PyList_Append(path, item) != 0)
            PythonException();
        Py_XDECREF(item);
        Py_XDECREF(path);
        Py_DECREF(sys);
    }
    PyGILState_Release(gil);
}

bool PythonState::LoadPythonObject(const char* name, bool reload)
{
    PyObject* cached = GetPythonObject(name);
    PyGILState_STATE gil = PyGILState_Ensure();
    if (cached && reload) {
        PyObject* module = PyImport_ReloadModule(cached);
        if (!module) {
            PythonException();
            PyGILState_Release(gil);
            return false;
        }
        // The same module object as the cached one.
        Py_DECREF(module);
        PyGILState_Release(gil);
        return true;
    }
    PyObject* module = PyImport_ImportModule(name);
    if (!module) {
        PythonException();
        PyGILState_Release(gil);
        return false;
    }
    PyGILState_Release(gil);
    // The reference stays with the cache until finalisation.
    if (!m_scriptCache.emplace(name, module).second)
        Py_DECREF(module);
    return true;
}

PyObject* PythonState::GetPythonObject(const char* name)
{
    auto it = m_scriptCache.find(name);
    return it == m_scriptCache.end() ? nullptr : it->second;
}

const char* PythonState::GetLastError()
{
    return m_lastError;
}

void PythonState::SetLastError(const char* text)
{
    if (!text)
        return;
    std::strncpy(m_lastError, text, kMaxError - 1);
    m_lastError[kMaxError - 1] = '\0';
}

void PythonState::PythonException()
{
    if (!PyErr_Occurred())
        return;
    // PyErr_Print would end the process on SystemExit.
    if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
        PyObject* type = nullptr;
        PyObject* value = nullptr;
        PyObject* traceback = nullptr;
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
        PyObject* code = value ? PyObject_GetAttrString(value, "code") : nullptr;
        PyErr_Clear();
        const bool quiet = !code || code == Py_None || (PyLong_Check(code) && PyLong_AsLong(code) == 0);
        PyErr_Clear();
        if (!quiet)
            SetLastError(("SystemExit: " + objectText(code)).c_str());
        Py_XDECREF(code);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return;
    }
    PyErr_Print();

    std::string text;
    PyObject* sys = PyImport_ImportModule("sys");
    PyObject* dict = sys ? PyModule_GetDict(sys) : nullptr;
    PyObject* stream = dict ? PyDict_GetItemString(dict, "stderr") : nullptr;
    PyObject* getvalue = stream ? PyObject_GetAttrString(stream, "getvalue") : nullptr;
    if (!sys) {
        text = "can't find module 'sys'";
    } else if (!dict) {
        text = "get sys 'dict' error";
    } else if (!stream) {
        text = "get sys 'stderr' error";
    } else if (!getvalue || !PyCallable_Check(getvalue)) {
        text = "can't find function 'getvalue'";
    } else {
        PyObject* result = PyObject_CallNoArgs(getvalue);
        if (!result || !PyUnicode_Check(result)) {
            text = "sys.stderr.getvalue() return error";
        } else {
            Py_ssize_t size = 0;
            const char* utf8 = PyUnicode_AsUTF8AndSize(result, &size);
            if (!utf8)
                text = "sys.stderr.getvalue() return null";
            else
                text.assign(utf8, size_t(size));
        }
        Py_XDECREF(result);
    }
    Py_XDECREF(getvalue);
    Py_XDECREF(sys);
    PyErr_Clear();
    if (!text.empty())
        SetLastError(text.c_str());
}

void PythonState::ReleasePythonEnv()
{
    if (Py_IsInitialized()) {
        PyGILState_Ensure();
        disarmInterrupt();
        m_scriptCache.clear();
        if (Py_FinalizeEx() < 0)
            SetLastError("Py_Finalize failed");
    }
    if (m_handlersSaved) {
        for (size_t i = 0; i < sizeof kKeptSignals / sizeof kKeptSignals[0]; ++i)
            sigaction(kKeptSignals[i], &g_keptActions[i], nullptr);
        m_handlersSaved = false;
    }
}

void PythonState::ClearCacheScript()
{
    m_scriptCache.clear();
}

bool PythonState::runStatements(const char* source)
{
    // PyRun_SimpleString would end the process on SystemExit.
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
    PyObject* result = globals ? PyRun_String(source, Py_file_input, globals, globals) : nullptr;
    if (!result) {
        PythonException();
        return false;
    }
    Py_DECREF(result);
    return true;
}

bool PythonState::RunPythonString(const char* source)
{
    PyGILState_STATE gil = PyGILState_Ensure();
    const bool ok = runStatements(source);
    PyGILState_Release(gil);
    return ok;
}

bool PythonState::RunPythonObject(const char* module, const char* function)
{
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* object = GetPythonObject(module);
    PyObject* dict = object ? PyModule_GetDict(object) : nullptr;
    PyObject* callable = dict ? PyDict_GetItemString(dict, function) : nullptr;
    if (!object || !dict || !callable || !PyCallable_Check(callable)) {
        std::string text;
        if (!object)
            text = std::string("module '") + module + "' is not loaded";
        else if (!dict)
            text = std::string("module '") + module + "' has no dictionary";
        else
            text = std::string("can't find function '") + function + "' in '" + module + "'";
        SetLastError(text.c_str());
        PythonException();
        PyGILState_Release(gil);
        return false;
    }
    PyObject* result = PyObject_CallNoArgs(callable);
    if (!result) {
        PythonException();
        PyGILState_Release(gil);
        return false;
    }
    Py_DECREF(result);
    PyGILState_Release(gil);
    return true;
}
