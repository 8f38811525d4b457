// The teach page's run: passes over the table driven by the 10 ms timer and the replies.
// See the sequence at the top of wndteach.h.
#include "wndteach.h"

#include "lastingwait.h"
#include "armrun.h"
#include "config.h"
#include "globaldata.h"
#include "logger.h"
#include "pointfile.h"
#include "qarm.h"
#include "qcomboboxex.h"
#include "qserial.h"
#include "qtablewidgetex.h"
#include "replyrules.h"
#include "ui_wndteach.h"
#include "xmlpanel.h"

#include <QLineEdit>
#include <QMessageBox>

namespace {

constexpr int kTickMs = 10;

// Blank lines do not count: "A\n\nB\n" gives 2. sendRunCommand uses this as the number of "ok"
// replies to wait for.
int nonEmptyLines(const QString& command)
{
    int n = 0;
    for (const QString& line : command.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            ++n;
    }
    return n;
}

} // namespace

// Takes the arm for this page or tells who holds it. The box is opened without blocking, so the
// caller gets false at once, and it deletes itself when closed.
bool WndTeach::claimArm()
{
    if (armrun::claim(armrun::Teach, tr("the teach run")))
        return true;
    auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                tr("The arm is busy with %1; stop it before starting another run.")
                                    .arg(armrun::holderName()),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}

// Starts a run when idle and stops it when running; stopRun relies on the second branch.
void WndTeach::OnBtnRun()
{
    if (m_runState == 0) {
        if (!claimArm())
            return;
        m_teachStop = false;
        m_abort = false;
        bool ok = false;
        int passes = ui->lineEditRepeatValue->text().trimmed().toInt(&ok);
        // Empty, unreadable, zero or negative input means one pass, and 250 is cut to 100.
        if (!ok || passes <= 0)
            passes = 1;
        m_passesLeft = qMin(passes, 100);
        startPass();
    } else if (m_runState == 1) {
        if (m_waitState == CallAwaitingOk)
            m_waitState = CallFailed;
        // Set before StopProject, which then gives up the arm even with passes left; a pass
        // already queued sees it too and does not start.
        m_teachStop = true;
        StopProject();
    }
}

// Starts one pass over all rows, called by OnBtnRun for the first and from the event loop for each
// later one. A stop may come in between, so the conditions are checked again and the arm is
// released if nothing runs.
void WndTeach::startPass()
{
    if (m_runState != 0 || m_teachStop || m_abort || m_passesLeft <= 0) {
        m_passesLeft = 0;
        if (m_runState == 0)
            armrun::release(armrun::Teach);
        return;
    }
    // Counted down before the pass, so that StopProject finds 0 at the end of the last one and
    // releases the arm. Three passes run with 2, 1 and 0 left.
    --m_passesLeft;
    m_waitState = CallReady;
    m_okOwed = 0;
    m_failure.clear();
    m_startRow = 0;
    m_endRow = ui->tableWidget->rowCount();
    m_curRow = 0;
    m_phase = false;
    m_waiting = Waiting::Nothing;
    m_lastStepTime = QDateTime::currentDateTimeUtc();
    switchState(1);
    // The first move goes out at once, without waiting for a pause. With an empty table this does
    // nothing, and the first tick ends the pass.
    StepRun();
    if (m_runState == 1)
        m_timer.start(kTickMs);
}

void WndTeach::OnBtnStepRun()
{
    if (!claimArm())
        return;
    const int row = ui->tableWidget->currentRow();
    // No passes left means that OnTick queues no further pass and StopProject releases the arm.
    m_passesLeft = 0;
    m_waitState = CallReady;
    m_okOwed = 0;
    m_failure.clear();
    m_startRow = row;
    // The end is exclusive, so the range holds just the selected row.
    m_endRow = row + 1;
    m_curRow = row;
    m_phase = false;
    m_waiting = Waiting::Nothing;
    m_lastStepTime = QDateTime::currentDateTimeUtc();
    switchState(1);
    StepRun();
    if (m_runState == 1)
        m_timer.start(kTickMs);
}

