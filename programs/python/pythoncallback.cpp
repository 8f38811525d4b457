#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "pythoncallback.h"

#include "pythonstate.h"
#include "qserial.h"
#include "replywords.h"
#include "xpythonmessage.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstring>

std::atomic<int> pythonLinkState{LinkReady};

namespace {

QMutex g_waitMutex;
QWaitCondition g_stateChanged;
std::atomic<bool> g_waiting{false};
std::atomic<bool> g_awaitsStatus{false};

// A poll period bounds each wait, so the script thread still processes its events.
constexpr unsigned long kPollMs = 10;

void wake()
{
    QMutexLocker lock(&g_waitMutex);
    g_stateChanged.wakeAll();
}

// Waits while the previous command has no reply yet.
void waitForReply()
{
    g_waiting = true;
    while (pythonLinkState.load() == LinkAwaitingOk) {
        QCoreApplication::processEvents();
        QMutexLocker lock(&g_waitMutex);
        if (pythonLinkState.load() == LinkAwaitingOk)
            g_stateChanged.wait(&g_waitMutex, kPollMs);
    }
    g_waiting = false;
}

PyObject* sendMessage(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    const QString command = QString::fromUtf8(text);
    {
        // The wait ends on a stop request itself; an interrupt would only race it.
        PythonState::DeferInterrupt defer;
        Py_BEGIN_ALLOW_THREADS
        waitForReply();
        Py_END_ALLOW_THREADS
    }
    // Awaiting before the write, so that an "ok" that comes while it is written counts.
    for (;;) {
        int state = pythonLinkState.load();
        if (state == LinkStopRequested)
            return nullptr; // the interpreter raises SystemError, which ends the script
        g_awaitsStatus = isStatusQuery(command);
        if (pythonLinkState.compare_exchange_strong(state, LinkAwaitingOk))
            break;
    }
    bool written = false;
    Py_BEGIN_ALLOW_THREADS
    written = g_QSerial.sendCommand(command);
    Py_END_ALLOW_THREADS
    if (!written)
        changePythonLinkState(LinkAwaitingOk, LinkFailed);
    return PyLong_FromLong(0);
}

PyObject* receiveMessage(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    // A script printing in a tight loop waits for the page instead of filling memory.
    if (g_message.backlog() >= XPythonMessage::kMaxBacklog) {
        Py_BEGIN_ALLOW_THREADS
        while (g_message.backlog() >= XPythonMessage::kMaxBacklog && pythonLinkState.load() != LinkStopRequested)
            QThread::msleep(1);
        Py_END_ALLOW_THREADS
    }
    g_message.post(QString::fromUtf8(text));
    return PyLong_FromLong(0);
}

PyMethodDef g_methods[] = {
    {"sendMessage", sendMessage, METH_VARARGS, "sendMessage"},
    {"receiveMessage", receiveMessage, METH_VARARGS, "receiveMessage"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_module = {PyModuleDef_HEAD_INIT, "PythonCallBack", nullptr, -1, g_methods,
                        nullptr, nullptr, nullptr, nullptr};

} // namespace

void setPythonLinkState(int state)
{
    pythonLinkState = state;
    wake();
}

bool changePythonLinkState(int from, int to)
{
    if (!pythonLinkState.compare_exchange_strong(from, to))
        return false;
    wake();
    return true;
}

bool pythonLinkWaiting()
{
    return g_waiting.load();
}

bool pythonLinkAwaitsStatus()
{
    return g_awaitsStatus.load();
}

PyObject* PyInit_PythonCallBack()
{
    return PyModule_Create2(&g_module, 1013);
}

bool registerPythonCallBack()
{
    // The table keeps its entries for the process; adding the name again would only grow it.
    for (const _inittab* entry = PyImport_Inittab; entry && entry->name; ++entry) {
        if (std::strcmp(entry->name, "PythonCallBack") == 0)
            return entry->initfunc == PyInit_PythonCallBack;
    }
    return PyImport_AppendInittab("PythonCallBack", PyInit_PythonCallBack) == 0;
}
