#include "mainwindow.h"

#include "lastingwait.h"
#include "aboutdialog.h"
#include "blocklywindow.h"
#include "config.h"
#include "drawingpanel.h"
#include "engineermode.h"
#include "globaldata.h"
#include "graphicsview.h"
#include "linktypes.h"
#include "logger.h"
#include "mainpanel.h"
#include "qarm.h"
#include "pythonprogram.h"
#include "qserial.h"
#include "scriptwnd.h"
#include "settingsdialog.h"
#include "studio.h"
#include "stylefile.h"
#include "ui_mainwindow.h"
#include "wndteach.h"
#include "wnd_introduce.h"
#include "xmlpanel.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWindow>
#include <QtPlugin>

#include <functional>

// Icons of the forms decode when first drawn (most belong to pages not yet shown).
Q_IMPORT_PLUGIN(LazyIconPlugin)

namespace {

// A web view claims some of the window's shortcuts for its page before they are looked up
// (Ctrl+R reloads it): such keys that reach a web view of the window go to the window.
// Ctrl+A stays with the page, whose text fields select all with it.
class WebViewShortcuts : public QObject
{
public:
    WebViewShortcuts(QWidget* window, std::function<void(int)> run)
        : QObject(window), m_window(window), m_run(std::move(run))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::ControlModifier
            || (key->key() != Qt::Key_D && key->key() != Qt::Key_F && key->key() != Qt::Key_R && key->key() != Qt::Key_S))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (w->inherits("QWebEngineView")) {
                m_run(key->key());
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void(int)> m_run;
};

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui_MainWindow>())
{
    // Before the form exists: changing the flags of a built window polishes every widget
    // of it again.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    m_ui->setupUi(this);
    connectForm();
    fixNavigationWidth();

    QStringList names = g_GlobalData.m_machines.keys();
    names.sort();
    for (const QString& name : names)
        m_ui->comboBox->addItem(name);
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { reloadMachine(m_ui->comboBox->itemText(index)); });
    connect(m_ui->comPort, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onSelectComPort(m_ui->comPort->itemText(index)); });
    connect(&m_pollTimer, &QTimer::timeout, this, &MainWindow::OnTick);

    m_panel = std::make_unique<XmlPanel>();
    m_panel->setObjectName(QStringLiteral("wdg_debug_control"));
    m_panel->setResizeMode(QListView::Adjust);

    reloadMachine(m_ui->comboBox->currentText());

    // Pages connect themselves to the link's messages as they are built, so the order here
    // is the order in which they see each message; the window itself comes last.
    // Made inside the content area they end up in: moving a built page to another parent
    // polishes its whole tree again with the style sheet.
    QWidget* central = m_ui->ContentWidget;
    m_home = std::make_unique<wnd_Introduce>(central);
    m_jogHost = std::make_unique<mainpanel>(central);
    m_console = std::make_unique<engineermode>(central);
    m_drawing = std::make_unique<drawingpanel>(central);
    m_teach = std::make_unique<WndTeach>(central);
    m_blockly = std::make_unique<BlocklyWindow>(central);
    m_python = new Pythonprogram(central);
    m_ui->buttonPython->hide();
    connect(m_ui->buttonPython, &QToolButton::clicked, this, &MainWindow::OnShowPython);

    m_jogHost->AddXmlControl(m_panel.get());
    m_console->AddXmlControl(m_panel.get());
    connect(m_console.get(), &engineermode::sigCommand, this, &MainWindow::OnSigCommand);
    m_teach->AddXmlControl(m_panel.get());
    m_blockly->AddXmlControl(m_panel.get());
    if (m_drawing->m_view) {
        connect(m_drawing->m_view, &GraphicsView::syncDrawing, this, &MainWindow::OnSigDrawingState);
        connect(m_drawing->m_view, &GraphicsView::lastingWait, this, &MainWindow::notice);
    }
    connect(m_teach.get(), &WndTeach::lastingWait, this, &MainWindow::notice);
    m_homingWait = new LastingWait(this);
    connect(m_homingWait, &LastingWait::lasting, this, [this](QString what, QDateTime since) {
        QArm* arm = g_GlobalData.GetCurMachine();
        if (arm && arm->m_state == ArmAwaitingOk)
            notice(tr("HOMING has waited since %1 for the arm's reply to \"%2\"; STOP ends the wait.")
                       .arg(LastingWait::sinceText(since), what));
        else if (arm && arm->m_state == ArmMoving)
            notice(tr("HOMING has waited since %1 for the arm to report \"Idle\"; STOP ends the wait.")
                       .arg(LastingWait::sinceText(since)));
    });

    if (auto* content = findChild<QHBoxLayout*>(QStringLiteral("ContentLayout"))) {
        content->addWidget(m_home.get());
        content->addWidget(m_jogHost.get());
        content->addWidget(m_console.get());
        content->addWidget(m_drawing.get());
        content->addWidget(m_teach.get());
        content->addWidget(m_blockly.get());
        content->addWidget(m_python);
    }

    m_ui->buttonHome->hide();
    ShowDebugPanel();

    showLinkState();

    connect(&g_QSerial, &QSerial::sigMessage, this, &MainWindow::OnSerialMessage);
    connect(&g_QSerial, &QSerial::sigOnDeviceChanged, this, &MainWindow::OnSerialDeviceChanged);

    m_ui->buttonBlockly->setVisible(g_Config.m_blocklyEnable);
    m_ui->buttonPython->setVisible(g_Config.m_pythonEnable);
    m_ui->buttonHelp->hide();

    {
        AboutDialog about(this);
        const QString version = about.getVersion();
        setWindowTitle(tr("Dravik Studio") + QStringLiteral(" V") + version);
        m_ui->labelTitleVersion->setText(QStringLiteral(" V") + version);
    }

    m_ui->widgetTitel->installEventFilter(this);
    // The window's mouse events pass its platform window first, whichever widget is below
    // the cursor: there the edges resize the frameless window.
    winId();
    windowHandle()->installEventFilter(this);

    // Window-wide, so that a focused list or table (the jog panel after a click on one of
    // its buttons) does not take Ctrl+A as "select all"; a text field still does, as it
    // claims its editing keys before shortcuts are looked up.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_D, Qt::Key_F, Qt::Key_R, Qt::Key_S}) {
        auto* shortcut = new QShortcut(QKeySequence(int(Qt::CTRL) | int(key)), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { runShortcut(key); });
    }
    qApp->installEventFilter(new WebViewShortcuts(this, [this](int key) { runShortcut(key); }));

    OnSwitchMode(JointMode, JointMode);

    if (g_GlobalData.m_machines.isEmpty())
        notice(tr("No machine could be loaded from %1: mode switching and drawing are off.")
                   .arg(globalData::GetResFile(QStringLiteral("config_m.xml"))));
}

