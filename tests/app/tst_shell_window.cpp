// The main window without a serial line: page switching, navigation visibility, shortcuts,
// the title bar, closing, the title in both languages, the About box and the home page.
#include "aboutdialog.h"
#include "blocklywindow.h"
#include "drawingpanel.h"
#include "engineermode.h"
#include "mainwindow.h"
#include "pythonprogram.h"
#include "settingsdialog.h"
#include "shellsupport.h"
#include "wnd_introduce.h"
#include "wndteach.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

using namespace shellsupport;
using namespace testsupport;

namespace {

// Object names of the page buttons. disabledNavButtons() looks each one up and dereferences the
// result unchecked, so a button renamed in the window must be renamed here too. Its result follows
// the order of this list.
const QStringList kNavButtons{"buttonHome", "buttonDebug", "buttonDraw", "buttonTeach", "buttonBlockly", "buttonPython"};

// The pages that are visible, by class name.
QStringList visiblePages(MainWindow& window)
{
    // Only direct children of the content widget count as pages, so the widgets inside a page are
    // left out. isVisible() is also false while the window itself is hidden, so callers show the
    // window first.
    QStringList shown;
    for (QWidget* page : window.findChild<QWidget*>("ContentWidget")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (page->isVisible())
            shown << page->metaObject()->className();
    return shown;
}

QStringList disabledNavButtons(MainWindow& window)
{
    // The button of the page on show is the one that is disabled, so a correct window gives a list
    // of one name. isEnabled() does not depend on visibility, so the hidden home button is checked
    // as well.
    QStringList disabled;
    for (const QString& name : kNavButtons)
        if (!window.findChild<QWidget*>(name)->isEnabled())
            disabled << name;
    return disabled;
}

// A mouse event at a fixed point of the screen, as the cursor gives it while the window moves.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& screen, Qt::MouseButtons buttons)
{
    // The local position is worked out anew for every event, because the same screen point lies
    // elsewhere in a widget once its window has moved. sendEvent() delivers at once, so callers
    // can compare the window's position right after the call.
    const QPoint local = target->mapFromGlobal(screen);
    QMouseEvent event(type, local, target->window()->mapFromGlobal(screen), screen, Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Nearly every test builds its own window or dialog on the stack, but g_Config and g_GlobalData
// are shared by all of them. A test that changes these globals relies on init(), or on its own
// last lines, to put them back.
class ShellWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's own dialogs are widgets of this process, so the shortcut test can find an open file
        // dialog and compare its class name with "QFileDialog".
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        layOutRuntime();
        // Later tests dereference GetCurMachine() without a check. When this fails, Qt Test runs
        // none of the test functions.
        QVERIFY(!g_GlobalData.m_machines.isEmpty());
    }
    // Runs before every test and every data row. navigationVisibility() switches these flags off
    // in the shared settings, and without the reset the tests after it would build windows with
    // hidden page buttons.
    void init()
    {
        g_Config.m_blocklyEnable = true;
        g_Config.m_pythonEnable = true;
    }

    void startsOnTheConsole()
    {
        // The window has to be shown before its pages are read, since a child of a hidden window
        // never counts as visible.
        MainWindow window;
        window.show();
        QCOMPARE(visiblePages(window), QStringList{"engineermode"});
        QCOMPARE(disabledNavButtons(window), QStringList{"buttonDebug"});
        auto* combo = window.findChild<QComboBox*>("comboBox");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QString("Pelkorn"));
        QCOMPARE(g_GlobalData.m_curMachineName, QString("Pelkorn"));
        // No test in this file opens the serial port, so the button carries the caption of a
        // closed link.
        QCOMPARE(window.findChild<QToolButton*>("btn_connect")->text(), QString("UNNNECTED"));
    }

    void pageButtons_data()
    {
        // The button column holds an object name, the page column the class name that
        // visiblePages() reports. The home button has no row because it stays hidden.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::newRow("COMMOND") << "buttonDebug" << "engineermode";
        QTest::newRow("TEACHING") << "buttonTeach" << "WndTeach";
        QTest::newRow("BLOCKLY") << "buttonBlockly" << "BlocklyWindow";
        QTest::newRow("DRAWING") << "buttonDraw" << "drawingpanel";
        QTest::newRow("PYTHON") << "buttonPython" << "Pythonprogram";
    }
    void pageButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g_GlobalData.GetCurMachine()->SetRunMode(JointMode);
        // From another page, so that every switch hides the page before.
        QTest::mouseClick(window.findChild<QToolButton*>(button == "buttonTeach" ? "buttonDraw" : "buttonTeach"),
                          Qt::LeftButton);
        // The detour may have changed the mode already. In the TEACHING row it goes through the
        // drawing page, which sets cartesian, so the mode is put back here and the check below
        // sees the effect of the second click alone.
        g_GlobalData.GetCurMachine()->SetRunMode(JointMode);
        // A disabled button ignores clicks, and the console's button is disabled in a new window.
        // The COMMOND row therefore works only because another page was opened first.
        QTest::mouseClick(window.findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(visiblePages(window), QStringList{page});
        QCOMPARE(disabledNavButtons(window), QStringList{button});
        // Only the drawing page changes the arm's mode, to cartesian.
        QCOMPARE(g_GlobalData.GetCurMachine()->m_runMode, button == "buttonDraw" ? int(CartesianMode) : int(JointMode));
        // The machine is global and outlives this window, so the cartesian mode of the DRAWING row
        // must not reach the next test.
        g_GlobalData.GetCurMachine()->SetRunMode(JointMode);
    }

    void navigationVisibility_data()
    {
        QTest::addColumn<bool>("blockly");
        QTest::addColumn<bool>("python");
        QTest::newRow("both on") << true << true;
        QTest::newRow("both off") << false << false;
        QTest::newRow("python only") << false << true;
    }
    void navigationVisibility()
    {
        QFETCH(bool, blockly);
        QFETCH(bool, python);
        // The flags are set before the window is constructed, so they are in place whether it
        // reads them while it is built or when it is shown.
        g_Config.m_blocklyEnable = blockly;
        g_Config.m_pythonEnable = python;
        MainWindow window;
        window.show();
        QCOMPARE(window.findChild<QWidget*>("buttonBlockly")->isVisible(), blockly);
        QCOMPARE(window.findChild<QWidget*>("buttonPython")->isVisible(), python);
        // These three do not depend on the two flags: in every row home and help stay hidden and
        // settings stays visible.
        QVERIFY(!window.findChild<QWidget*>("buttonHome")->isVisible());
        QVERIFY(!window.findChild<QWidget*>("buttonHelp")->isVisible());
        QVERIFY(window.findChild<QWidget*>("buttonSetting")->isVisible());
    }

    // The shortcuts answer only Ctrl alone; R replaces the window's own style sheet with the
    // file that is not compiled in, that is with an empty one.
    void shortcuts_data()
    {
        // An empty dialog name means that no modal box may open. Key and modifiers travel as plain
        // int and are cast back in shortcuts().
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("sheetCleared");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "AboutDialog" << false;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "QFileDialog" << false;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << "QFileDialog" << false;
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "SettingsDialog" << false;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << "" << true;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "" << false;
        QTest::newRow("A") << int(Qt::Key_A) << int(Qt::NoModifier) << "" << false;
        // Adds five rows. The key code of a letter equals its upper-case character code, so
        // QChar(key) turns Qt::Key_A into the "A" of "Ctrl+Shift+A".
        for (int key : {Qt::Key_A, Qt::Key_D, Qt::Key_F, Qt::Key_R, Qt::Key_S})
            QTest::newRow(qPrintable(QString("Ctrl+Shift+%1").arg(QChar(key)))) << key << ctrlShift << "" << false;
        QTest::newRow("Ctrl+Alt+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::AltModifier) << "" << false;
    }
    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, dialog);
        QFETCH(bool, sheetCleared);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString sheet = "QLabel { color: red; }";
        // A sheet that is not empty to begin with makes the Ctrl+R reset visible, and shows in the
        // other rows that nothing touched it.
        window.setStyleSheet(sheet);
        // The wait is part of the watched call: it runs the event loop for 50 ms, so a reaction
        // that is queued rather than done inside keyClick() is still caught.
        const QString seen = withModal(
            [&] {
                QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                QTest::qWait(50);
            },
            rejectModal);
        QCOMPARE(seen, dialog);
        QCOMPARE(window.styleSheet(), sheetCleared ? QString() : sheet);
        QVERIFY(window.isVisible());
    }

