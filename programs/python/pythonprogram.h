#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class CodeEditor;
class LastingWait;
class MyHighLighter;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class Ui_Pythonprogram;
class XPythonThread;

// The Python programming page: snippet tree, code editor and output pane under the tool
// buttons New, Open, Save, SaveAs, Run and Stop and the current file's name. New asks
// before it drops content changed since it was opened or saved. Run writes the editor
// into temprun.py in the application folder and runs it on m_pythonThread; while it runs
// the page shows the link's sent and received lines (laid out in batches) and releases
// the script's waiting command on "ok".
//   idle (Run shown) -> Run -> running (Stop shown) -> thread finished -> idle
// GUI thread only, except where a member says otherwise.
class Pythonprogram : public QWidget
{
    Q_OBJECT
public:
    // The largest file Open loads into the editor.
    static constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
    // How long destroying the page waits for a running script after asking it to stop.
    static constexpr int kCloseWaitMs = 5000;

    explicit Pythonprogram(QWidget* parent = nullptr);
    ~Pythonprogram() override;

    // Asks a running script to stop: its next or current command fails, and a script busy
    // elsewhere (sleeping, looping) is interrupted. Does not wait.
    void stopEvent();
    // Processes events until the script thread has ended or ms have passed; true when no
    // script runs any more. For closing the main window after stopEvent, while the window
    // is whole; destroying the page waits kCloseWaitMs more without processing events.
    bool waitStopped(int ms);
    bool scriptRunning() const { return m_scriptRunning; }

    void readConfigXml();
    void initPythonEditText();
    void savePythonFile(QString path);
    void runPythonCode(QString code);

public slots:
    void onButtonNew();
    void onButtonOpen();
    void onButtonSave();
    void onButtonSaveAs();
    void onButtonRun();
    void onButtonStop();
    void onItemDoubleClicked(QTreeWidgetItem* item, int column);
    void onPythonResult(QString text);
    void onPythonRunStatus(bool running);
    void onThreadFinished();
    void OnSerialMessage(int kind, QString text);

private:
    bool editorEmpty() const;
    // Makes path (empty: none) the file Save writes, the content unchanged since, and shows
    // its name.
    void setCurrentFile(const QString& path);
    // Asks whether to save changed content first; false when the user keeps it (Cancel, or a
    // save that did not happen).
    bool confirmDiscard();
    bool threadRunning() const;
    void flushOutput();

    std::unique_ptr<Ui_Pythonprogram> ui;
    QString m_currentFile;
    QTreeWidget* m_apiTree = nullptr;
    CodeEditor* m_codeEdit = nullptr;
    MyHighLighter* m_highLighter = nullptr;
    QPlainTextEdit* m_outputView = nullptr;
    QLabel* m_fileLabel = nullptr;
    bool m_scriptRunning = false;
    LastingWait* m_lasting = nullptr; // the wait for the reply to the last sent command
    bool m_outputEmpty = true;
    QStringList m_pendingOutput;
    QTimer m_outputFlush;
    std::unique_ptr<XPythonThread> m_pythonThread;
};
