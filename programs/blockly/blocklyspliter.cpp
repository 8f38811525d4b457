/*
 * Runs the editor widget around a web page. A button click usually only emits a signal to the
 * page, and the page's answer arrives later in one of the recv or receive slots. Members carry
 * what the answer needs: m_exportSpec from a Run, export or transmit click to recvForRunCode,
 * m_clearAfterSave from New to recvSaveBlockly, and m_loadingFile from loadWorkspacePieces to
 * receiveLoadFinished. The view is built by the first Load, and editorReady holds only after the
 * load has finished and checkEditor has had an empty answer. Opened files are decoded, split and
 * measured against the block limits before the page gets them.
 */
#include "blocklyspliter.h"

#include "blocklychannel.h"
#include "blocklypage.h"
#include "blocklypieces.h"
#include "blocklyurlguard.h"
#include "config.h"
#include "filecodec.h"
#include "logger.h"
#include "savefile.h"
#include "scriptwnd.h"
#include "ui_blocklyspliter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCodec>
#include <QToolButton>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace {

QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

// The trailing slash makes the file dialogs take this as a folder to start in, not as a file name
// to preselect.
QString dataDir()
{
    return appDir() + "/data/";
}

QString englishPage()
{
    return appDir() + "/res/blockly/index.html";
}

QString chinesePage()
{
    return appDir() + "/res/blockly_zh_cn/index.html";
}

// Before the first web view: Chromium's sandbox cannot run as root, and the remote
// debugging port is opened only when the settings name one (on this machine only).
void prepareWebEngine()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (g_Config.m_webDebugPort > 0)
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QByteArray::number(g_Config.m_webDebugPort));
    else
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
}

// UTF-8, or the code page of older files when the bytes are not UTF-8.
QString decodeText(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    // The state counts undecodable bytes; without it toUnicode would put replacement characters in
    // the text and the fallback below could not be chosen.
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0)
        return text;
    // With no codec for older files, the UTF-8 text is returned with its replacement characters.
    QTextCodec* legacy = fileCodec();
    return legacy ? legacy->toUnicode(bytes) : text;
}

void warn(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, BlocklySpliter::tr("Error"), text, QMessageBox::Ok, parent);
    // A message box guesses the format by default, and a file name or parser message that looks
    // like markup would be rendered as such.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool unsafeFileName(const QString& path)
{
    return path.contains('|') || path.contains('\n') || path.contains('\r');
}

} // namespace

// With Blockly disabled, construction ends after the layout: the buttons stay unconnected and the
// web engine's environment is left alone. Load and requirePage test the same setting, so no view
// is made later either.
BlocklySpliter::BlocklySpliter(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_BlocklyWindow>())
{
    ui->setupUi(this);
    makeToolBarScroll();
    m_pageLoadState = PageLoadNone;
    if (!g_Config.m_blocklyEnable)
        return;

    // The web view costs start-up time: it is made when the page is first shown.
    prepareWebEngine();

    connect(ui->BtnNew, &QToolButton::clicked, this, &BlocklySpliter::OnBtnNew);
    connect(ui->BtnOpen, &QToolButton::clicked, this, &BlocklySpliter::OnBtnOpen);
    connect(ui->BtnSave, &QToolButton::clicked, this, &BlocklySpliter::OnBtnSave);
    connect(ui->BtnSaveAs, &QToolButton::clicked, this, &BlocklySpliter::OnBtnSaveAs);
    connect(ui->BtnExportGCode, &QToolButton::clicked, this, &BlocklySpliter::OnBtnExportGCode);
    connect(ui->BtnTransmit, &QToolButton::clicked, this, &BlocklySpliter::OnBtnTransmit);
    connect(ui->BtnReloadWeb, &QToolButton::clicked, this, &BlocklySpliter::OnBtnReload);
    connect(ui->BtnRun, &QToolButton::clicked, this, &BlocklySpliter::OnBtnRun);
    // Stop only ends the running script; it never asks the page for code to run.
    connect(ui->BtnStop, &QToolButton::clicked, this, &BlocklySpliter::OnBtnStop);
    connect(ui->BtnStepRun, &QToolButton::clicked, this, &BlocklySpliter::OnBtnStepRun);
    connect(ui->BtnPasue, &QToolButton::clicked, this, &BlocklySpliter::OnBtnPasueRun);
    ui->BtnReloadWeb->hide();
    ui->BtnPasue->hide();
    ui->BtnExportGCode->setToolTip(tr("Export gcode to local file"));
    ui->BtnTransmit->setToolTip(tr("Download gcode to sub-control board"));
    // Run and Stop take turns: setButtonStatus shows the one and hides the other.
    ui->BtnStop->hide();
    showFileName();
}