MainWindow::~MainWindow() = default;

// Connects the form's own buttons; the Python button is connected in the constructor. Both mode
// buttons lead to the same slot, as do both help buttons.
void MainWindow::connectForm()
{
    Ui_MainWindow& ui = *m_ui;
    connect(ui.buttonDebug, &QToolButton::clicked, this, &MainWindow::ShowDebugPanel);
    connect(ui.buttonTeach, &QToolButton::clicked, this, &MainWindow::ShowTeachPanel);
    connect(ui.buttonDraw, &QToolButton::clicked, this, &MainWindow::ShowDrawPanel);
    connect(ui.buttonBlockly, &QToolButton::clicked, this, &MainWindow::ShowBlocklyPanel);
    connect(ui.buttonHome, &QToolButton::clicked, this, &MainWindow::ShowMainPanel);
    connect(ui.buttonSetting, &QToolButton::clicked, this, &MainWindow::OnSettings);
    connect(ui.buttonHelp, &QPushButton::clicked, this, &MainWindow::OnAbout);
    connect(ui.btnTitleHelp, &QToolButton::clicked, this, &MainWindow::OnAbout);
    connect(ui.btnTitleClose, &QToolButton::clicked, this, &MainWindow::OnClose);
    connect(ui.btnTitleMax, &QToolButton::clicked, this, &MainWindow::onShowMaxWindow);
    connect(ui.btnTitleMin, &QToolButton::clicked, this, &MainWindow::onShowMinWindow);
    connect(ui.btn_connect, &QToolButton::clicked, this, &MainWindow::ConnectSerial);
    connect(ui.btn_mode_joint, &QToolButton::clicked, this, &MainWindow::SwitchMode);
    connect(ui.btn_mode_coord, &QToolButton::clicked, this, &MainWindow::SwitchMode);
    connect(ui.btn_reset, &QToolButton::clicked, this, &MainWindow::slotReset);
    connect(ui.btn_stop, &QToolButton::clicked, this, &MainWindow::slotStop);
    connect(ui.btn_continue, &QToolButton::clicked, this, &MainWindow::onBtnContinue);
    connect(ui.btn_zeropos, &QToolButton::clicked, this, &MainWindow::onButtonZero);
}

