#pragma once

#include <functional>

class QMainWindow;

// Test hook: called once the main window is shown, before the event loop runs.
using StudioShownHook = std::function<void(QMainWindow*)>;

// The whole program run: start-up, event loop, shutdown and the restart on exit code 2020.
// Returns the process exit status.
int runStudio(int argc, char** argv, const StudioShownHook& onShown = {});

// Exit code of the event loop that asks for a fresh copy of the program.
constexpr int kRestartExitCode = 2020;
// The fresh copy's only argument, given when the window it replaces was maximised.
constexpr const char* kRestartMaximised = "--maximised";
