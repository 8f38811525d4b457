#pragma once

#include "linktypes.h"

#include <QObject>
#include <QString>

#include <atomic>

// The command pacing bridge between Blockly scripts and the arm. One instance. This build
// holds what the script window needs of it: the shared call state and pause flag, which
// STOP, a forced end and the pause request write, and the log signal.
class C2PythonInterface : public QObject
{
    Q_OBJECT
public:
    static C2PythonInterface* Instance();

    std::atomic<int> m_callState{CallReady};
    std::atomic<bool> m_pause{false};

    static C2PythonInterface m_kC2PythonInterface;

signals:
    void sigLogInfo(QString text);
};
