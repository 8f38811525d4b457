/*
 * Keeps one holder and its name behind one mutex, so that claim tests and takes the arm in a
 * single step.
 */
#include "armrun.h"

#include <QMutex>

namespace {
QMutex g_mutex;
armrun::Kind g_holder = armrun::None;
QString g_name;
} // namespace

namespace armrun {

bool claim(Kind kind, const QString& name)
{
    QMutexLocker lock(&g_mutex);
    if (g_holder != None && g_holder != kind)
        return false;
    g_holder = kind;
    // A repeated claim by the holding kind gets here too and replaces the name.
    g_name = name;
    return true;
}

void release(Kind kind)
{
    QMutexLocker lock(&g_mutex);
    if (g_holder != kind)
        return;
    g_holder = None;
    g_name.clear();
}

Kind holder()
{
    QMutexLocker lock(&g_mutex);
    return g_holder;
}

QString holderName()
{
    QMutexLocker lock(&g_mutex);
    return g_name;
}

} // namespace armrun