void MainWindow::fixNavigationWidth()
{
    // One width at every size: the room of the scroll bar, shown only while the window is too
    // low for all buttons, is kept whether it shows or not.
    QWidget* column = m_ui->bottomControl;
    column->ensurePolished();
    m_ui->navScroll->verticalScrollBar()->ensurePolished();
    const int content = qMax(column->minimumWidth(), column->minimumSizeHint().width());
    m_ui->navScroll->setFixedWidth(content + m_ui->navScroll->verticalScrollBar()->sizeHint().width());
}

// Reads the page from its button: ShowDrawPanel disables it and ResetContent enables it again.
// Disabling buttonDraw for another reason would make this report a drawing page that is not open.
bool MainWindow::drawingShown() const
{
    return !m_ui->buttonDraw->isEnabled();
}

// Usable during construction too: before the console page exists the text goes to the log alone.
void MainWindow::notice(const QString& text)
{
    if (m_console)
        m_console->debugToConsole(text, QStringLiteral("rgb(221,109,103)"));
    g_Logger.Log("%s", text.toUtf8().constData());
}

void MainWindow::ResetContent()
{
    const QList<QWidget*> pages{m_home.get(),  m_jogHost.get(), m_console.get(), m_drawing.get(),
                                m_teach.get(), m_blockly.get(), m_python};
    // Hiding a visible page also runs its hideEvent, so the console and jog pages let go of the
    // panel before the next page takes it.
    for (QWidget* page : pages)
        if (page)
            page->hide();
    m_ui->buttonHome->setEnabled(true);
    m_ui->buttonDebug->setEnabled(true);
    m_ui->buttonDraw->setEnabled(true);
    m_ui->buttonTeach->setEnabled(true);
    m_ui->buttonBlockly->setEnabled(true);
    m_ui->buttonPython->setEnabled(true);
}

void MainWindow::ShowMainPanel()
{
    ResetContent();
    if (!m_home)
        return;
    m_home->show();
    m_ui->buttonHome->setEnabled(false);
}

void MainWindow::ShowDebugPanel()
{
    ResetContent();
    if (!m_console)
        return;
    m_console->show();
    m_ui->buttonDebug->setEnabled(false);
    queryArm();
}

void MainWindow::ShowTeachPanel()
{
    ResetContent();
    if (!m_teach)
        return;
    m_teach->show();
    m_ui->buttonTeach->setEnabled(false);
    queryArm();
}

void MainWindow::ShowBlocklyPanel()
{
    ResetContent();
    if (!m_blockly)
        return;
    m_blockly->show();
    m_ui->buttonBlockly->setEnabled(false);
    queryArm();
}

void MainWindow::ShowDrawPanel()
{
    ResetContent();
    QArm* arm = g_GlobalData.GetCurMachine();
    // With no machine the method ends after the reset: no page is shown, and buttonDraw stays
    // enabled, so drawingShown() is false.
    if (!m_drawing || !arm)
        return;
    // The mode is set before the page appears. ResetContent does not set it back when the user
    // leaves the page.
    arm->SetRunMode(CartesianMode);
    m_drawing->show();
    m_ui->buttonDraw->setEnabled(false);
}

void MainWindow::OnShowPython()
{
    ResetContent();
    if (!m_python)
        return;
    m_python->show();
    m_ui->buttonPython->setEnabled(false);
}

void MainWindow::OnSettings()
{
    SettingsDialog dialog(this);
    connect(&dialog, &SettingsDialog::onComSettingsChange, this, &MainWindow::updateComSettings);
    connect(&dialog, &SettingsDialog::onBtnUpdateFirmware, this, &MainWindow::OnUpdateFirmware);
    connect(&dialog, &SettingsDialog::resetWindow, this, &MainWindow::ResetWindow);
    // exec() blocks until the dialog closes, so the three slots connected above run while it is
    // still open.
    dialog.exec();
}