    // Dragging the bar or one of its labels moves the window; a press on a title button
    // does not start a drag.
    void titleBarDrag_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moves");
        QTest::newRow("bar") << "widgetTitel" << true;
        QTest::newRow("product label") << "labelTitleIcon" << true;
        QTest::newRow("version label") << "labelTitleVersion" << true;
        QTest::newRow("help button") << "btnTitleHelp" << false;
        QTest::newRow("close button") << "btnTitleClose" << false;
    }
    void titleBarDrag()
    {
        QFETCH(QString, target);
        QFETCH(bool, moves);
        MainWindow window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The start is read back after the window is exposed instead of assumed to be 100, 100,
        // because the platform may place the window elsewhere.
        const QPoint start = window.pos();
        auto* widget = window.findChild<QWidget*>(target);
        // Mapped to the screen once, before anything moves. All later events are offsets from this
        // fixed point.
        const QPoint at = widget->mapToGlobal(QPoint(4, 4));
        sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, at + QPoint(15, 10), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, at + QPoint(40, 25), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseButtonRelease, at + QPoint(40, 25), Qt::NoButton);
        // The window follows the distance from the press, not the sum of the moves: from 100, 100
        // it ends at 140, 125, while adding both offsets would give 155, 135.
        QCOMPARE(window.pos(), moves ? start + QPoint(40, 25) : start);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());

        // Released: moving on does not drag.
        sendMouse(window.findChild<QWidget*>("widgetTitel"), QEvent::MouseMove, at + QPoint(60, 30), Qt::NoButton);
        QCOMPARE(window.pos(), moves ? start + QPoint(40, 25) : start);
    }

    // The frameless window resizes by its edges and corners and keeps its minimum size; where
    // the platform cannot resize it (as here), the window does it by hand. Maximised, the
    // edges do nothing.
    void edgesResize_data()
    {
        QTest::addColumn<QPoint>("press"); // in a 1200 x 800 window at 100, 100
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximised");
        // The top left stays and both sides grow: 1200 + 100 = 1300 wide, 800 + 60 = 860 high.
        QTest::newRow("bottom right corner") << QPoint(1198, 798) << QPoint(100, 60) << QRect(100, 100, 1300, 860) << false;
        // Only the horizontal part counts on a side edge. The left moves from 100 to 50 and the
        // width grows to 1250, so the right edge stays at 1300; the 20 downwards are ignored.
        QTest::newRow("left edge") << QPoint(1, 400) << QPoint(-50, 20) << QRect(50, 100, 1250, 800) << false;
        QTest::newRow("top edge") << QPoint(600, 1) << QPoint(15, 30) << QRect(100, 130, 1200, 770) << false;
        // The opposite corner stays at 1300, 900. With the minimum of 1000 x 600 the top left
        // stops at 1300 - 1000 = 300 and 900 - 600 = 300, although the drag goes on to 600, 600.
        QTest::newRow("top left past the minimum") << QPoint(2, 2) << QPoint(500, 500) << QRect(300, 300, 1000, 600) << false;
        QTest::newRow("right edge past the minimum") << QPoint(1197, 300) << QPoint(-400, 0) << QRect(100, 100, 1000, 800) << false;
        // The expected rectangle equals the starting one, which edgesResize() takes as the sign
        // that the press is not on an edge.
        QTest::newRow("inside") << QPoint(600, 400) << QPoint(50, 50) << QRect(100, 100, 1200, 800) << false;
        // The maximised size depends on the screen, so the empty rectangle is replaced in the test
        // once the window has that size.
        QTest::newRow("maximised") << QPoint(1, 400) << QPoint(50, 0) << QRect() << true;
    }
    void edgesResize()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, drag);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximised);
        MainWindow window;
        window.setGeometry(100, 100, 1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (maximised) {
            window.showMaximized();
            // Waits for the new geometry as well as the state, since the state can change before
            // the size does.
            QTRY_VERIFY(window.isMaximized() && window.geometry() != QRect(100, 100, 1200, 800));
            geometry = window.geometry();
        }
        // Events given to the native window go through Qt's normal dispatch to whichever widget
        // lies under the pointer, as real ones do. The handle exists only once the window has been
        // created, hence after show().
        QWindow* handle = window.windowHandle();
        // Events at fixed points of the screen, wherever the window has gone meanwhile.
        const QPoint origin = window.pos();
        // Converts a point of the first window to the present one at each call. In the left edge
        // row, once the first move has put the window's left at 75, the final point -49, 420
        // becomes -24, 420.
        auto at = [&](const QPoint& inFirstWindow) { return window.mapFromGlobal(origin + inFirstWindow); };
        QTest::mouseMove(handle, at(press));
        // The cursor must change on hovering, before any press, in just those rows whose rectangle
        // changes. The maximised row is excluded by name, as its geometry differs from the start
        // for another reason.
        const bool edge = geometry != QRect(100, 100, 1200, 800) && !maximised;
        QCOMPARE(window.cursor().shape() != Qt::ArrowCursor, edge);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at(press));
        QTest::mouseMove(handle, at(press + drag / 2));
        QTest::mouseMove(handle, at(press + drag));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at(press + drag));
        QCOMPARE(window.geometry(), geometry);
        // Released: moving on resizes nothing.
        QTest::mouseMove(handle, QPoint(500, 300));
        QCOMPARE(window.geometry(), geometry);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void doubleClickMaximisesAndRestores()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<QWidget*>("widgetTitel");
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        QCOMPARE(window.windowState(), Qt::WindowMaximized);
        QTest::mouseDClick(window.findChild<QWidget*>("labelTitleIcon"), Qt::LeftButton);
        QCOMPARE(window.windowState(), Qt::WindowNoState);

        // The maximise button does the same; from full screen it maximises.
        window.showFullScreen();
        QTest::mouseClick(window.findChild<QToolButton*>("btnTitleMax"), Qt::LeftButton);
        // The exact comparison also requires that the full screen flag is gone, not merely that
        // the maximised one was added.
        QCOMPARE(window.windowState(), Qt::WindowMaximized);
        QTest::mouseClick(window.findChild<QToolButton*>("btnTitleMax"), Qt::LeftButton);
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QTest::mouseClick(window.findChild<QToolButton*>("btnTitleMin"), Qt::LeftButton);
        // Tested as a bit, because a minimised window may carry other state flags too.
        QVERIFY(window.windowState() & Qt::WindowMinimized);
    }

    void closeFailsTheTeachWait()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* teach = window.findChild<WndTeach*>();
        // The wait is set by hand, with no program running. Closing must turn it into a failure
        // instead of leaving it pending. The window is on the stack and closing hides it, so the
        // teach page can still be read afterwards.
        teach->m_waitState = CallAwaitingOk;
        QTest::mouseClick(window.findChild<QToolButton*>("btnTitleClose"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(teach->m_waitState, int(CallFailed));
    }

    void titleInBothLanguages_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("debugCaption");
        QTest::newRow("English") << false << "COMMOND";
        QTest::newRow("Chinese") << true << QString::fromUtf8("命令");
    }
    void titleInBothLanguages()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, debugCaption);
        QTranslator zh;
        if (chinese) {
            QVERIFY(zh.load(":res/translator/tool_zh_cn.qm"));
            QVERIFY(QCoreApplication::installTranslator(&zh));
        }
        // Both are built while the translator is installed. It is removed before the checks, and
        // no event loop runs in between, so the checks read the texts that construction left.
        MainWindow window;
        AboutDialog about;
        if (chinese)
            QCoreApplication::removeTranslator(&zh);
        // The version appears in three forms, with the product name, with a leading space and
        // bare, and a new version number has to be entered in each. Only the button caption
        // differs between the languages.
        QCOMPARE(window.windowTitle(), QString("Dravik Studio V1.013"));
        QCOMPARE(window.findChild<QLabel*>("labelTitleVersion")->text(), QString(" V1.013"));
        QCOMPARE(window.findChild<QToolButton*>("buttonDebug")->text(), debugCaption);
        QCOMPARE(about.getVersion(), QString("1.013"));
    }

    void aboutDialog()
    {
        AboutDialog about;
        QCOMPARE(about.size(), QSize(630, 168));
        // Masked, because the dialog may have further flags set. Without a close button in the
        // title bar, the one in the button box is the visible way out.
        QCOMPARE(about.windowFlags() & (Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
                 Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
        QPushButton* close = about.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        QVERIFY(close);
        QCOMPARE(close->text(), QString("Close"));
        QVERIFY(close->minimumWidth() >= 128 && close->minimumHeight() >= 32);
        QVERIFY(!about.findChild<QLabel*>("label")->text().isEmpty());
        about.show();
        QTest::mouseClick(close, Qt::LeftButton);
        // A Close button has the reject role. Rejected is also the result of a dialog nobody has
        // answered, so the visibility check below is what shows that the click worked.
        QCOMPARE(about.result(), int(QDialog::Rejected));
        QVERIFY(!about.isVisible());
    }

    // The pictures are decoded only while the page is on show, at their shown size.
    void homePagePictureOnShow()
    {
        wnd_Introduce home;
        QLabel* label = home.findChild<QLabel*>("label");
        QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
        home.show();
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        // Compared in logical pixels: on a screen with ratio 2 a pixmap of 800 x 600 gives the
        // same 400 x 300.
        QCOMPARE((QSizeF(shown.size()) / shown.devicePixelRatio()).toSize(), QSize(400, 300));
    }

    // The fade: slow near full opacity, fast below, the next picture at each fade-out.
    void homePageFade()
    {
        // The page is not shown at first, so its timer stands still and each step comes from a
        // direct call to Tick().
        wnd_Introduce home;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(home.findChild<QLabel*>("label")->graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), 1.0);
        QCOMPARE(home.pictureIndex(), 0);

        home.Tick();
        QCOMPARE(effect->opacity(), 0.9);
        home.Tick();
        QVERIFY(qFuzzyCompare(effect->opacity(), 0.89));

        // Starts with the picture on show and gains one entry per change, so it records the order
        // of the pictures.
        QList<int> indices{home.pictureIndex()};
        QList<qreal> opacities;
        for (int i = 0; i < 400; ++i) {
            home.Tick();
            opacities << effect->opacity();
            QVERIFY(effect->opacity() >= 0.0 && effect->opacity() <= 1.0);
            if (home.pictureIndex() != indices.last()) {
                // A picture changes exactly at zero opacity.
                QCOMPARE(effect->opacity(), 0.0);
                indices << home.pictureIndex();
            }
        }
        // Six entries mean at least five changes in 400 ticks, enough to pass the last of the four
        // pictures and wrap round: 0, 1, 2, 3, 0, 1.
        QVERIFY(indices.size() >= 6);
        for (int i = 0; i < indices.size(); ++i)
            QCOMPARE(indices.at(i), i % 4);
        // Fade-in after a change: 0.1 steps up to 0.8.
        const int zero = opacities.indexOf(0.0);
        // The search compares exactly, so the fade must reach a true zero and not a rounding
        // remainder. This is the first of at least five zeros, so the two entries after it exist.
        QVERIFY(zero >= 0);
        QVERIFY(qFuzzyCompare(opacities.at(zero + 1), 0.1));
        QVERIFY(qFuzzyCompare(opacities.at(zero + 2), 0.2));
        // And it reaches full opacity again before the next fade-out.
        QVERIFY(opacities.mid(zero).contains(1.0));

        // Its timer runs while the page is shown and stops when it is hidden.
        home.show();
        const qreal shown = effect->opacity();
        QVERIFY(waitFor([&] { return effect->opacity() != shown; }, 2000));
        home.hide();
        const qreal hidden = effect->opacity();
        // The event loop keeps running during this wait, so a timer that was still active could
        // fire and change the opacity.
        QTest::qWait(350);
        QCOMPARE(effect->opacity(), hidden);
    }
};

QTEST_MAIN(ShellWindowTest)
#include "tst_shell_window.moc"