void BlocklySpliter::makeToolBarScroll()
{
    // Download's 80 pixels, or what its caption needs in the style sheet's font.
    ui->BtnTransmit->ensurePolished();
    // The hint counts only after polishing, when the style sheet's font applies. A minimum of 80
    // against a hint of 96 gives 96.
    ui->BtnTransmit->setMinimumWidth(qMax(ui->BtnTransmit->minimumWidth(), ui->BtnTransmit->sizeHint().width()));

    // The tool bar scrolls sideways while the editor is narrower than its buttons; the bar's
    // height is added only while it shows.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toolScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // replaceWidget returns the old layout item, which the caller has to free. Deleting it does
    // not delete widget_2, which moves into the scroll area next.
    delete ui->verticalLayout->replaceWidget(ui->widget_2, scroll);
    scroll->setWidget(ui->widget_2);
    // The form must give widget_2 a finite maximum height, since this value becomes the fixed
    // height of the whole strip.
    const int height = ui->widget_2->maximumHeight();
    scroll->setFixedHeight(height);
    QScrollBar* bar = scroll->horizontalScrollBar();
    // A range of 0 to 0 means that all buttons fit. With a height of 60 and a bar 14 high, a range
    // of 0 to 120 makes the strip 74 high, and it returns to 60 once the range closes.
    connect(bar, &QScrollBar::rangeChanged, scroll, [scroll, bar, height](int min, int max) {
        scroll->setFixedHeight(max > min ? height + bar->sizeHint().height() : height);
    });
}

// Measured on the inner widget, because the scroll area around it can be narrower than its
// buttons.
int BlocklySpliter::toolBarWidth() const
{
    return ui->widget_2->minimumSizeHint().width();
}

// createView makes view, page and channel together, so without a view there is nothing to take
// down. The page lets go of the channel before either is deleted, and the view goes before the
// page it shows. The view also has this widget as parent; deleting it through its owner takes it
// off the child list, so it is deleted once.
BlocklySpliter::~BlocklySpliter()
{
    if (!m_webView)
        return;
    ui->browseContainer->removeWidget(m_webView);
    m_page->setWebChannel(nullptr);
    m_viewOwner.reset();
    m_webView = nullptr;
    m_pageOwner.reset();
    m_page = nullptr;
    m_channelOwner.reset();
}

void BlocklySpliter::createView()
{
    const QStringList pages{englishPage(), chinesePage()};
    const QStringList folders{QFileInfo(englishPage()).absolutePath(), QFileInfo(chinesePage()).absolutePath()};

    // One profile for the editor pages, kept in memory, whose requests the guard filters.
    // It lives as long as the application: the web engine tears a profile down after
    // its pages, later than their deletion returns.
    static QPointer<QWebEngineProfile> profile;
    // Editors created later share this profile and its guard, so the folder list counts only on
    // the first call. The guard is the profile's child and lives as long as requests can reach it.
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setUrlRequestInterceptor(new BlocklyUrlGuard(folders, profile));
    }

    m_pageOwner = std::make_unique<BlocklyPage>(profile, pages);
    m_page = m_pageOwner.get();
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Repeats for the page's own settings what the guard enforces request by request.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    m_viewOwner = std::make_unique<QWebEngineView>(this);
    m_webView = m_viewOwner.get();
    m_webView->setPage(m_page);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    // A file dropped on a web view would otherwise make it navigate away from the editor.
    m_webView->setAcceptDrops(false);

    m_channelOwner = std::make_unique<QWebChannel>();
    m_channel = m_channelOwner.get();
    // The page's script finds the object under this name, so the two must match. It is registered
    // before the page gets the channel and before loadPage starts any script.
    m_channel->registerObject(QStringLiteral("content"), new BlocklyChannel(this));
    m_page->setWebChannel(m_channel);

    ui->browseContainer->addWidget(m_webView);
    connect(m_webView, &QWebEngineView::loadStarted, this, &BlocklySpliter::onPageLoadStarted);
    connect(m_webView, &QWebEngineView::loadProgress, this, &BlocklySpliter::onPageLoadProgress);
    connect(m_webView, &QWebEngineView::loadFinished, this, &BlocklySpliter::onPageLoadFinished);
}

