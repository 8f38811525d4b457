/*
 * Shows the link's traffic as coloured console lines and copies status reports into the jog panel.
 * Messages enter through OnSerialMessage; received text goes through the arm's Parse first, whose
 * verdict leads to a panel update, a mismatch notice or neither, and then the line is shown.
 * debugToConsole only turns text into escaped HTML and queues it; flushLines writes the whole
 * queue in one edit on a later event-loop turn, or at once when console asks. The jog panel is
 * borrowed and pulled into this page's layout on show, so its pointer is checked before use.
 */
#include "engineermode.h"

#include "replywords.h"

#include "ui_engineermode.h"

#include "globaldata.h"
#include "linktypes.h"
#include "logger.h"
#include "panelnumbers.h"
#include "qarm6.h"
#include "qserial.h"
#include "xmlpanel.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QLoggingCategory>
#include <QtDebug>

#include <memory>

// Developer output of the console; off unless enabled by logging rules.
Q_LOGGING_CATEGORY(lcConsole, "dravik.console", QtInfoMsg)

namespace {

const char kRed[] = "#DD6D67";
const char kSent[] = "#3C3F4F";
const char kReceived[] = "#E6AA46";

// Lines shown in red: every error word but "Using reset", which only says what the
// controller does next.
bool hasErrorWord(const QString& line)
{
    for (const QString& w : errorWords())
        if (w != QLatin1String("Using reset") && line.contains(w))
            return true;
    return false;
}

// One number of a functional colour: an integer or decimal, or a percentage of full.
bool colorNumber(const QString& text, double full, double* value)
{
    // A percentage scales to full: "50%" gives 127.5 of 255, or 179.5 of a hue's 359.
    const bool percent = text.endsWith(QLatin1Char('%'));
    bool ok = false;
    const double v = (percent ? text.chopped(1) : text).toDouble(&ok);
    if (!ok || v < 0)
        return false;
    *value = percent ? v * full / 100 : v;
    // Rejects 300 or 120% against 255; "nan", which parses as a number, fails this comparison too.
    return *value <= full;
}

// The functional forms of style sheets: rgb(), rgba(), hsv(), hsva(), hsl(), hsla().
QColor functionalColor(const QString& color)
{
    // Group 1 is the form's name, 2 to 4 are the channels and 5 is an optional alpha, so rgb() may
    // carry an alpha and rgba() may lack one.
    static const QRegularExpression form(
        QStringLiteral("^(rgba?|hsva?|hsla?)\\(\\s*([^,()]+?)\\s*,\\s*([^,()]+?)\\s*,\\s*([^,()]+?)\\s*(?:,\\s*([^,()]+?)\\s*)?\\)$"));
    const QRegularExpressionMatch m = form.match(color.trimmed());
    if (!m.hasMatch())
        return QColor();
    const QString kind = m.captured(1);
    const bool rgb = kind.startsWith(QLatin1String("rgb"));
    double v[4] = {0, 0, 0, 255};
    // The first channel of the hsv and hsl forms is a hue, which ends at 359; the other channels
    // run to 255.
    for (int i = 0; i < 3; ++i)
        if (!colorNumber(m.captured(i + 2), i == 0 && !rgb ? 359 : 255, &v[i]))
            return QColor();
    if (!m.captured(5).isEmpty()) {
        // As style sheets read it: an alpha of at most 1 is a fraction, else 0 to 255.
        if (!colorNumber(m.captured(5), 255, &v[3]))
            return QColor();
        // 0.5 becomes 127.5 and rounds to 128, and 1 becomes 255, while 2 stays 2 and 1% stays
        // 2.55.
        if (v[3] <= 1 && !m.captured(5).endsWith(QLatin1Char('%')))
            v[3] *= 255;
    }
    const int a = qRound(v[3]);
    if (rgb)
        return QColor(qRound(v[0]), qRound(v[1]), qRound(v[2]), a);
    if (kind.startsWith(QLatin1String("hsv")))
        return QColor::fromHsv(qRound(v[0]), qRound(v[1]), qRound(v[2]), a);
    return QColor::fromHsl(qRound(v[0]), qRound(v[1]), qRound(v[2]), a);
}

// A colour as an attribute value: any form style sheets accept (a name, a #hex code or a
// functional form), written as a #hex code; anything else gets the sent-line colour.
QString safeColor(const QString& color)
{
    // Functional forms can't match because of their parentheses, so they fall through to
    // functionalColor.
    static const QRegularExpression hexOrName(QStringLiteral("^#?[A-Za-z0-9]{1,20}$"));
    QColor c;
    if (hexOrName.match(color).hasMatch() && QColor::isValidColor(color))
        c.setNamedColor(color);
    else
        c = functionalColor(color);
    if (!c.isValid())
        return QString::fromLatin1(kSent);
    // Transparency is kept as #AARRGGBB: rgba(255, 0, 0, 0.5) becomes #80ff0000.
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

engineermode::engineermode(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_engineermode>())
{
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    connect(m_ui->editCMD, &QLineEdit::returnPressed, this, &engineermode::OnButtonSendCommand);
    connect(m_ui->buttonSend, &QPushButton::clicked, this, &engineermode::OnButtonSendCommand);
    // Past this many blocks the document drops lines from its top, so flushLines needs no trimming
    // of its own.
    m_ui->consoleInfo->document()->setMaximumBlockCount(kMaxLines);
    m_ui->consoleInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->consoleInfo, &QWidget::customContextMenuRequested, this, &engineermode::slot_ConsoleMenu);
    m_clearAction = std::make_unique<QAction>(tr("Clear"));
    connect(m_clearAction.get(), &QAction::triggered, this, &engineermode::slot_ClearConsole);
    // A message emitted on a script thread is queued by the default connection type, so the slot
    // runs on the GUI thread and can touch widgets and pending lines without a lock.
    connect(&g_QSerial, &QSerial::sigMessage, this, &engineermode::OnSerialMessage);
}

engineermode::~engineermode()
{
    // A borrowed panel still in this page's layout is handed back, not deleted with it.
    if (m_panel && isAncestorOf(m_panel))
        m_panel->setParent(nullptr);
}

QTextBrowser* engineermode::console()
{
    // Lines still waiting for the queued flush would otherwise be missing from what the caller
    // reads.
    flushLines();
    return m_ui->consoleInfo;
}

void engineermode::AddXmlControl(XmlPanel* panel)
{
    m_panel = panel;
    // With this page as context the connection ends when the page goes, even if the panel lives
    // on.
    if (panel)
        connect(panel, &XmlPanel::loadFailed, this, [this](QString text) { debugToConsole(text, QString::fromLatin1(kRed)); });
}

void engineermode::debugToConsole(QString text, QString color)
{
    QString shown = text;
    shown.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    // Both values go in through one arg call, so a "%1" inside the line stays text. Escaping keeps
    // a report such as "<Idle>" visible instead of having it parsed as a tag.
    const QString html = QStringLiteral("<font color='%1'>%2</font>").arg(safeColor(color), shown.toHtmlEscaped());
    m_pendingLines.append(html);
    // Older lines would leave the console before they are seen.
    if (m_pendingLines.size() > kMaxLines)
        m_pendingLines.removeFirst();
    // One queued flush serves all lines that arrive before it runs.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &engineermode::flushLines);
    }
    // The text is an argument, not the format, so a percent sign in it has no effect.
    g_Logger.DebugLog("%s", text.toUtf8().constData());
}