void MainWindow::OnAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::OnUpdateFirmware()
{
    QMessageBox::information(this, tr("Message"), tr("Sorry, firmware burning only supports windows system version!"),
                             QMessageBox::Ok);
}

void MainWindow::ResetWindow()
{
    // Ends the event loop with a code of its own, by which the code that started the loop can tell
    // a restart from a normal exit.
    QCoreApplication::exit(kRestartExitCode);
}

void MainWindow::OnClose()
{
    // Goes through closeEvent, so the title bar button stops running work just as a close request
    // from the desktop does.
    close();
}

void MainWindow::onShowMaxWindow()
{
    if (windowState() == Qt::WindowMaximized)
        showNormal();
    else
        showMaximized();
}

void MainWindow::onShowMinWindow()
{
    showMinimized();
}

Qt::Edges MainWindow::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return edges;
    if (pos.x() < kResizeBorder)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kResizeBorder)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

bool MainWindow::resizeByEdges(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPos();
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (m_resizeEdges) {
            // By hand: the platform could not resize the window itself.
            const QPoint delta = global - m_resizeStart;
            QRect r = m_resizeGeometry;
            const QSize least = minimumSize();
            if (m_resizeEdges & Qt::LeftEdge)
                r.setLeft(qMin(r.left() + delta.x(), r.right() + 1 - least.width()));
            if (m_resizeEdges & Qt::RightEdge)
                r.setRight(qMax(r.right() + delta.x(), r.left() - 1 + least.width()));
            if (m_resizeEdges & Qt::TopEdge)
                r.setTop(qMin(r.top() + delta.y(), r.bottom() + 1 - least.height()));
            if (m_resizeEdges & Qt::BottomEdge)
                r.setBottom(qMax(r.bottom() + delta.y(), r.top() - 1 + least.height()));
            setGeometry(r);
            return true;
        }
        if (mouse->buttons() != Qt::NoButton)
            return false;
        const Qt::Edges edges = edgesAt(mouse->pos());
        if (edges) {
            const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
            const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
            setCursor(diagonal ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                               : (edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor));
            m_edgeCursor = true;
        } else if (m_edgeCursor) {
            unsetCursor();
            m_edgeCursor = false;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const Qt::Edges edges = edgesAt(mouse->pos());
        if (mouse->button() != Qt::LeftButton || !edges)
            return false;
        if (windowHandle()->startSystemResize(edges))
            return true;
        m_resizeEdges = edges;
        m_resizeStart = global;
        m_resizeGeometry = geometry();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_resizeEdges)
            return false;
        m_resizeEdges = Qt::Edges();
        return true;
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
            && resizeByEdges(event))
            return true;
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched != m_ui->widgetTitel)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_dragOffset = static_cast<QMouseEvent*>(event)->screenPos().toPoint() - pos();
        return true;
    case QEvent::MouseMove:
        if (m_dragging)
            move(static_cast<QMouseEvent*>(event)->screenPos().toPoint() - m_dragOffset);
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    case QEvent::MouseButtonDblClick:
        onShowMaxWindow();
        return true;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier)
        runShortcut(event->key());
}

void MainWindow::runShortcut(int key)
{
    switch (key) {
    case Qt::Key_A:
        OnAbout();
        break;
    case Qt::Key_D:
        OnDebugFile();
        break;
    case Qt::Key_F:
        OnOpenFile();
        break;
    case Qt::Key_R:
        setStyleSheet(readStyleFile(g_Config.isChinese() ? QStringLiteral(":/res/qss/all_zh_cn.qss")
                                                         : QStringLiteral(":/res/qss/all.qss")));
        break;
    case Qt::Key_S:
        OnSettings();
        break;
    default:
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The pages are told to stop while they and the link still exist. A missing page, or a Blockly
    // page without a script window, is passed over.
    if (m_teach)
        m_teach->m_waitState = CallFailed;
    if (m_blockly && m_blockly->m_scriptWnd)
        m_blockly->m_scriptWnd->stopEvent();
    if (m_python)
        m_python->stopEvent();
    // Closing does not hide the drawing page: a run would be left with the pen down.
    if (m_drawing && g_QSerial.IsConnected())
        m_drawing->StopOnWindowClose();
    // No path refuses the close, so nothing above can keep the window open.
    event->accept();
}
