#pragma once

// Shared set-up of the panel suites: the shipped res/ copied into the suite's application
// folder, the settings and the Pelkorn machine loaded, and the simulator on a pty.
#include "armsimprocess.h"
#include "config.h"
#include "globaldata.h"
#include "linktypes.h"
#include "qarm6.h"
#include "qserial.h"
#include "testsupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace panelfixture {

inline bool copyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFile::copy(src, dst))
            return false;
    }
    return true;
}

// res/ beside the suite, the settings and the machine list loaded, Pelkorn current.
inline bool loadShippedRes()
{
    testsupport::prepareDataDir();
    if (!copyTree(QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"), testsupport::appDir() + "/res"))
        return false;
    if (!g_Config.load())
        return false;
    g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
    g_GlobalData.m_curMachineName = QStringLiteral("Pelkorn");
    return g_GlobalData.GetCurMachine() != nullptr;
}

inline QArm6* arm()
{
    return dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine());
}

// The Chinese translation as start-up installs it.
class Chinese
{
public:
    bool install()
    {
        return m_translator.load(QStringLiteral(":/res/translator/tool_zh_cn.qm"))
               && QCoreApplication::installTranslator(&m_translator);
    }
    ~Chinese() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// Answers the next modal box (or dialog) from a timer: calls act with it, once.
inline void onNextModal(std::function<void(QWidget*)> act, int tries = 300)
{
    QTimer::singleShot(10, [act, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (w)
            act(w);
        else if (tries > 0)
            onNextModal(act, tries - 1);
    });
}

// The simulator with the link open through g_QSerial.
class Sim
{
public:
    bool start(const QStringList& extra = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_sim = std::make_unique<ArmSimProcess>(m_dir.get());
        if (!m_sim->start(extra))
            return false;
        g_Config.m_serialPort = m_sim->link();
        return g_QSerial.Open(m_sim->link(), 115200);
    }
    ~Sim()
    {
        g_QSerial.Close();
        m_sim.reset();
    }
    ArmSimProcess* operator->() { return m_sim.get(); }
    // Received command lines from index from on.
    QStringList receivedSince(int from) const { return m_sim->received().mid(from); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ArmSimProcess> m_sim;
};

} // namespace panelfixture
