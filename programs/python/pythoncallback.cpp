#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "pythoncallback.h"

#include "pythonstate.h"
#include "qserial.h"
#include "replywords.h"
#include "xpythonmessage.h"

#include <QCoreApplication>
#include <QStringList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstring>

std::atomic<int> pythonLinkState{LinkReady};

namespace {

QMutex g_waitMutex;
QWaitCondition g_stateChanged;
std::atomic<bool> g_waiting{false};
// PythonCallBack.ArmError of the running interpreter (the module holds it).
PyObject* g_armError = nullptr;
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

QString text(const char* source)
{
    return QCoreApplication::translate("PythonCallBack", source);
}

// Ends the script: KeyboardInterrupt for a stop, ArmError for a lost link.
PyObject* raiseEnd(int state)
{
    if (state == LinkStopRequested)
        PyErr_SetString(PyExc_KeyboardInterrupt,
                        text(QT_TRANSLATE_NOOP("PythonCallBack", "Stopped by the user.")).toUtf8().constData());
    else
        PyErr_SetString(g_armError ? g_armError : PyExc_RuntimeError,
                        text(QT_TRANSLATE_NOOP("PythonCallBack", "The link to the arm was lost.")).toUtf8().constData());
    return nullptr;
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
        if (state == LinkStopRequested || state == LinkFailed)
            return raiseEnd(state);
        g_awaitsStatus = isStatusQuery(command);
        if (pythonLinkState.compare_exchange_strong(state, LinkAwaitingOk))
            break;
    }
    bool written = false;
    Py_BEGIN_ALLOW_THREADS
    written = g_QSerial.sendCommand(command);
    Py_END_ALLOW_THREADS
    if (!written) {
        changePythonLinkState(LinkAwaitingOk, LinkFailed);
        return raiseEnd(pythonLinkState.load());
    }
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
    PyObject* module = PyModule_Create2(&g_module, 1013);
    if (!module)
        return nullptr;
    PyObject* armError = PyErr_NewException("PythonCallBack.ArmError", PyExc_RuntimeError, nullptr);
    if (!armError || PyModule_AddObject(module, "ArmError", armError) != 0) {
        Py_XDECREF(armError);
        Py_DECREF(module);
        return nullptr;
    }
    g_armError = armError; // borrowed: the module keeps it until the interpreter ends
    return module;
}

QString pythonCallBackEnd(const QString& error)
{
    QString last;
    const QStringList lines = error.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend() && last.isEmpty(); ++it)
        last = it->trimmed();
    static const QString armError = QStringLiteral("PythonCallBack.ArmError: ");
    if (last.startsWith(armError))
        return last.mid(armError.size());
    const bool interrupted = last == QLatin1String("KeyboardInterrupt") || last.startsWith(QLatin1String("KeyboardInterrupt:"));
    if (interrupted && pythonLinkState.load() == LinkStopRequested)
        return text(QT_TRANSLATE_NOOP("PythonCallBack", "Stopped by the user."));
    return QString();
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
