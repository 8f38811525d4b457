#pragma once

// The one interpreter of the process serves one script run at a time: a runner holds
// this guard from before it registers its built-in module until after finalisation.
// Any thread.
class PythonRunGuard
{
public:
    // Takes the interpreter; owns() is false when another run holds it.
    PythonRunGuard();
    ~PythonRunGuard();
    PythonRunGuard(const PythonRunGuard&) = delete;
    PythonRunGuard& operator=(const PythonRunGuard&) = delete;

    bool owns() const { return m_owns; }
    // Whether some run holds the interpreter now.
    static bool busy();

private:
    bool m_owns = false;
};
