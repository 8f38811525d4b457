/*
 * Claims one process-wide flag by atomic compare-and-swap; only the guard that set it clears it.
 */
#include "pythonrunguard.h"

#include <atomic>

namespace {
std::atomic<bool> g_taken{false};
}

PythonRunGuard::PythonRunGuard()
{
    bool expected = false;
    m_owns = g_taken.compare_exchange_strong(expected, true);
}

PythonRunGuard::~PythonRunGuard()
{
    if (m_owns)
        g_taken = false;
}

bool PythonRunGuard::busy()
{
    return g_taken.load();
}
