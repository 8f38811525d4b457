#pragma once

#include "linktypes.h"
#include "stpointinfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class LastingWait;
class QAction;
class QFile;
class QComboBoxEx;
class QDoubleValidatorEx;
class QMenu;
class StatusRequery;
class Ui_WndTeach;
class XmlPanel;

// The teach page: a table of recorded arm positions (one row per point, with pause,
// trigger and accessory), its point file, and the run that replays it. GUI thread only.
//
// Files: wndteach.cpp (form, table and file), wndteach_edit.cpp (recording and editing),
// wndteach_run.cpp (the run).
//
// The run is a state machine driven by the 10 ms timer and the controller's replies;
// nothing in it waits in a nested event loop. Per pass over rows [m_startRow, m_endRow):
//   start: move(start) sent at once
//   tick, pause of the row passed since the last step began:
//     previous command unanswered -> the step waits (m_waiting) until a reply, a failure
//                                    (error word, lost link, STOP) or the page's Stop
//     phase false -> move(row);  phase true -> trigger and accessory(row), row + 1
//   row past the end, last reply in -> StopProject (gcode.query, CallFinalPoll) -> next pass
//   a step that meets CallFailed -> m_abort, StopProject, the row selected, no further pass
// A step that sent n non-empty lines waits for n "ok"s.
//
// The table's items hold every value of a row, trigger (8), its value (9), accessory (10)
// and the accessory's values (11, in the item's data) included; the combo boxes and editors
// over these cells are built only for the rows that are shown, current or among the first
// of a file, and write what the user picks back into the items. A long file thus costs
// items, not widgets.
class WndTeach : public QWidget
{
    Q_OBJECT
public:
    explicit WndTeach(QWidget* parent = nullptr);
    ~WndTeach() override;

    // Lends the page the one jog panel; not owned.
    void AddXmlControl(XmlPanel* panel);

    // Fills a freshly inserted row from a point, with its cell widgets; the numeric cells
    // come out limited.
    void UpdateJointPanel(const ST_PointInfo& point, int row);
    // Reads a row into a fresh point; false when the row does not exist.
    bool GetJointPanel(int row, ST_PointInfo& point);
    // (Re)builds the value cell of a row for a trigger (its widget if the row has widgets).
    void CreateTableTriggerValueWidget(int row, QString trigger, QString value);
    // (Re)builds the accessory value cell of a row (its widget if the row has widgets).
    void setSliderValue(unsigned int row, QString accessory, QStringList values);
    bool LoadFile(QString path);
    // Writes through a temporary file; false on any open, write or commit error, the old
    // file then left as it was.
    bool SaveFile(QString path);

    // Editing.
    void CreateUITriggerValueWidget();
    // Raises the form's minimum sizes where a text would not fit.
    void keepTextRoom();
    QString GetTriggerValue();
    bool SwapRow(int a, int b);
    void DelJointPanel(int row);

    // The run.
    bool StepRun();
    void StopProject();
    // Ends a run as the Stop button does; nothing when none runs.
    void stopRun();
    void switchState(int state);
    QString getSliderGCode();

    // The run's CallState; the main window sets CallFailed on STOP and on closing.
    int m_waitState = CallReady;

signals:
    // The run has waited long for a reply: a text for the console.
    void lastingWait(QString text);

public slots:
    void OnBtnNew();
    void OnBtnOpen();
    void OnBtnSave();
    void OnBtnSaveAs();
    void OnTableItemChanged(int row, int column);

    void OnBtnRun();
    void OnBtnStepRun();
    void OnTick();
    void OnSerialMessage(int kind, QString text);

    void OnBtnAdd();
    void OnBtnDel();
    void OnBtnUp();
    void OnBtnDown();
    void OnUITriggerChanged(const QString& text);
    void OnTableTriggerChanged(QComboBoxEx* box, const QString& text);
    void OnComboBoxExSlider(QComboBoxEx* box, const QString& text);
    void funL2R();
    void funR2L();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Claims the arm for a run; false, with a message naming the run in progress, when
    // another run drives it.
    bool claimArm();
    // What a step offered by the timer waits for.
    enum class Waiting {
        Nothing,
        Step,    // the previous command's reply, before this step sends
        PassEnd, // the last row's reply, before the pass ends
    };

    void information(const QString& text);
    // New without its question: the table, the file name and the editors reset.
    void clearTable();
    // The rows as the point file holds them, without the header.
    QString rowsText();
    // A digest of rowsText().
    QByteArray rowsDigest();
    // Save and Save As; true once the table is written.
    bool save();
    bool saveAs();
    // The page shows the file that Save writes.
    void showFileName();
    // Every header of the file names this machine and a version from 1.0; says why not.
    bool checkHeaders(QFile& file, const QString& machine);
    void startPass();
    // The step or pass end that waits, once the previous command is answered or failed.
    void resumeWaiting();
    void restartTicks();
    // A step met CallFailed: ends the run at the current row.
    void failRun();
    void reportFailure(int row, const QString& failure);
    // Sends one command of the run and waits for an "ok" per non-empty line.
    void sendRunCommand(const QString& command);
    int rowOfCellWidget(int column, QWidget* widget) const;
    // The items of a freshly inserted row, without widgets.
    void fillRow(const ST_PointInfo& point, int row);
    // The combo boxes and editors of a filled row, built from its items; nothing if built.
    void buildRowWidgets(int row);
    void buildValueWidget(int row);
    void buildAccessoryValueWidget(int row);
    // Builds the widgets of the rows in view and of the current row; past kMaxWidgetRows
    // rows with widgets, drops those of the rows out of view.
    void buildShownRows();
    void selectRunRow(int row);

    std::unique_ptr<Ui_WndTeach> ui;
    QString m_fileName;
    int m_startRow = -1;
    int m_endRow = -1;
    int m_curRow = 0;
    QTimer m_timer;
    int m_runState = 0;
    bool m_phase = false;
    QDateTime m_lastStepTime;
    XmlPanel* m_xmlPanel = nullptr;
    std::unique_ptr<QDoubleValidatorEx> m_pauseValidator;
    QMenu* m_menu = nullptr;
    QAction* m_actionUpdate = nullptr;
    QAction* m_actionEdit = nullptr;
    QWidget* m_triggerValueWidget = nullptr;
    bool m_abort = false;
    // The user stopped the run with the page's Stop.
    bool m_teachStop = false;

    int m_passesLeft = 0;
    Waiting m_waiting = Waiting::Nothing;
    // The tick at which the waiting step fell due; becomes m_lastStepTime.
    QDateTime m_waitingSince;
    // "ok"s still owed by the last command of the run.
    int m_okOwed = 0;
    // The line or link loss that failed the state; empty for STOP.
    QString m_failure;
    StatusRequery* m_requery = nullptr;
    // rowsDigest() when the table was last opened, saved or cleared.
    QByteArray m_savedRows;
    LastingWait* m_lasting = nullptr;
    // buildShownRows() is queued.
    bool m_buildQueued = false;
    // Rows given cell widgets since the count was last taken (some may be gone since).
    int m_widgetRows = 0;
};