void WndTeach::OnTick()
{
    if (m_runState != 1)
        return;
    // A parked step has priority. Once the answer is in, either this tick or the call queued by
    // OnSerialMessage resumes it, whichever comes first.
    if (m_waiting != Waiting::Nothing) {
        if (m_waitState != CallAwaitingOk)
            resumeWaiting();
        return;
    }
    if (m_curRow < m_startRow || m_curRow >= m_endRow) {
        // The pass is complete once the last row's command is answered.
        if (m_waitState == CallAwaitingOk)
            return;
        if (m_waitState == CallFailed) {
            failRun();
            return;
        }
        // Must come before the next pass is queued, as startPass refuses to begin while the state
        // is still running. With passes left the arm stays claimed.
        StopProject();
        if (m_passesLeft > 0)
            QTimer::singleShot(0, this, &WndTeach::startPass);
        return;
    }
    // Only the row's pause matters here; a row that is gone ends the run.
    if (m_curRow < 0 || m_curRow >= ui->tableWidget->rowCount()) {
        StopProject();
        return;
    }
    const QTableWidgetItem* pauseItem = ui->tableWidget->item(m_curRow, 7);
    const float pause = pauseItem ? pauseItem->text().toFloat() : 0.0f;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The pause is in milliseconds and counts from the last step, not from the reply: a pause of
    // 25 is met at the third tick, about 30 ms on. It applies before the row's move and again
    // before its trigger; only the first move of a pass skips it.
    if (float(m_lastStepTime.msecsTo(now)) >= pause) {
        m_lastStepTime = now;
        StepRun();
        restartTicks();
    }
}

// Performs half a row per call: with m_phase false it sends the move, with m_phase true the
// trigger and accessory, and then goes to the next row. If the previous command is unanswered, the
// step is parked in m_waiting instead.
bool WndTeach::StepRun()
{
    if (m_curRow < m_startRow || m_curRow >= m_endRow)
        return false;
    if (m_waitState == CallAwaitingOk) {
        // Goes on from resumeWaiting once the previous command is answered or failed.
        m_waiting = Waiting::Step;
        return true;
    }
    if (m_runState == 0)
        return false;
    if (m_waitState == CallFailed) {
        failRun();
        return false;
    }

    QArm* arm = g_GlobalData.GetCurMachine();
    if (!m_phase) {
        ST_PointInfo point;
        if (GetJointPanel(m_curRow, point)) {
            float axes[6];
            // The panel's offset is added only to what is sent and the table keeps its values: 10
            // with an offset of 2.5 goes out as X12.50.
            for (int i = 0; i < 6; ++i)
                axes[i] = point.joints[i] + (m_xmlPanel ? m_xmlPanel->GetOffset(i) : 0.0f);
            QString move = QString::asprintf("G90 G01 X%0.2f Y%0.2f Z%0.2f A%0.2f B%0.2f C%0.2f F%0.2f", axes[0],
                                             axes[1], axes[2], axes[3], axes[4], axes[5], point.speed);
            if (point.mode == JointMode)
                move.prepend(QStringLiteral("M21 "));
            else if (point.mode == CartesianMode)
                move.prepend(QStringLiteral("M20 "));
            m_phase = true;
            sendRunCommand(move);
        }
        return true;
    }

    ST_PointInfo point;
    if (GetJointPanel(m_curRow, point)) {
        if (point.trigger == tr("None")) {
            // With neither trigger nor accessory nothing is sent, and the row is finished without
            // waiting for a reply.
            const QString accessory = getSliderGCode();
            if (!accessory.isEmpty())
                sendRunCommand(accessory);
        } else if (arm) {
            QString command = arm->GetTriggerCodeByValue(point.trigger, point.triggerValue);
            if (!command.isEmpty()) {
                // The accessory gets a line of its own, so a one-line trigger then waits for two
                // "ok" replies. If there is none, the trailing line is blank and is not counted.
                command += QLatin1Char('\n') + getSliderGCode();
                sendRunCommand(command);
            }
        }
    }
    m_phase = false;
    // Only after getSliderGCode, which reads the row at m_curRow. Beyond the last row it equals
    // m_endRow, and OnTick ends the pass.
    ++m_curRow;
    selectRunRow(m_curRow);
    return true;
}

