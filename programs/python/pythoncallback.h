#pragma once

#include <QString>

#include <atomic>

typedef struct _object PyObject;

// Wait state of a Python-page script's commands, shared by the script thread (sendMessage)
// and the GUI thread (the page). Left only by the next Run once a stop was requested.
//   LinkReady -> LinkAwaitingOk (line written) -> LinkReady (a received line with "ok")
//   LinkAwaitingOk -> LinkFailed (write failed, link closed); any -> LinkStopRequested
// LinkFailed and LinkStopRequested end the script at its current or next command.
enum PythonLinkState {
    LinkReady = 0,
    LinkAwaitingOk = 1,
    LinkFailed = 2,
    LinkStopRequested = 3,
};

extern std::atomic<int> pythonLinkState;

// Stores state and wakes a script waiting for its reply. Any thread.
void setPythonLinkState(int state);
// Changes from to to when it is from; wakes the waiting script on a change. Any thread.
bool changePythonLinkState(int from, int to);
// Whether the script thread waits inside sendMessage now.
bool pythonLinkWaiting();
// Whether the command awaiting its reply is the status query, which its report releases.
bool pythonLinkAwaitsStatus();

// Init function of the built-in module PythonCallBack: sendMessage(command) sends one
// controller command after the previous one was answered, receiveMessage(text) shows a
// text on the Python page. sendMessage ends the script on a stop request with
// KeyboardInterrupt and on a lost link with PythonCallBack.ArmError (a RuntimeError).
PyObject* PyInit_PythonCallBack();

// The one line that tells why a script ended, for a script's error text (its traceback)
// that ends in the stop or a lost link; empty for any other error.
QString pythonCallBackEnd(const QString& error);

// Registers PythonCallBack as a built-in module, once per process; before the interpreter
// starts.
bool registerPythonCallBack();
