#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "c2pythonwrap.h"

#include "c2pythoninterface.h"
#include "dof6.h"
#include "globaldata.h"
#include "pythonstate.h"

#include <QCoreApplication>

#include <cstring>

namespace C2PythonWrap {

PyObject* GCode(PyObject*, PyObject* args)
{
    const char* text = nullptr;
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
        Py_BEGIN_ALLOW_THREADS
        sent = C2PythonInterface::Instance()->SendCommand(text);
        Py_END_ALLOW_THREADS
    }
    if (!sent)
        return nullptr; // the interpreter raises SystemError, which ends the script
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
        if (std::strcmp(entry->name, "BlocklyCallBack") == 0)
            return entry->initfunc == initPythonWrap;
    }
    return PyImport_AppendInittab("BlocklyCallBack", initPythonWrap) == 0;
}

} // namespace C2PythonWrap

PyObject* initPythonWrap()
{
    return PyModule_Create2(&C2PythonWrap::g_module, 1013);
}