// The wait is set up before the command is handed over, so that a message arriving during the send
// already meets CallAwaitingOk and the right count.
void WndTeach::sendRunCommand(const QString& command)
{
    m_okOwed = qMax(1, nonEmptyLines(command));
    m_waitState = CallAwaitingOk;
    m_lasting->start(command.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | ")));
    g_QSerial.sendCommand(command);
}

// May be reached twice for one reply, from a tick and from the queued call; the second finds
// nothing waiting. After a stop it does nothing either, as StopProject clears m_waiting. A failed
// state does go on, since StepRun handles it.
void WndTeach::resumeWaiting()
{
    if (m_waiting != Waiting::Step || m_waitState == CallAwaitingOk)
        return;
    m_waiting = Waiting::Nothing;
    StepRun();
    restartTicks();
}

void WndTeach::restartTicks()
{
    // The ticks then fall just after whole periods from the step, so a pause that is a
    // multiple of the period is met at its tick instead of one tick late.
    if (m_runState == 1)
        m_timer.start(kTickMs);
}

void WndTeach::failRun()
{
    // The final query may fail too (a lost link): the first failure is the one to tell.
    const QString failure = m_failure;
    m_failure.clear();
    // Makes StopProject release the arm although passes may be left, and keeps startPass from
    // going on.
    m_abort = true;
    StopProject();
    // StepRun has already moved on when a trigger command fails, so after the last of 5 rows
    // m_curRow is 5 and is brought back to 4.
    const int row = qMin(m_curRow, ui->tableWidget->rowCount() - 1);
    selectRunRow(row);
    if (!failure.isEmpty())
        reportFailure(row, failure);
}

void WndTeach::reportFailure(int row, const QString& failure)
{
    g_Logger.Log("teach run stopped at row %d: %s", row + 1, failure.toUtf8().constData());
    // Not modal in the run's own call chain: the box opens and the run has already ended.
    auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                tr("The run stopped at row %1: %2").arg(row + 1).arg(failure), QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void WndTeach::selectRunRow(int row)
{
    ui->tableWidget->selectRow(row);
    ui->tableWidget->setFocus();
}

// Ends a pass, a stopped run or a failed one alike: timer, parked step and owed replies are
// dropped and the buttons return to idle before the final query is sent.
void WndTeach::StopProject()
{
    m_phase = false;
    m_timer.stop();
    m_lasting->stop();
    m_waiting = Waiting::Nothing;
    m_okOwed = 0;
    m_lastStepTime = QDateTime::currentDateTimeUtc();
    switchState(0);
    // Held over the passes of one run.
    if (m_passesLeft <= 0 || m_teachStop || m_abort)
        armrun::release(armrun::Teach);
    // The query's reply then falls under the rules for this state and is not counted as a run
    // command's "ok".
    m_waitState = CallFinalPoll;
    g_QSerial.sendCommand(g_Config.m_gcodeQuery);
}

void WndTeach::stopRun()
{
    // The check matters, as OnBtnRun would start a run if none were going.
    if (m_runState == 1)
        OnBtnRun();
}

void WndTeach::switchState(int state)
{
    m_runState = state;
    // The search includes nested children. The stop button is set last, so it ends up enabled
    // during a run even if the loop reached it.
    for (QToolButton* button : ui->TeachControlWidget->findChildren<QToolButton*>())
        button->setEnabled(state == 0);
    ui->BtnRun->setVisible(state == 0);
    ui->BtnStop->setVisible(state != 0);
    ui->BtnStop->setEnabled(state != 0);
}

// Builds the accessory command for the current row, or an empty string if there is none or
// accessoryMoves turns its values down. A conveyor set to Absolute with value 100 and speed 20
// gives M21G01G90D100F20; its other setting gives G91.
QString WndTeach::getSliderGCode()
{
    ST_PointInfo point;
    if (!GetJointPanel(m_curRow, point) || point.accessory == tr("None"))
        return QString();
    // value() returns an empty string when the list is shorter than the index.
    const QString value = point.accessoryValues.value(1);
    const QString speed = point.accessoryValues.value(2);
    if (!pointfile::accessoryMoves(value, speed))
        return QString();
    QString command = QStringLiteral("M21G01");
    if (point.accessory == tr("Conveyor"))
        command += point.accessoryValues.value(0) == tr("Absolute") ? QStringLiteral("G90") : QStringLiteral("G91");
    else
        command += QStringLiteral("G90");
    command += QLatin1Char('D') + value.trimmed() + QLatin1Char('F') + speed.trimmed();
    return command;
}

void WndTeach::OnSerialMessage(int kind, QString text)
{
    const ReplyOutcome outcome = applyReplyRules(m_waitState, kind, text);
    if (outcome.statusQuery)
        m_requery->request();
    // For a command of two lines the first "ok" only lowers the count from 2 to 1 and the state
    // stays waiting; the second one falls through and completes it.
    if (outcome.state == CallOk && m_waitState == CallAwaitingOk && m_okOwed > 1) {
        --m_okOwed; // a command of several lines is done at its last "ok"
        return;
    }
    // Only the change into the failed state records a reason, so further failures do not overwrite
    // it before failRun has read it.
    if (outcome.state == CallFailed && m_waitState != CallFailed) {
        if (kind == SerialMsgReceived)
            m_failure = text.trimmed();
        else if (kind == SerialMsgDisconnected)
            m_failure = tr("the link to the arm was lost");
        else
            m_failure = tr("the command could not be written to the arm");
    }
    m_waitState = outcome.state;
    if (m_waitState != CallAwaitingOk)
        m_lasting->stop();
    if (m_waiting == Waiting::Step && m_waitState != CallAwaitingOk) {
        // After every receiver has seen this message, as the replies are handed out in order.
        QMetaObject::invokeMethod(this, [this] { resumeWaiting(); }, Qt::QueuedConnection);
    }
}
