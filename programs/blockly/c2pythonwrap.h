#pragma once

#include <QString>

typedef struct _object PyObject;

// The built-in module BlocklyCallBack of Blockly runs, in front of C2PythonInterface:
//   sendMessage(command)  one paced controller command; when the bridge refuses it ends
//                         the script: KeyboardInterrupt for a stop, BlocklyCallBack.ArmError
//                         (a RuntimeError) for a lost link or an error reply, RuntimeError
//                         for commands called too fast
//   DOF6(x, y, z, a, b, c) the six joint values of the current machine for a pose
//   Log(text)             a text for the script window's log
// Called on the script thread with the interpreter lock held.
namespace C2PythonWrap {

PyObject* GCode(PyObject* self, PyObject* args);
PyObject* DOF6(PyObject* self, PyObject* args);
PyObject* Log(PyObject* self, PyObject* args);

// The one line that tells why a script ended, for a script's error text (its traceback)
// that ends in the stop or an ArmError; empty for any other error.
QString endLine(const QString& error);

// Registers BlocklyCallBack as a built-in module, once per process; before the
// interpreter starts.
bool registerModule();

} // namespace C2PythonWrap

// Init function of BlocklyCallBack.
PyObject* initPythonWrap();
