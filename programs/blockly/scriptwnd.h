#pragma once

#include "qscriptthread.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QTextEdit;
class Ui_ScriptWnd;

// The script half of the Blockly page: the generated code, the next single step and the
// log of the run, and the place where a run starts and is stopped. GUI thread.
class ScriptWnd : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptWnd(QWidget* parent = nullptr);
    ~ScriptWnd() override;

    // Lines kept in the log; older ones are dropped.
    static constexpr int kLogLines = 10000;
    // During a run, texts wait this long to be laid out together.
    static constexpr int kLogFlushMs = 50;

    void LoadScriptFromString(QString code);
    void RunScript(QString code, QString exportSpec);
    void stepRunPython(QString code);
    void UpdateStepCode(QString text);
    void stopEvent();
    void pasueEvent();
    // True when no script runs or the user chose to end the running one.
    bool checkScriptRunning();

    // <application folder>/tmpzkw.py
    static QString runFilePath();

    std::unique_ptr<Ui_ScriptWnd> ui;
    QTextEdit* m_codeView = nullptr;
    QTextEdit* m_stepView = nullptr;
    QPlainTextEdit* m_logView = nullptr;
    QString m_runFile;
    QScriptThread m_scriptThread;
    bool m_modified = false;

signals:
    void pythonScriptRunStatus(bool running);

public slots:
    void OnBtnSaveScript();
    void OnBtnRunScript(QString exportSpec);
    void OnCodeFileChanged();
    void OnScritLog(QString text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool writeRunFile(const QString& path, const QString& code);
    void flushLog();
    void clearLog();

    QStringList m_pendingLog;
    QTimer m_logFlush;
};
