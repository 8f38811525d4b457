/*
 * Gives scripts the module BlocklyCallBack and turns the bridge's refusals into Python exceptions.
 * GCode hands a command to SendCommand and, when it is refused, raiseRefused picks the exception
 * from the bridge's state and reason. After the script has ended, endLine reads the traceback text
 * and reduces those exceptions to one line. registerModule has to come before the interpreter
 * starts; initPythonWrap then runs on import and creates ArmError.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "c2pythonwrap.h"

#include "c2pythoninterface.h"
#include "dof6.h"
#include "globaldata.h"
#include "pythonstate.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstring>

namespace C2PythonWrap {

namespace {

// BlocklyCallBack.ArmError of the running interpreter (the module holds it).
PyObject* g_armError = nullptr;

QString text(const char* source)
{
    return QCoreApplication::translate("BlocklyCallBack", source);
}

// Ends the script after the bridge refused a command.
PyObject* raiseRefused()
{
    C2PythonInterface* bridge = C2PythonInterface::Instance();
    PyObject* type = g_armError ? g_armError : PyExc_RuntimeError;
    QString message;
    // GCode passes no null text, so a refusal without CallFailed can only come from the rate
    // limit. That is the script's own doing, hence a plain RuntimeError instead of ArmError.
    if (bridge->m_callState.load() != CallFailed) {
        type = PyExc_RuntimeError;
        message = text(QT_TRANSLATE_NOOP("BlocklyCallBack", "Commands are called too fast; the script was ended."));
    } else if (bridge->m_failReason.load() == C2PythonInterface::FailStopped) {
        type = PyExc_KeyboardInterrupt;
        message = text(QT_TRANSLATE_NOOP("BlocklyCallBack", "Stopped by the user."));
    } else if (bridge->m_failReason.load() == C2PythonInterface::FailErrorReply) {
        message = text(QT_TRANSLATE_NOOP("BlocklyCallBack", "The arm answered with an error: %1"))
                      .arg(bridge->errorReply());
    } else {
        message = text(QT_TRANSLATE_NOOP("BlocklyCallBack", "The link to the arm was lost."));
    }
    // Python makes its own string from the message, so the temporary UTF-8 buffer may go. The null
    // return tells the interpreter that an exception is set.
    PyErr_SetString(type, message.toUtf8().constData());
    return nullptr;
}

} // namespace

QString endLine(const QString& error)
{
    QString last;
    const QStringList lines = error.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The exception stands on the last line that is not blank, so the search runs backwards. A
    // traceback ending in "BlocklyCallBack.ArmError: The link to the arm was lost." yields just
    // the sentence after the prefix.
    for (auto it = lines.crbegin(); it != lines.crend() && last.isEmpty(); ++it)
        last = it->trimmed();
    static const QString armError = QStringLiteral("BlocklyCallBack.ArmError: ");
    if (last.startsWith(armError))
        return last.mid(armError.size());
    const bool interrupted = last == QLatin1String("KeyboardInterrupt") || last.startsWith(QLatin1String("KeyboardInterrupt:"));
    // A KeyboardInterrupt counts as a stop only if the bridge recorded one; a script that raises
    // it by itself keeps its traceback.
    if (interrupted && C2PythonInterface::Instance()->m_failReason.load() == C2PythonInterface::FailStopped)
        return text(QT_TRANSLATE_NOOP("BlocklyCallBack", "Stopped by the user."));
    return QString();
}

PyObject* GCode(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    // The text belongs to the argument object, which the caller holds during the call, so it stays
    // valid while the interpreter lock is released below.
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    // The link drops an empty line silently, so its "ok" would never come.
    if (!*text) {
        PyErr_SetString(PyExc_ValueError,
                        QCoreApplication::translate("C2PythonInterface", "sendMessage: empty command").toUtf8().constData());
        return nullptr;
    }
    bool sent = false;
    {
        // The wait ends on the bridge's failed state itself; an interrupt would only race it.
        PythonState::DeferInterrupt defer;
        // SendCommand may block until the arm answers or a pause ends, so the lock is released for
        // other Python threads. No Python call may stand between the two macros; they also open
        // and close a block, which is why sent is declared outside.
        Py_BEGIN_ALLOW_THREADS
        sent = C2PythonInterface::Instance()->SendCommand(text);
        Py_END_ALLOW_THREADS
    }
    if (!sent)
        return raiseRefused();
    return PyLong_FromLong(0);
}

PyObject* DOF6(PyObject*, PyObject* args)
{
    double v[6];
    if (!PyArg_ParseTuple(args, "dddddd", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
        return nullptr;
    Dof6::Dof6 solver;
    solver.InverseInit(g_GlobalData.GetCurMachine());
    const std::vector<double> r = solver.Inverse(v[0], v[1], v[2], v[3], v[4], v[5]);
    double out[6] = {0, 0, 0, 0, 0, 0};
    // A solver result with fewer than six values leaves the rest at 0, and further values are
    // ignored; the script always gets a tuple of six.
    for (size_t i = 0; i < 6 && i < r.size(); ++i)
        out[i] = r[i];
    return Py_BuildValue("dddddd", out[0], out[1], out[2], out[3], out[4], out[5]);
}

PyObject* Log(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text))
        return nullptr;
    C2PythonInterface::Instance()->Log(text);
    return PyLong_FromLong(0);
}

namespace {

// The entry of nulls ends the table; Python reads up to it, so new functions go before it.
PyMethodDef WrapMethods[] = {
    {"sendMessage", GCode, METH_VARARGS, "GCode"},
    {"DOF6", DOF6, METH_VARARGS, "DOF6"},
    {"Log", Log, METH_VARARGS, "Log"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_module = {PyModuleDef_HEAD_INIT, "BlocklyCallBack", "", -1, WrapMethods,
                        nullptr, nullptr, nullptr, nullptr};

} // namespace

bool registerModule()
{
    // The table keeps its entries for the process; adding the name again would only grow it.
    for (const _inittab* entry = PyImport_Inittab; entry && entry->name; ++entry) {
        // Finding our own entry counts as success, which lets every run call this. The same name
        // with another init function is a failure.
        if (std::strcmp(entry->name, "BlocklyCallBack") == 0)
            return entry->initfunc == initPythonWrap;
    }
    return PyImport_AppendInittab("BlocklyCallBack", initPythonWrap) == 0;
}

} // namespace C2PythonWrap

PyObject* initPythonWrap()
{
    PyObject* module = PyModule_Create2(&C2PythonWrap::g_module, 1013);
    if (!module)
        return nullptr;
    PyObject* armError = PyErr_NewException("BlocklyCallBack.ArmError", PyExc_RuntimeError, nullptr);
    // PyModule_AddObject takes over the reference only on success, so on failure it must be
    // released here. Py_XDECREF also covers the case that the exception was not created.
    if (!armError || PyModule_AddObject(module, "ArmError", armError) != 0) {
        Py_XDECREF(armError);
        Py_DECREF(module);
        return nullptr;
    }
    C2PythonWrap::g_armError = armError; // borrowed: the module keeps it until the interpreter ends
    return module;
}
