/*
 * Hands out one static object, which callers must not delete.
 */
#include "c2pythoninterface.h"

C2PythonInterface C2PythonInterface::m_kC2PythonInterface;

C2PythonInterface* C2PythonInterface::Instance()
{
    return &m_kC2PythonInterface;
}
