#pragma once

// Shared by the teach suites: the Pelkorn machine in the suite's application folder, and
// closing the page's information boxes.
#include "config.h"
#include "globaldata.h"
#include "testsupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace teach {

// The project's machine files under <suite>/res, the machine current, the query "?".
inline bool prepareMachine()
{
    using namespace testsupport;
    prepareDataDir();
    const QString src = QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res/");
    if (!writeFile(resFile("config_m.xml"), readFile(src + "config_m.xml")))
        return false;
    for (const char* name : {"Pelkorn/Base.xml", "Pelkorn/Cartesian.xml"}) {
        if (!writeFile(resFile(name), readFile(src + name)))
            return false;
    }
    g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
    g_GlobalData.m_curMachineName = QStringLiteral("Pelkorn");
    g_Config.m_gcodeQuery = QStringLiteral("?");
    g_Config.m_language = QStringLiteral("English");
    return g_GlobalData.GetCurMachine() != nullptr;
}

// Records the texts of the message boxes that open from now on and closes each with OK.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->close();
            }
        });
        m_timer.start(20);
    }
    QStringList texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

// Answers the next message box with button, keeping its text and its buttons' texts.
inline void answerNext(QMessageBox::StandardButton button, QString* text = nullptr, QStringList* buttons = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, text, buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        if (text)
            *text = box->informativeText().isEmpty() ? box->text() : box->text() + "\n" + box->informativeText();
        if (buttons) {
            for (QAbstractButton* b : box->buttons())
                *buttons << b->text();
        }
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
    timer->start(20);
}

// Fills the next file dialog with path and accepts it.
inline void acceptFileDialog(const QString& path)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(20);
}

} // namespace teach
