#pragma once

#include "blocklypieces.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BlocklyPage;
class BlocklyUrlGuard;
class QFile;
class QMessageBox;
class QProgressDialog;
class QWebChannel;
class QWebEngineView;
class ScriptWnd;
class Ui_BlocklyWindow;

// The editor half of the Blockly page: the tool buttons over the web view that shows the
// Blockly editor. The widget itself is published to the page as "content" on a web channel;
// every signal and public slot is part of that exchange. GUI thread.
class BlocklySpliter : public QWidget
{
    Q_OBJECT
public:
    enum PageLoadState {
        PageLoadNone = -1,
        PageLoadStarted = 0,
        PageLoadInProgress = 1,
        PageLoadFinished = 2,
    };

    explicit BlocklySpliter(QWidget* parent = nullptr);
    ~BlocklySpliter() override;

    // Loads the language's page unless a load has succeeded; makes the web view first.
    void Load();
    // Only Stop is usable while a script runs.
    void setButtonStatus(bool running);
    // The width of the whole tool bar; narrower, it scrolls sideways.
    int toolBarWidth() const;

    // Hands a workspace (XML) to the page whole, or refuses it with a message; a file
    // becomes the save target once it has loaded. False when refused at once.
    bool loadWorkspace(const QString& xml, const QString& file = QString());
    // The same for a workspace in pieces; with stacks, the page lays the top-level pieces out
    // one below the other, in their order.
    bool loadWorkspacePieces(const blocklypieces::Pieces& pieces, const QString& file, bool stacks);
    // True while the page builds a workspace handed to it.
    bool loading() const { return m_loading; }

    // Opens a teach point file as blocks, or refuses it with a message naming its size when
    // it is larger than the import takes (kMaxImportPoints, pointfile::kMaxFileBytes).
    bool importPointFile(const QString& path);
    static constexpr int kMaxImportPoints = 10000; // 105,000 blocks: within kMaxBlocks
    // An import is laid out as stacks of this many points, one below the other, which run
    // from top to bottom: one chain of thousands of blocks is slow to draw (the page nests
    // each chained block in the one before it).
    static constexpr int kImportPointsPerStack = 25;

    // A teach point file as workspace XML; empty when it cannot be converted.
    QString blocklyxmlFromKvdFine(QString path);
    // The same as the page's pieces, a stack of kImportPointsPerStack points each; the error
    // is set when the file cannot be read.
    blocklypieces::Pieces pointFilePieces(const QString& path);
    QString getNextXml(QFile& file);
    QString getRandomID();

    // The page of the interface language, below the application folder.
    static QString pagePath();
    // True once a load succeeded and the page reported its editor up.
    bool editorReady() const { return m_pageLoadState == PageLoadFinished && m_editorUp; }

    std::unique_ptr<Ui_BlocklyWindow> ui;
    QWebEngineView* m_webView = nullptr; // made by the first Load()
    ScriptWnd* m_scriptWindow = nullptr;
    int m_pageLoadState = PageLoadNone;
    QString m_blocklyFile;
    QString m_exportSpec;
    QString m_stepCode;

signals:
    void getBlocklyCount();
    void clearContent();
    void getPythonCode();
    void saveBlockly();
    // A workspace in pieces (JSON: xml, after, types, blocks), built by the page bit by bit.
    void loadPieces(QString json);
    void sendJsText(QString text);
    // The workspace as the page holds it now was written to its file.
    void contentSaved();

public slots:
    // The answer to getBlocklyCount from a page that cannot tell whether its workspace
    // changed: treated as changed whenever it holds blocks.
    void recvBlocklyCount(int count);
    // The answer to getBlocklyCount: the blocks the user placed, and whether the workspace
    // changed since it was opened, saved or cleared. Asks Save / Discard / Cancel when it
    // did, then clears the workspace and forgets the save target.
    void recvNewCheck(int count, bool changed);
    void recvForRunCode(QString code);
    void recvSaveBlockly(QString xml);
    void recvUpdateCode(QString code);
    void receJsLineCode(QString line);
    void receiveJsText(QString text);
    void receiveJsError(QString text);
    // The page's progress while it loads a workspace in pieces: blocks done of total.
    void receiveLoadProgress(int done, int total);
    // The end of a load: the blocks on the workspace, or the reason it was not loaded.
    void receiveLoadFinished(int blocks, QString error);

    void OnBtnNew();
    void OnBtnOpen();
    void OnBtnSave();
    void OnBtnSaveAs();
    void OnBtnExportGCode();
    void OnBtnTransmit();
    void OnBtnRun();
    void OnBtnStop();
    void OnBtnStepRun();
    void OnBtnReload();
    void OnBtnPasueRun();

    void onPageLoadStarted();
    void onPageLoadProgress(int percent);
    void onPageLoadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeToolBarScroll();
    void createView();
    void loadPage();
    void checkEditor();
    bool requirePage();
    QString askGCodeFile();
    void showProblem(const QString& text);
    void openBlocklyFile(const QString& path);
    // Converts the points from the file's position on; done gets each chain of perChain
    // points (all of them when 0), and counts its blocks and types when asked.
    void convertPoints(QFile& file, int perChain, const std::function<void(QString& chain)>& done,
                       blocklypieces::Pieces* counts = nullptr);
    // The whole file: the header skipped, then convertPoints; tells of left-out actions.
    void convertFile(QFile& file, int perChain, const std::function<void(QString& chain)>& done,
                     blocklypieces::Pieces* counts = nullptr);
    // Clears the workspace and forgets the save target.
    void clearWorkspace();
    // The page shows the file that Save writes.
    void showFileName();

    // Torn down in this order by the destructor: view, page, channel.
    std::unique_ptr<QWebChannel> m_channelOwner;
    std::unique_ptr<BlocklyPage> m_pageOwner;
    std::unique_ptr<QWebEngineView> m_viewOwner;
    BlocklyPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    bool m_editorUp = false;
    // New's Save: the workspace is cleared once the save has succeeded.
    bool m_clearAfterSave = false;
    QPointer<QMessageBox> m_problemBox;
    QPointer<QProgressDialog> m_progress;
    bool m_loading = false;
    QString m_loadingFile;
};