QString BlocklySpliter::pagePath()
{
    return g_Config.isChinese() ? chinesePage() : englishPage();
}

// Called on every show. A finished page keeps its workspace, while a load that failed is tried
// again.
void BlocklySpliter::Load()
{
    if (m_pageLoadState == PageLoadFinished || !g_Config.m_blocklyEnable)
        return;
    if (!m_webView)
        createView();
    loadPage();
}

void BlocklySpliter::loadPage()
{
    const QString path = pagePath();
    // Cleared before the load, so that requirePage refuses requests until checkEditor has
    // confirmed the new page.
    m_editorUp = false;
    if (!QFileInfo(path).isFile()) {
        showProblem(tr("The Blockly page %1 is missing.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_webView->load(QUrl::fromLocalFile(path));
    m_webView->show();
}

void BlocklySpliter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (g_Config.m_blocklyEnable)
        Load();
}

void BlocklySpliter::onPageLoadStarted()
{
    m_pageLoadState = PageLoadStarted;
    g_Logger.DebugLog("blockly page: loading started");
}

void BlocklySpliter::onPageLoadProgress(int percent)
{
    // A report of 100 can come after loadFinished; taking it would set the state back to in
    // progress and editorReady would stay false.
    if (percent == 100 && m_pageLoadState == PageLoadFinished)
        return;
    m_pageLoadState = PageLoadInProgress;
    g_Logger.DebugLog("blockly page: loading %d%%", percent);
}

void BlocklySpliter::onPageLoadFinished(bool ok)
{
    if (ok)
        m_pageLoadState = PageLoadFinished;
    g_Logger.DebugLog("blockly page: loading finished, %s", ok ? "true" : "false");
    // loadStarted has already moved the state away from finished. It is put back only if the
    // editor was up, since otherwise there is no working page to return to.
    if (!ok && m_page->lastNavigationRefused()) {
        // A refused navigation leaves the editor as it was.
        if (m_editorUp)
            m_pageLoadState = PageLoadFinished;
        return;
    }
    if (!ok) {
        showProblem(tr("The Blockly page %1 could not be loaded.").arg(QDir::toNativeSeparators(pagePath())));
        return;
    }
    // A successful load only says that the document arrived; its scripts may still be missing.
    checkEditor();
}

// Asks the page for its own verdict. When dravikStatus does not exist and no missing file was
// recorded, the script answers "workspace.js", because an empty text would count as success.
void BlocklySpliter::checkEditor()
{
    // The page lists the script files that failed to load; an empty text means the editor
    // came up.
    static const char kStatus[] =
        "(typeof dravikStatus === 'function') ? dravikStatus()"
        " : ((window.dravikMissing || []).join('\\n') || 'workspace.js')";
    // The answer comes asynchronously; until then m_editorUp is false and the buttons get
    // requirePage's message.
    m_page->runJavaScript(QString::fromLatin1(kStatus), [this](const QVariant& result) {
        // A script that throws gives an invalid result, whose text is empty too, so validity is
        // tested first.
        if (result.isValid() && result.toString().isEmpty()) {
            m_editorUp = true;
            return;
        }
        QStringList files;
        for (const QString& item : result.toString().split('\n', Qt::SkipEmptyParts)) {
            const QUrl url(item);
            files << (url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : item);
        }
        // An invalid result names no file, so the page itself is reported.
        if (files.isEmpty())
            files << QDir::toNativeSeparators(pagePath());
        showProblem(tr("The Blockly editor did not start. Missing or broken: %1").arg(files.join(", ")));
    });
}

// Guards the actions that need an answer from the page. It refuses silently when Blockly is
// disabled and with a message when the editor is not up.
bool BlocklySpliter::requirePage()
{
    if (!g_Config.m_blocklyEnable)
        return false;
    if (editorReady())
        return true;
    showProblem(tr("The Blockly editor is not loaded (%1).").arg(QDir::toNativeSeparators(pagePath())));
    return false;
}

void BlocklySpliter::showProblem(const QString& text)
{
    g_Logger.errorLog("blockly: " + text);
    // The box deletes itself on closing, which makes the pointer null and leads to a new box next
    // time. While one is open, a further problem replaces its text instead of stacking a second
    // box.
    if (!m_problemBox) {
        m_problemBox = new QMessageBox(QMessageBox::Warning, tr("Error"), QString(), QMessageBox::Ok, this);
        m_problemBox->setAttribute(Qt::WA_DeleteOnClose);
        m_problemBox->setTextFormat(Qt::PlainText);
        m_problemBox->setWindowModality(Qt::ApplicationModal);
    }
    m_problemBox->setText(text);
    // Unlike exec, show returns at once, so the load handlers that report through here are not
    // held up.
    m_problemBox->show();
}

void BlocklySpliter::setButtonStatus(bool running)
{
    // The search is recursive and includes Stop, which is why Stop is enabled again after the
    // loop.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setEnabled(!running);
    ui->BtnRun->setVisible(!running);
    ui->BtnStop->setVisible(running);
    ui->BtnStop->setEnabled(running);
}

void BlocklySpliter::OnBtnNew()
{
    if (!requirePage())
        return;
    // The page answers through recvNewCheck or recvBlocklyCount, and the clearing happens there.
    emit getBlocklyCount();
}

void BlocklySpliter::recvBlocklyCount(int count)
{
    recvNewCheck(count, count > 0);
}

void BlocklySpliter::recvNewCheck(int count, bool changed)
{
    // An empty workspace is cleared without a question even when it is marked as changed, as there
    // are no blocks to lose.
    if (!changed || count == 0) {
        clearWorkspace();
        return;
    }
    QMessageBox box(QMessageBox::Question, QString(), tr("Save the program before New clears it?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(
        tr("The program (blocks: %1) has changed since it was last opened or saved.").arg(count));
    box.button(QMessageBox::Save)->setText(tr("Save"));
    box.button(QMessageBox::Discard)->setText(tr("Discard"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape or closing the box counts as Cancel and leaves the workspace alone.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        // Set before the signal, because recvSaveBlockly reads it when the XML comes back.
        m_clearAfterSave = true;
        emit saveBlockly();
        break;
    case QMessageBox::Discard:
        clearWorkspace();
        break;
    default:
        break;
    }
}

// The save target goes too, so the next Save asks for a name instead of overwriting the previous
// program's file.
void BlocklySpliter::clearWorkspace()
{
    m_blocklyFile.clear();
    showFileName();
    emit clearContent();
}

void BlocklySpliter::showFileName()
{
    const QString name = m_blocklyFile.isEmpty() ? tr("Untitled") : QDir::toNativeSeparators(m_blocklyFile);
    // A long path loses its middle; the tool tip has it whole.
    ui->labelFileName->setFullText(tr("File: %1").arg(name));
    ui->labelFileName->setToolTip(name);
}

void BlocklySpliter::OnBtnRun()
{
    if (!requirePage())
        return;
    // An empty spec stands for a plain run; without this line the path of an earlier export would
    // be passed on again.
    m_exportSpec.clear();
    emit getPythonCode();
}

void BlocklySpliter::OnBtnStop()
{
    if (m_scriptWindow)
        m_scriptWindow->checkScriptRunning();
}

// An empty result means cancelled or refused. The refusal has already been shown, so callers
// simply return.
QString BlocklySpliter::askGCodeFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Select File"), dataDir(), tr("GCode Files(*.gcode)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return QString();
    // The name travels in the export spec, split at "|", and in the controller's program
    // line: neither may be cut or continued by the name.
    if (unsafeFileName(path)) {
        warn(this, tr("The file name must not contain \"|\" or a line break: %1").arg(path));
        return QString();
    }
    return path;
}

void BlocklySpliter::OnBtnExportGCode()
{
    if (!requirePage())
        return;
    const QString path = askGCodeFile();
    if (path.isEmpty())
        return;
    // A bare path is the export form; OnBtnTransmit puts a name and "|" in front of it.
    m_exportSpec = path;
    emit getPythonCode();
}

void BlocklySpliter::OnBtnTransmit()
{
    if (!requirePage())
        return;
    const QString path = askGCodeFile();
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The name ends at its first dot: "/data/part.v2.gcode" gives "part|/data/part.v2.gcode".
    // Without a dot, indexOf returns -1 and left then keeps the whole name.
    m_exportSpec = name.left(name.indexOf('.')) + "|" + path;
    emit getPythonCode();
}

// Serves Run, export and transmit alike; only m_exportSpec, set at the click, tells them apart.
// Without a script window the code is dropped.
void BlocklySpliter::recvForRunCode(QString code)
{
    if (!m_scriptWindow)
        return;
    m_scriptWindow->LoadScriptFromString(code);
    m_scriptWindow->RunScript(code, m_exportSpec);
}

void BlocklySpliter::recvUpdateCode(QString code)
{
    if (m_scriptWindow)
        m_scriptWindow->LoadScriptFromString(code);
}

void BlocklySpliter::OnBtnSave()
{
    if (!requirePage())
        return;
    emit saveBlockly();
}

void BlocklySpliter::OnBtnSaveAs()
{
    if (!requirePage())
        return;
    // With no target, recvSaveBlockly asks for a file name.
    m_blocklyFile.clear();
    showFileName();
    emit saveBlockly();
}

void BlocklySpliter::recvSaveBlockly(QString xml)
{
    // Taken and reset at once, so that a cancelled dialog or a failed write cannot leave it set
    // and have a later ordinary save clear the workspace.
    const bool clearAfter = m_clearAfterSave;
    m_clearAfterSave = false;
    bool chosen = false;
    if (m_blocklyFile.isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save File"), dataDir(),
                                                          tr("Blockly Files(*.blockly)"), nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return;
        m_blocklyFile = path;
        chosen = true;
    }
    // "part" becomes "part.blockly", while "part.blockly" stays unchanged.
    if (!m_blocklyFile.contains(".blockly"))
        m_blocklyFile += ".blockly";
    QString error;
    if (!saveFileWhole(m_blocklyFile, xml.toUtf8(), &error)) {
        const QString path = m_blocklyFile;
        // A name chosen just now is forgotten when it could not be written, so the next save asks
        // again; a target from before is kept.
        if (chosen)
            m_blocklyFile.clear();
        showFileName();
        warn(this, tr("Cannot save %1: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    showFileName();
    // Reached only after a successful write: a failure neither reports the content as saved nor
    // clears it for New.
    emit contentSaved();
    if (clearAfter)
        clearWorkspace();
}

void BlocklySpliter::OnBtnOpen()
{
    if (!requirePage())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), dataDir(),
                                                      tr("Blockly Files(*.blockly);;Data Files(*.kvd)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // Without a dot, lastIndexOf gives -1 and mid(0) the whole path; the index tests below rule
    // that case out.
    const QString suffix = path.mid(path.lastIndexOf('.') + 1);
    if (path.lastIndexOf('.') >= 0 && suffix == "blockly") {
        openBlocklyFile(path);
    } else if (path.lastIndexOf('.') >= 0 && suffix == "kvd") {
        importPointFile(path);
    }
}

void BlocklySpliter::openBlocklyFile(const QString& path)
{
    // Anything but a workspace leaves the workspace and the save target as they are.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(this, tr("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // Everything from the first zero byte on is dropped, as XML does not allow that character.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = decodeText(bytes);
    // A file of nothing but white space counts as empty and never reaches the splitter.
    if (text.trimmed().isEmpty()) {
        warn(this, tr("%1 is empty.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    loadWorkspace(text, path);
}

// True means only that the pieces were handed over; success or failure arrives in
// receiveLoadFinished. With an empty file name the messages leave the name out and the save target
// stays as it is.
bool BlocklySpliter::loadWorkspace(const QString& xml, const QString& file)
{
    const QString name = QDir::toNativeSeparators(file);
    const blocklypieces::Pieces pieces = blocklypieces::split(xml);
    if (!pieces.error.isEmpty()) {
        warn(this, file.isEmpty() ? pieces.error : tr("%1 is not a Blockly file: %2").arg(name, pieces.error));
        return false;
    }
    return loadWorkspacePieces(pieces, file, false);
}

// Both limits are checked before any state changes, so a refusal leaves the open program and the
// save target untouched. A chain of 3000 passes, one of 3001 does not.
bool BlocklySpliter::loadWorkspacePieces(const blocklypieces::Pieces& pieces, const QString& file, bool stacks)
{
    if (pieces.blocks > blocklypieces::kMaxBlocks) {
        warn(this, tr("The program has %1 blocks; the editor opens at most %2. Nothing was opened.")
                       .arg(pieces.blocks)
                       .arg(blocklypieces::kMaxBlocks));
        return false;
    }
    if (pieces.chain > blocklypieces::kMaxChain) {
        warn(this, tr("The program chains %1 blocks one after another; the editor opens chains of at most %2. "
                      "Nothing was opened.")
                       .arg(pieces.chain)
                       .arg(blocklypieces::kMaxChain));
        return false;
    }
    QJsonObject request;
    request.insert(QStringLiteral("xml"), QJsonArray::fromStringList(pieces.xml));
    // Runs parallel to the xml array: entry i names the block that piece i continues, so both
    // lists must keep the same order and length.
    request.insert(QStringLiteral("after"), QJsonArray::fromStringList(pieces.after));
    request.insert(QStringLiteral("types"), QJsonArray::fromStringList(pieces.types));
    request.insert(QStringLiteral("blocks"), pieces.blocks);
    request.insert(QStringLiteral("stacks"), stacks);
    // Set before the signal, since the page's progress and end reports are judged by these two
    // members.
    m_loading = true;
    m_loadingFile = file;
    if (!m_progress) {
        m_progress = new QProgressDialog(this);
        m_progress->setAttribute(Qt::WA_DeleteOnClose);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setCancelButton(nullptr);
        // Reaching the maximum must not close or reset the dialog; receiveLoadFinished closes it
        // when the page is done.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(1000);
    }
    m_progress->setLabelText(tr("Opening %1 blocks...").arg(pieces.blocks));
    // The piece count is only a starting range; the page's first report replaces it with its own
    // total.
    m_progress->setRange(0, pieces.xml.size());
    m_progress->setValue(0);
    emit loadPieces(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    return true;
}

void BlocklySpliter::receiveLoadProgress(int done, int total)
{
    if (m_progress && m_loading) {
        // The maximum is set first, because a value beyond the range is ignored: 40 of 250 would
        // be lost while the range is still 0 to 3.
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    }
}

void BlocklySpliter::receiveLoadFinished(int blocks, QString error)
{
    Q_UNUSED(blocks)
    m_loading = false;
    // Closing also deletes the dialog and nulls the pointer, so the next load makes a new one.
    if (m_progress)
        m_progress->close();
    // Copied and cleared before any message box, whose event loop may let another load begin and
    // set the member anew.
    const QString file = m_loadingFile;
    m_loadingFile.clear();
    if (!error.isEmpty()) {
        warn(this, file.isEmpty() ? error
                                  : tr("%1 is not a Blockly file: %2").arg(QDir::toNativeSeparators(file), error));
        return;
    }
    // The file becomes the save target only now that its blocks are on the workspace. A load
    // without a file keeps the former target.
    if (!file.isEmpty()) {
        m_blocklyFile = file;
        showFileName();
    }
}

// Runs what receJsLineCode prepared last; the page is not asked again.
void BlocklySpliter::OnBtnStepRun()
{
    if (m_scriptWindow)
        m_scriptWindow->stepRunPython(m_stepCode);
}

// The line gets its imports and the api object in front, so it can run as a script of its own. The
// window is shown only lines that begin with "api.": "sleep(1)" can be stepped, but the window
// receives an empty text. An empty line leaves the step code empty, without the preamble.
void BlocklySpliter::receJsLineCode(QString line)
{
    m_stepCode = line;
    if (!line.isEmpty())
        m_stepCode = "from pelkorn import *\n"
                     "from time import sleep\n"
                     "api=Pelkorn()\n" + line;
    if (m_scriptWindow)
        m_scriptWindow->UpdateStepCode(line.startsWith("api.") ? line : QString());
}

void BlocklySpliter::receiveJsText(QString text)
{
    QString error;
    const QString path = ScriptWnd::runFilePath();
    if (!saveFileWhole(path, text.toUtf8(), &error))
        g_Logger.errorLog("run file save error:" + path + ": " + error);
}

void BlocklySpliter::receiveJsError(QString text)
{
    QMessageBox box(QMessageBox::Information, tr("Error"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Goes straight to loadPage, because Load returns early once a page has finished.
void BlocklySpliter::OnBtnReload()
{
    if (m_webView)
        loadPage();
}

void BlocklySpliter::OnBtnPasueRun()
{
    if (m_scriptWindow)
        m_scriptWindow->pasueEvent();
}