void engineermode::flushLines()
{
    // Cleared first so that the next line queues a new flush. The timer's call may come after
    // console has already flushed, and then finds nothing to do.
    m_flushQueued = false;
    if (m_pendingLines.isEmpty())
        return;
    QTextBrowser* view = m_ui->consoleInfo;
    QScrollBar* bar = view->verticalScrollBar();
    // Read before the edit, because new lines raise the maximum. A user who has scrolled up isn't
    // pulled back down.
    const bool atBottom = bar->value() >= bar->maximum();
    QTextDocument* doc = view->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const QString& html : qAsConst(m_pendingLines)) {
        // As QTextEdit::append: the first line goes into the empty document's block.
        if (!m_consoleEmpty)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_consoleEmpty = false;
        cursor.insertHtml(html);
    }
    cursor.endEditBlock();
    m_pendingLines.clear();
    if (atBottom)
        bar->setValue(bar->maximum());
}

void engineermode::OnSerialMessage(int kind, QString text)
{
    switch (kind) {
    case SerialMsgConnected:
        // The next connection may meet other firmware, so its first mismatch earns a notice again.
        m_mismatchNoted = false;
        debugToConsole(text, QString::fromLatin1(kRed));
        break;
    case SerialMsgDisconnected:
        debugToConsole(text, QString::fromLatin1(kRed));
        break;
    case SerialMsgSent:
        debugToConsole(text, QString::fromLatin1(kSent));
        break;
    case SerialMsgWriteError:
        // A failed write ends the link. Close belongs to the GUI thread, where this slot runs even
        // if a script thread did the writing.
        g_QSerial.Close();
        debugToConsole(text, QString::fromLatin1(kRed));
        break;
    case SerialMsgReceived: {
        const QString line = text.trimmed();
        // When the current machine is no QArm6, the line is shown without being parsed.
        if (auto* arm = dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine())) {
            switch (arm->Parse(line)) {
            case ParseStatus:
                // Both updates are called, but the arm's run mode lets at most one of them write
                // the panel. Axis angle 3 goes to both, since it fills slideEdit in either mode.
                UpdateAngleInfo(arm->GetAxisAngle(0), arm->GetAxisAngle(1), arm->GetAxisAngle(2), arm->GetAxisAngle(3),
                                arm->GetAxisAngle(4), arm->GetAxisAngle(5), arm->GetAxisAngle(6));
                UpdateCartesianInfo(arm->GetAxisCartesian(0), arm->GetAxisCartesian(1), arm->GetAxisCartesian(2),
                                    arm->GetAxisCartesian(3), arm->GetAxisCartesian(4), arm->GetAxisCartesian(5),
                                    arm->GetAxisAngle(3));
                UpdateExtrInof(arm->GetExtraInfo(0), arm->GetExtraInfo(1));
                break;
            case ParseMismatch:
                noteMismatch();
                break;
            default:
                break;
            }
        }
        debugToConsole(line, QString::fromLatin1(hasErrorWord(line) ? kRed : kReceived));
        break;
    }
    default:
        break;
    }
}

