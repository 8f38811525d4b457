#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QTextBrowser;
class XmlPanel;
class Ui_engineermode;

// The console page: every serial link message in colour, the controller's reports parsed
// into the jog panel, typed commands out through sigCommand. It follows the link for the
// whole run, shown or not. GUI thread only (messages from script threads arrive queued).
class engineermode : public QWidget
{
    Q_OBJECT
public:
    // At most this many lines stay in the console.
    static constexpr int kMaxLines = 300;

    explicit engineermode(QWidget* parent = nullptr);
    ~engineermode() override;

    // Remembers the shared jog panel and shows its load failures here.
    void AddXmlControl(XmlPanel* panel);
    // Appends one line, escaped, in color.
    void debugToConsole(QString text, QString color);
    void UpdateAngleInfo(float a1, float a2, float a3, float a4, float a5, float a6, float a7);
    void UpdateCartesianInfo(float x, float y, float z, float a, float b, float c, float rail);
    void UpdateExtrInof(float e1, float e2);

    // The text browser with every pending line appended, for tests and screenshots.
    QTextBrowser* console();

signals:
    void sigCommand(QString command);

public slots:
    void OnSerialMessage(int kind, QString text);
    void OnButtonSendCommand();
    void slot_ConsoleMenu(QPoint pos);
    void slot_ClearConsole();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The mismatch notice: queued, at most one open and one per connection.
    void noteMismatch();
    void showMismatch();
    // Appends the lines gathered since the last event-loop turn in one edit.
    void flushLines();

    std::unique_ptr<Ui_engineermode> m_ui;
    // Borrowed; may go before this page does.
    QPointer<XmlPanel> m_panel;
    std::unique_ptr<QAction> m_clearAction;
    bool m_mismatchNoted = false;
    bool m_mismatchOpen = false;
    // Lines not yet in the console, at most kMaxLines: a flood lays the document out once
    // per event-loop turn instead of once per line.
    QStringList m_pendingLines;
    bool m_flushQueued = false;
    // No line yet since construction or the last clear: the first goes into the empty block.
    bool m_consoleEmpty = true;
};
