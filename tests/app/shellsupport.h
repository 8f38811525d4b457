#pragma once

// Helpers for the main window's suites: the shipped run-time folder as the suite's res/,
// the arm model fed from received lines, and modal dialogs answered from a timer.

#include "config.h"
#include "globaldata.h"
#include "linktypes.h"
#include "qarm.h"
#include "qserial.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace shellsupport {

// Copies the shipped run-time folder into the suite's res/, loads its settings and its
// machine list.
inline void layOutRuntime()
{
    testsupport::prepareDataDir();
    const QString src = QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res");
    const QString dst = testsupport::appDir() + QStringLiteral("/res");
    QDir(dst).removeRecursively();
    const auto copyTree = [&](const QString& from, const QString& to) {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    };
    copyTree(src, dst);
    // The Blockly library the build lays beside the pages, so that a shown Blockly page starts
    // instead of raising its load-failure box at a moment no test expects.
    for (const char* page : {"blockly", "blockly_zh_cn"})
        copyTree(QStringLiteral(DRAVIK_APP_DIR "/res/") + QLatin1String(page), dst + QLatin1Char('/') + QLatin1String(page));
    g_Config.load();
    g_GlobalData.LoadMachineConfig(globalData::GetResFile(QStringLiteral("config_m.xml")));
}

// Runs action; a modal dialog it opens is handed to answer (which must close it). Returns
// the class name of the dialog, or an empty string when none opened.
// expectMs: how long to wait after the action for a box that opens later (a key that a web
// view hands back arrives through its page, after the action has returned).
inline QString withModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer,
                         int expectMs = 0)
{
    QString seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer.stop();
        seen = QString::fromLatin1(modal->metaObject()->className());
        answer(modal);
    });
    timer.start();
    action();
    if (expectMs > 0)
        QTest::qWaitFor([&] { return !seen.isEmpty(); }, expectMs);
    // A dialog that opens later than that is not one of its own.
    timer.stop();
    return seen;
}

inline void rejectModal(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// Answers a non-native file dialog with path. selectFile leaves the name field alone while it
// has the focus, so the name is typed there.
inline void chooseFile(QWidget* modal, const QString& path)
{
    auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QVERIFY(QMetaObject::invokeMethod(modal, "accept"));
}

// Waits up to ms for done() to hold, serving events; done may read files.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace shellsupport