void engineermode::noteMismatch()
{
    // Other firmware repeats the fault on every report: one notice per connection, and the
    // line is shown at once, not held back behind the box.
    if (m_mismatchNoted)
        return;
    // Set before the box is queued, so further bad reports don't queue another.
    m_mismatchNoted = true;
    QTimer::singleShot(0, this, &engineermode::showMismatch);
}

void engineermode::showMismatch()
{
    // The box runs its own event loop, in which a reconnect can clear m_mismatchNoted and a new
    // mismatch can queue this method again; the flag keeps a second box from opening over the
    // first.
    if (m_mismatchOpen)
        return;
    m_mismatchOpen = true;
    QMessageBox::information(this, QString(), tr("studio version does not match firmware."), QMessageBox::Ok);
    m_mismatchOpen = false;
}

// The jog fields change meaning with the run mode. In JointMode pa, pb and pc hold the first three
// angles, slideEdit the fourth, and px, py and pz the last three.
void engineermode::UpdateAngleInfo(float a1, float a2, float a3, float a4, float a5, float a6, float a7)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm || !m_panel || arm->m_runMode != JointMode)
        return;
    using panelnumbers::general;
    m_panel->SetTextByParamName(QStringLiteral("pa"), general(a1));
    m_panel->SetTextByParamName(QStringLiteral("pb"), general(a2));
    m_panel->SetTextByParamName(QStringLiteral("pc"), general(a3));
    m_panel->SetTextByParamName(QStringLiteral("slideEdit"), general(a4));
    m_panel->SetTextByParamName(QStringLiteral("px"), general(a5));
    m_panel->SetTextByParamName(QStringLiteral("py"), general(a6));
    m_panel->SetTextByParamName(QStringLiteral("pz"), general(a7));
}

// Fills the same fields in CartesianMode: px, py and pz take the position, pa, pb and pc take a, b
// and c. Outside that mode nothing is written, so joint angles on display aren't overwritten.
void engineermode::UpdateCartesianInfo(float x, float y, float z, float a, float b, float c, float rail)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm || !m_panel || arm->m_runMode != CartesianMode)
        return;
    using panelnumbers::general;
    m_panel->SetTextByParamName(QStringLiteral("pa"), general(a));
    m_panel->SetTextByParamName(QStringLiteral("pb"), general(b));
    m_panel->SetTextByParamName(QStringLiteral("pc"), general(c));
    m_panel->SetTextByParamName(QStringLiteral("slideEdit"), general(rail));
    m_panel->SetTextByParamName(QStringLiteral("px"), general(x));
    m_panel->SetTextByParamName(QStringLiteral("py"), general(y));
    m_panel->SetTextByParamName(QStringLiteral("pz"), general(z));
}

void engineermode::UpdateExtrInof(float e1, float e2)
{
    qCDebug(lcConsole) << "extra info" << e1 << e2;
}

void engineermode::OnButtonSendCommand()
{
    const QString command = m_ui->editCMD->text().trimmed();
    if (command.isEmpty())
        return;
    // The command leaves as a signal; this method writes nothing to the link itself.
    emit sigCommand(command);
    m_ui->editCMD->clear();
}

void engineermode::slot_ConsoleMenu(QPoint pos)
{
    // The caller owns the standard menu, hence the unique_ptr. The clear action belongs to the
    // page and outlives each menu it is added to.
    std::unique_ptr<QMenu> menu(m_ui->consoleInfo->createStandardContextMenu(pos));
    menu->addAction(m_clearAction.get());
    menu->exec(QCursor::pos());
}

void engineermode::slot_ClearConsole()
{
    // Lines not yet flushed go too, or they would reappear after the clear.
    m_pendingLines.clear();
    m_ui->consoleInfo->clear();
    m_consoleEmpty = true;
}

void engineermode::showEvent(QShowEvent* event)
{
    // addWidget also makes the panel a child of this page, taking it from whichever page held it
    // before.
    if (m_panel)
        m_ui->panelLayout->addWidget(m_panel);
    QWidget::showEvent(event);
}

void engineermode::hideEvent(QHideEvent* event)
{
    // Only the layout lets go: the panel stays this page's child until another parent takes it,
    // which is why the destructor checks for it.
    if (m_panel)
        m_ui->panelLayout->removeWidget(m_panel);
    QWidget::hideEvent(event);
}
