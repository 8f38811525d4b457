// The Blockly page on the real web view: the editor page comes up, blocks placed in it turn
// into the pelkorn package's calls, files keep their text, runs and steps reach the script
// thread, Stop never starts a run, load failures name the file and the page stays locked.
#include "blocklypage.h"
#include "blocklyspliter.h"
#include "blocklyurlguard.h"
#include "blocklywindow.h"
#include "c2pythoninterface.h"
#include "config.h"
#include "linktypes.h"
#include "scriptwnd.h"
#include "testsupport.h"
#include "xmlpanel.h"

#include <QApplication>
#include <QPointer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace testsupport;

namespace {

// Turns text into a JavaScript string literal, quotes included. A JSON document needs an array or
// object at its top, so the text goes into a one-element array and the brackets are cut off: a"b
// becomes ["a\"b"] and then "a\"b".
QString jsString(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// One numeric input in Blockly XML, filled by a shadow block. Each one adds a block to counts that
// include shadows, so a move with seven inputs counts as eight. The value goes in unescaped, so
// pass plain numbers only.
QString number(const char* name, const QString& value)
{
    return QString("<value name=\"%1\"><shadow type=\"math_number\"><field name=\"NUM\">%2</field></shadow></value>")
        .arg(name, value);
}

// count pause blocks (0, 1, ...), each nested in the previous one's <next>, then a Home.
QString pauseChain(int count)
{
    // The first loop leaves every block and its <next> open, and the last loop closes them in the
    // same number. pauseChain(2) gives Pause 0, Pause 1, Home: three blocks, or five with the two
    // shadows.
    QString chain;
    for (int i = 0; i < count; ++i)
        chain += "<block type=\"Pause\">" + number("t", QString::number(i)) + "<next>";
    chain += "<block type=\"Home\"/>";
    for (int i = 0; i < count; ++i)
        chain += "</next></block>";
    return chain;
}

// Home, a move, gripper on, a pause and a rail move, one after the other.
QString smallProgram()
{
    // The run, step and export tests share this program. Its values come back literally in the
    // expected calls of the run and step tests, so a change here must be carried over there.
    return "<xml><block type=\"Home\" x=\"20\" y=\"20\"><next>"
           "<block type=\"MoveTo\">" + number("x", "200") + number("y", "-10") + number("z", "150") +
           number("rx", "0") + number("ry", "0") + number("rz", "90") + number("f", "2000") + "<next>"
           "<block type=\"Gripper\"><field name=\"Gripper\">On</field><next>"
           "<block type=\"Pause\">" + number("t", "1.5") + "<next>"
           "<block type=\"SliderMoveTo\">" + number("d", "100") + number("f", "1000") +
           "</block></next></block></next></block></next></block></next></block></xml>";
}

QString textProgram(const QString& text)
{
    // Escaping keeps markup characters in the text from being read as XML, so the block's field
    // holds exactly the text passed in.
    return "<xml><block type=\"text_print\" x=\"20\" y=\"20\"><value name=\"TEXT\"><block type=\"text\">"
           "<field name=\"TEXT\">" + text.toHtmlEscaped() + "</field></block></value></block></xml>";
}

QToolButton* tool(QWidget* editor, const char* name)
{
    return editor->findChild<QToolButton*>(name);
}

// What the program wrote to the debug output while the page came up.
QStringList g_startMessages;
// The handler is installed before its predecessor is stored here, so a message that arrives in
// between finds null. recordMessage checks for that.
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy and passes the message on, so the test log still shows what the page printed.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_startMessages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The three lines that open each generated program. Tests that split a program into lines
// therefore find the first block's call at index 3.
const QString kPreamble = "from pelkorn import *\nfrom time import sleep\napi=Pelkorn()\n";

} // namespace

// One window and its page serve nearly all the tests. Most of them load blocks straight into the
// page, click the editor's real tool buttons, answer the dialogs through timers armed beforehand,
// and then compare the page, the files on disk and the script thread's fields. Since the window
// lives on between tests, whatever init() does not reset carries over.
class BlocklyPageTest : public QObject
{
    Q_OBJECT

    BlocklyWindow* m_window = nullptr;
    // Taken from m_window in initTestCase, as is m_script. Neither is deleted on its own.
    BlocklySpliter* m_editor = nullptr;
    ScriptWnd* m_script = nullptr;
    QPointer<XmlPanel> m_panel;
    // Shared by all tests and removed with the test object, so each test picks file names of its
    // own.
    QTemporaryDir m_files;

    // Makes the page's asynchronous script call look synchronous. After ten seconds without an
    // answer it returns an invalid QVariant, which reads as 0, false or an empty string. The view
    // exists only once the editor has been shown, so call this after that.
    QVariant js(const QString& code, QWebEngineView* view = nullptr)
    {
        QWebEnginePage* page = (view ? view : m_editor->m_webView)->page();
        QVariant out;
        bool done = false;
        page->runJavaScript(code, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        // The answer is delivered through the event loop, so the loop has to turn while waiting.
        // Other pending work, such as timers and channel messages, runs here too.
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return out;
    }

    void place(const QString& xml)
    {
        // domToWorkspace adds to what is already there, hence the clear first. This bypasses Open
        // and leaves m_blocklyFile as it was. The final "1" gives the script a plain result
        // instead of Blockly objects.
        js("dravikClear(); Blockly.Xml.domToWorkspace(Blockly.utils.xml.textToDom(" + jsString(xml) +
           "), dravikWorkspace); 1");
    }

    // Shadows count here: a MoveTo with its seven inputs gives 8.
    int blockCount() { return js("dravikWorkspace.getAllBlocks(false).length").toInt(); }
    QString blockTypes() { return js("dravikWorkspace.getAllBlocks(true).map(b => b.type).join(',')").toString(); }

    // Acts on the next modal window of type T once it is up.
    template <class T>
    void onModal(std::function<void(T*)> act)
    {
        // A modal dialog runs its own event loop inside the click that opens it, so the test
        // cannot act after the click. This timer keeps firing within that loop. Arm it before the
        // click, and only for a window that will come: it waits until a T appears, and would
        // otherwise act on one in a later test.
        auto* timer = new QTimer(this);
        timer->setInterval(30);
        connect(timer, &QTimer::timeout, this, [timer, act] {
            T* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            // Stopped before act, which may let events run and would otherwise be entered again.
            // Deletion is deferred because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            act(w);
        });
        timer->start();
    }
    void answer(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        onModal<QMessageBox>([button, text](QMessageBox* box) {
            // The informative text, if there is any, follows on a new line, so a test can compare
            // the whole question in one go.
            if (text)
                *text = box->informativeText().isEmpty() ? box->text() : box->text() + "\n" + box->informativeText();
            // A box without the wanted button is rejected, so the test fails on its comparisons
            // instead of hanging in the box.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        });
    }
    void chooseFile(const QString& path)
    {
        onModal<QFileDialog>([path](QFileDialog* dialog) {
            // An overwrite question would be a second modal window that nobody answers.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(path);
            // The file list fills in later; the name field takes the path at once.
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                edit->setText(path);
            // accept is protected in QFileDialog, so it is called by name. Queued, it runs after
            // this handler has returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    }
    // The text of the problem box that is up now, closed.
    QString takeProblem()
    {
        // Counterpart of answer() for a box that is already up: the test waits for the box first
        // and then calls this. With no box it returns a null string.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return QString();
        const QString text = box->text();
        box->close();
        QCoreApplication::processEvents();
        return text;
    }
    static QString runFile() { return readFile(ScriptWnd::runFilePath()); }

private slots:
    void initTestCase()
    {
        // The data folder and the configuration are in place before the window is built, since
        // building and showing it starts the page.
        prepareDataDir();
        QVERIFY(m_files.isValid());
        g_Config.m_blocklyEnable = true;
        // English is the default because several tests compare box texts word for word.
        g_Config.m_language = qEnvironmentVariable("DRAVIK_SHOTS_LANG", "English");
        // Installed before the window exists, so messages from the very start of the page are
        // caught for pageOpensQuietly.
        g_previousHandler = qInstallMessageHandler(recordMessage);
        m_panel = new XmlPanel();
        m_window = new BlocklyWindow();
        m_window->AddXmlControl(m_panel);
        m_editor = m_window->m_blocklyEditor;
        m_script = m_window->m_scriptWnd;
        m_window->resize(1300, 760);
        m_window->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->editorReady(), 30000);
        // editorReady alone is not enough here: the message handler must stay until the channel is
        // up too, or its complaints would go unrecorded.
        QTRY_VERIFY_WITH_TIMEOUT(js("window.dravikChannelUp === true").toBool(), 10000);
        qInstallMessageHandler(g_previousHandler);
    }
    void cleanupTestCase()
    {
        // The window goes first. If it destroys the panel along with its own children, the
        // QPointer turns null and the second delete does nothing.
        delete m_window;
        delete m_panel;
    }
    void init()
    {
        // A load's end is told once its blocks are drawn: the last test's may still be due.
        QTRY_VERIFY(!m_editor->loading());
        // Without this, runFile() could return the program of an earlier test. The editor's save
        // target is not reset here, so tests that depend on m_blocklyFile set or clear it
        // themselves.
        QFile::remove(ScriptWnd::runFilePath());
        place("<xml></xml>");
    }

    // Opening the page writes neither the channel's complaints about published properties
    // nor load traces (the debug flag is off).
    void pageOpensQuietly()
    {
        for (const QString& text : g_startMessages) {
            QVERIFY2(!text.contains("notify signal"), qPrintable(text));
            QVERIFY2(!text.contains("Loading") && !text.contains("blockly page"), qPrintable(text));
        }
    }

    void pageIsUpAndNotReloaded()
    {
        QCOMPARE(m_editor->m_pageLoadState, int(BlocklySpliter::PageLoadFinished));
        // Only entries with getName count, which leaves out separators between the categories.
        QCOMPARE(js("dravikWorkspace.getToolbox().getToolboxItems().filter(i => i.getName).length").toInt(), 9);
        // Created after the first load has finished, so it counts only a load caused by the hide
        // and show below.
        QSignalSpy started(m_editor->m_webView, &QWebEngineView::loadStarted);
        m_window->hide();
        m_window->show();
        // A reload that must not happen cannot be polled for, so the test gives it a fixed time to
        // show up.
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
    }

    void viewIsMadeWhenFirstShown()
    {
        BlocklySpliter editor;
        // Building the editor must not create the web view. show() creates it before it returns,
        // which is why the check after it does not wait, while the page itself comes up later.
        QVERIFY(!editor.m_webView);
        QCOMPARE(editor.m_pageLoadState, int(BlocklySpliter::PageLoadNone));
        editor.show();
        QVERIFY(editor.m_webView);
        QTRY_VERIFY_WITH_TIMEOUT(editor.editorReady(), 20000);
    }

    void runHandsTheProgramToTheScriptThread()
    {
        place(smallProgram());
        // Connected before the click so that the start is counted as well: one signal for the
        // start of the run and one for its end.
        QSignalSpy status(m_script, &ScriptWnd::pythonScriptRunStatus);
        tool(m_editor, "BtnRun")->click();
        QTRY_COMPARE(status.count(), 2);
        const QString code = runFile();
        QStringList lines = code.split('\n', Qt::SkipEmptyParts);
        // Shows how fields become arguments: f turns into the speed keyword, On into True, and
        // numbers keep their written form, as in -10 and 1.5.
        QCOMPARE(lines, QStringList({"from pelkorn import *", "from time import sleep", "api=Pelkorn()",
                                     "api.home_simultaneous()", "api.move_to(200, -10, 150, 0, 0, 90, speed=2000)",
                                     "api.gripper(True)", "api.pause(1.5)", "api.slider_move_to(100, speed=1000)"}));
        // The file ends in a line break that the code view does not show.
        QCOMPARE(m_script->m_codeView->toPlainText() + "\n", code);
        QCOMPARE(m_script->m_scriptThread.m_scriptFile, ScriptWnd::runFilePath());
        QCOMPARE(m_script->m_scriptThread.m_moduleName, QString("tmpzkw"));
        // An empty spec marks a plain run. Export and download fill it, as exportAndDownloadSpecs
        // checks.
        QCOMPARE(m_script->m_scriptThread.m_exportSpec, QString());
        // The log may lag behind the status signal, so its last line is waited for.
        QTRY_VERIFY(m_script->m_logView->toPlainText().endsWith("tmpzkw done!"));
        QVERIFY(tool(m_editor, "BtnRun")->isEnabled());
    }

    void otherBlocksGenerateTheirCalls_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("line");
        // Every input has a different value, so two swapped arguments would show.
        QTest::newRow("turn") << "<block type=\"TurnTo\">" + number("x", "1") + number("y", "2") + number("z", "3") +
                                     number("rx", "4") + number("ry", "5") + number("rz", "6") + number("f", "700") + "</block>"
                              << "api.turn_to(1, 2, 3, 4, 5, 6, speed=700)";
        QTest::newRow("suction off") << "<block type=\"SuctionCup\"><field name=\"SuctionCup\">Off</field></block>"
                                     << "api.suction_cup(False)";
        // This row and the next use the same block. Only the location field decides the relative
        // argument, and the negative distance must come through with its sign.
        QTest::newRow("conveyor absolute")
            << "<block type=\"ConveyorMoveTo\"><field name=\"location\">absolute</field>" + number("d", "20") +
                   number("f", "300") + "</block>"
            << "api.conveyor_move_to(20, speed=300, relative=False)";
        QTest::newRow("conveyor relative")
            << "<block type=\"ConveyorMoveTo\"><field name=\"location\">relative</field>" + number("d", "-5") +
                   number("f", "300") + "</block>"
            << "api.conveyor_move_to(-5, speed=300, relative=True)";
        QTest::newRow("speed") << "<block type=\"SetSpeed\">" + number("f", "1500") + "</block>" << "api.set_speed(1500)";
    }
    void otherBlocksGenerateTheirCalls()
    {
        QFETCH(QString, block);
        QFETCH(QString, line);
        place("<xml>" + block + "</xml>");
        const QStringList lines = js("dravikProgram()").toString().split('\n', Qt::SkipEmptyParts);
        // value(3) gives an empty string if the program is too short, where operator[] would
        // assert. Together with the size check it proves that the block makes one line and nothing
        // else.
        QCOMPARE(lines.value(3), line);
        QCOMPARE(lines.size(), 4);
    }

    void stepRunsTheSelectedBlockAlone()
    {
        place(smallProgram());
        js("Blockly.common.setSelected(dravikWorkspace.getAllBlocks(true).find(b => b.type === 'MoveTo')); 1");
        const QString line = "api.move_to(200, -10, 150, 0, 0, 90, speed=2000)";
        // The selection reaches the editor from the page asynchronously, hence the retry. The step
        // code carries the preamble, while the step view shows the bare line.
        QTRY_COMPARE(m_editor->m_stepCode, kPreamble + line);
        QCOMPARE(m_script->m_stepView->toPlainText(), line);
        QSignalSpy status(m_script, &ScriptWnd::pythonScriptRunStatus);
        tool(m_editor, "BtnStepRun")->click();
        QTRY_COMPARE(status.count(), 2);
        // The step code has no final line break; the written file has one.
        QCOMPARE(runFile(), kPreamble + line + "\n");
        QCOMPARE(m_script->m_scriptThread.m_exportSpec, QString());

        // A line that is not an api call is still the step, but not shown; none empties both.
        m_editor->receJsLineCode("print(1)");
        // The slot was called directly, not through the page, so the result is there at once.
        QCOMPARE(m_editor->m_stepCode, kPreamble + "print(1)");
        QCOMPARE(m_script->m_stepView->toPlainText(), QString());
        place("<xml><block type=\"Home\"></block></xml>");
        js("Blockly.common.setSelected(dravikWorkspace.getAllBlocks(true)[0]); 1");
        QTRY_COMPARE(m_editor->m_stepCode, kPreamble + "api.home_simultaneous()");
        // Removing the selected block also ends the selection, and that must empty the step code.
        js("dravikWorkspace.getAllBlocks(true)[0].dispose(true); 1");
        QTRY_COMPARE(m_editor->m_stepCode, QString());
    }

    // New asks only when the workspace changed since it was opened or saved, counts the
    // blocks the user placed (not the shadows of their inputs), and forgets the save target
    // only when the workspace is cleared.
    void newAsksBeforeItThrowsWorkAway()
    {
        // Setting the target directly gives New a place to save to without a file dialog. The file
        // does not exist yet, so its presence later proves the save.
        const QString target = m_files.filePath("kept.blockly");
        m_editor->m_blocklyFile = target;
        place("<xml><block type=\"MoveTo\" x=\"20\" y=\"20\">" + number("x", "1") + number("y", "2") +
              number("z", "3") + number("rx", "0") + number("ry", "0") + number("rz", "0") + number("f", "100") +
              "</block></xml>");
        // Blockly reports changes asynchronously, so the changed state follows a moment after the
        // blocks are placed.
        QTRY_VERIFY(js("dravikChanged()").toBool());
        QString question;
        answer(QMessageBox::Cancel, &question);
        tool(m_editor, "BtnNew")->click();
        QTRY_VERIFY(!question.isEmpty());
        QCOMPARE(question, QString("Save the program before New clears it?\n"
                                   "The program (blocks: 1) has changed since it was last opened or saved."));
        // Gives a clear that was wrongly started after Cancel the time to show.
        QTest::qWait(200);
        // One MoveTo and its seven shadows make 8 here, while the question above speaks of 1
        // block.
        QCOMPARE(blockCount(), 8);
        QCOMPARE(m_editor->m_blocklyFile, target);

        // Save writes the file, then clears.
        answer(QMessageBox::Save);
        tool(m_editor, "BtnNew")->click();
        QTRY_COMPARE(blockCount(), 0);
        // No retry: once the workspace is empty, the file must already be complete, because saving
        // comes before clearing.
        QVERIFY(readFile(target).contains("MoveTo"));
        QCOMPARE(m_editor->m_blocklyFile, QString());
        QCOMPARE(m_editor->findChild<QLabel*>("labelFileName")->text(), QString("File: Untitled"));

        // Opened and unchanged: cleared at once; the buttons say what the question offers.
        chooseFile(target);
        tool(m_editor, "BtnOpen")->click();
        QTRY_COMPARE(blockCount(), 8);
        QCOMPARE(m_editor->findChild<QLabel*>("labelFileName")->text(), "File: " + QDir::toNativeSeparators(target));
        QTest::qWait(300); // the load's events have fired
        QVERIFY(!js("dravikChanged()").toBool());
        // No answer is armed for the click below. If New asked here, the blocks would stay and the
        // test would fail.
        QSignalSpy cleared(m_editor, &BlocklySpliter::clearContent);
        tool(m_editor, "BtnNew")->click();
        QTRY_COMPARE(blockCount(), 0);
        QCOMPARE(cleared.count(), 1);

        // Changed after opening: Discard clears without writing.
        chooseFile(target);
        tool(m_editor, "BtnOpen")->click();
        QTRY_COMPARE(blockCount(), 8);
        // Moving a block is enough to count as a change, even though the program it generates
        // stays the same.
        js("dravikWorkspace.getTopBlocks(false)[0].moveBy(40, 0); 1");
        QTRY_VERIFY(js("dravikChanged()").toBool());
        QStringList buttons;
        // Written out instead of using answer() because the button labels are collected as well.
        onModal<QMessageBox>([&buttons](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (QAbstractButton* b = box->button(QMessageBox::Discard))
                b->click();
            else
                box->reject();
        });
        const QByteArray before = readFile(target);
        tool(m_editor, "BtnNew")->click();
        QTRY_COMPARE(blockCount(), 0);
        // The order of the buttons depends on the platform's style, so only the set is compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Save"}));
        QCOMPARE(readFile(target), before);
        QCOMPARE(m_editor->m_blocklyFile, QString());
    }

    void saveAndOpenKeepNonAsciiText()
    {
        // Two scripts beyond ASCII, a tag and a ready-made entity. The "&amp;" must come back as
        // these five characters, so text has to be escaped and unescaped exactly once.
        const QString text = "写字 über <b>&amp;";
        place(textProgram(text));
        // Without a save target Save has to ask for a file name.
        m_editor->m_blocklyFile.clear();
        const QString base = m_files.filePath("程序");
        chooseFile(base);
        tool(m_editor, "BtnSave")->click();
        // The name was chosen without a suffix, and the editor must remember the path with the one
        // it added.
        QTRY_COMPARE(m_editor->m_blocklyFile, base + ".blockly");
        QTRY_VERIFY(QFile::exists(base + ".blockly"));
        const QByteArray saved = readFile(base + ".blockly");
        // Checks raw bytes, so the file must be UTF-8 whatever the system's own encoding is.
        QVERIFY(saved.contains(text.toHtmlEscaped().toUtf8()));

        // Later saves go to the same file without asking.
        place(textProgram(text + "2"));
        tool(m_editor, "BtnSave")->click();
        QTRY_VERIFY(readFile(base + ".blockly").contains((text.toHtmlEscaped() + "2").toUtf8()));

        // Both the target and the blocks are cleared, so what is found afterwards can only come
        // from opening the file.
        m_editor->m_blocklyFile.clear();
        place("<xml></xml>");
        chooseFile(base + ".blockly");
        tool(m_editor, "BtnOpen")->click();
        QTRY_COMPARE(js("dravikWorkspace.getAllBlocks(true).filter(b => b.type === 'text')"
                        ".map(b => b.getFieldValue('TEXT')).join()").toString(),
                     text + "2");
        QTRY_COMPARE(m_editor->m_blocklyFile, base + ".blockly");
    }

    void olderFilesInTheCodePageOpen()
    {
        const QString path = m_files.filePath("legacy.blockly");
        // The file is written as GBK bytes, and the field must show the same two characters after
        // opening. Files in UTF-8 are covered by the test above.
        QVERIFY(writeFile(path, QTextCodec::codecForName("GBK")->fromUnicode(textProgram("夹爪"))));
        chooseFile(path);
        tool(m_editor, "BtnOpen")->click();
        QTRY_COMPARE(js("dravikWorkspace.getAllBlocks(true).filter(b => b.type === 'text')"
                        ".map(b => b.getFieldValue('TEXT')).join()").toString(),
                     QString("夹爪"));
    }

    void badFilesKeepTheWorkspace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "is empty";
        QTest::newRow("not xml") << QByteArray("hello <") << "is not a Blockly file";
        QTest::newRow("other root") << QByteArray("<html></html>") << "is not a Blockly file";
        // Well-formed XML with the right root, yet it must be refused whole and with the same
        // message.
        QTest::newRow("unknown block") << QByteArray("<xml><block type=\"NoSuchBlock\"></block></xml>")
                                       << "is not a Blockly file";
    }
    void badFilesKeepTheWorkspace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The row's name becomes the file name, so "not xml" is stored as not_xml.blockly and the
        // rows do not overwrite each other.
        const QString path = m_files.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".blockly");
        QVERIFY(writeFile(path, bytes));
        place(smallProgram());
        const QString before = js("dravikXml()").toString();
        // A made-up path that the failed open must leave alone. It is never written to.
        m_editor->m_blocklyFile = "/keep/this.blockly";
        QString shown;
        chooseFile(path);
        // Both helpers are armed before the click. Each reacts to its own window type only, so
        // this one waits through the file dialog for the message box.
        answer(QMessageBox::Ok, &shown);
        tool(m_editor, "BtnOpen")->click();
        QTRY_VERIFY(!shown.isEmpty());
        QVERIFY2(shown.contains(message), qPrintable(shown));
        // The whole XML is compared, so a workspace that was cleared and rebuilt differently would
        // fail too.
        QCOMPARE(js("dravikXml()").toString(), before);
        QCOMPARE(m_editor->m_blocklyFile, QString("/keep/this.blockly"));
    }

    // Long chains (each block nested in the previous one's <next>) and point files open with
    // every block; the page's own parser alone kept only the first few hundred.
    void longProgramsOpenWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("blocks");
        const QString chain = "<xml>" + pauseChain(2600) + "</xml>";
        const QString program = m_files.filePath("chain.blockly");
        QVERIFY(writeFile(program, chain.toUtf8()));
        QByteArray kvd = "machine:Pelkorn,version:1.0\n";
        // The first column holds the row's number, which later shows up as the first argument of
        // the move and proves the order.
        for (int i = 0; i < 300; ++i)
            kvd += QString("%1.00,10.00,20.00,0.00,90.00,0.00,2000.00,100.00,None,On,None,,0,row %1\n").arg(i).toUtf8();
        const QString points = m_files.filePath("points.kvd");
        QVERIFY(writeFile(points, kvd));
        // A chain inside a loop's statement, with blocks before and after the loop.
        QString loop = "<xml><block type=\"Home\" x=\"10\" y=\"10\"><next><block type=\"controls_repeat_ext\">" +
                       number("TIMES", "2") + "<statement name=\"DO\">";
        loop += pauseChain(450);
        loop += "</statement><next><block type=\"Gripper\"><field name=\"Gripper\">On</field></block></next>"
                "</block></next></block></xml>";
        const QString looped = m_files.filePath("loop.blockly");
        QVERIFY(writeFile(looped, loop.toUtf8()));
        // Each of the 2,600 pauses brings a shadow, and one Home ends the chain: 5,201 blocks.
        QTest::newRow("chain of 2,600") << program << 2 * 2600 + 1;
        // Home, the loop with its TIMES shadow, 450 pauses with shadows, the Home that ends the
        // inner chain, and the gripper: 1 + 2 + 900 + 1 + 1 = 905.
        QTest::newRow("chain in a loop") << looped << 1 + 2 + 2 * 450 + 1 + 1;
        // Ten blocks for each point, 3,000 in all. Eight of the ten are the move and its seven
        // inputs.
        QTest::newRow("300 points") << points << 300 * (8 + 2);
    }
    // Lines of the generated program that move the arm, in order.
    QStringList moveLines()
    {
        // QtTest runs only private slots that return void, so this helper can stand among them. It
        // finds moves at the start of a line only; one indented inside a loop would be missed.
        QStringList moves;
        for (const QString& line : js("dravikProgram()").toString().split('\n'))
            if (line.startsWith("api.turn_to(") || line.startsWith("api.move_to("))
                moves << line;
        return moves;
    }
    void longProgramsOpenWhole()
    {
        QFETCH(QString, file);
        QFETCH(int, blocks);
        // A box would stop the load's end in its own event loop: record and close it.
        QStringList problems;
        // Unlike onModal, this timer keeps going and closes every box that comes up during the
        // test, including those from the second open below. Being local, it ends with the test.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&problems] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                problems << box->text();
                box->close();
            }
        });
        closer.start(50);
        chooseFile(file);
        tool(m_editor, "BtnOpen")->click();
        // The click returns while the load is still going on, so the test has to wait for its end.
        QVERIFY(m_editor->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->loading(), 120000);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(blockCount(), blocks);
        if (file.endsWith(".kvd")) {
            // Stacks of points one below the other, each starting at a move: they run in the
            // file's order.
            const int stacks = (300 + BlocklySpliter::kImportPointsPerStack - 1) / BlocklySpliter::kImportPointsPerStack;
            // The script returns the number of stacks, or names the first block that is out of
            // line, so one comparison covers both. A stack must start with a TurnTo, share the
            // first one's x and begin no higher than the previous one's bottom. The expected count
            // is rounded up: with 70 points per stack, (300 + 69) / 70 gives 5.
            const QString column = js("(function () {"
                                      "  const tops = dravikWorkspace.getTopBlocks(true);"
                                      "  const x = tops[0].getRelativeToSurfaceXY().x;"
                                      "  let bottom = -Infinity;"
                                      "  for (const b of tops) {"
                                      "    const xy = b.getRelativeToSurfaceXY();"
                                      "    if (b.type !== 'TurnTo' || xy.x !== x || xy.y < bottom) return 'out of line: ' + b.id;"
                                      "    bottom = xy.y + b.getHeightWidth().height;"
                                      "  }"
                                      "  return String(tops.length);"
                                      "})()")
                                       .toString();
            QCOMPARE(column, QString::number(stacks));
            const QStringList moves = moveLines();
            QCOMPARE(moves.size(), 300);
            // "api.turn_to(" is 12 characters long, so mid(12) starts at the first argument. For
            // row 7 that must read as 7.
            for (int i = 0; i < 300; ++i)
                QVERIFY2(moves[i].startsWith("api.turn_to(") && moves[i].mid(12).section(',', 0, 0).toDouble() == i,
                         qPrintable(moves[i]));
            // Saved and opened again: every stack where it was, the same program.
            const QString where = "dravikWorkspace.getTopBlocks(true).map(b => b.id + '@' + "
                                  "b.getRelativeToSurfaceXY().x + ',' + b.getRelativeToSurfaceXY().y).join(' ')";
            // Holds ids along with coordinates, so a block that is recreated under another id or
            // shifted by the round trip shows up.
            const QString placed = js(where).toString();
            const QString saved = m_files.filePath("imported.blockly");
            // The test writes the XML itself, which leaves the save button and its dialog out of
            // this check.
            QVERIFY(writeFile(saved, js("dravikXml()").toString().toUtf8()));
            place("<xml></xml>");
            chooseFile(saved);
            tool(m_editor, "BtnOpen")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!m_editor->loading(), 120000);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            QCOMPARE(blockCount(), blocks);
            QCOMPARE(js(where).toString(), placed);
            QCOMPARE(moveLines(), moves);
            return;
        }
        // One stack, in the file's order.
        QCOMPARE(js("dravikWorkspace.getTopBlocks(false).length").toInt(), 1);
        if (file.endsWith("loop.blockly")) {
            const QStringList lines = js("dravikProgram()").toString().split('\n', Qt::SkipEmptyParts);
            // Three preamble lines, Home, the loop's header, 451 lines in its body and the
            // gripper: 457. The body therefore runs from index 5 to 455, and the gripper is at
            // 456.
            QCOMPARE(lines.count(), 3 + 1 + 1 + 451 + 1);
            QCOMPARE(lines[3], QString("api.home_simultaneous()"));
            // Trimmed because lines in the loop's body are indented.
            QCOMPARE(lines[5].trimmed(), QString("api.pause(0)"));
            QCOMPARE(lines[455].trimmed(), QString("api.home_simultaneous()"));
            QCOMPARE(lines[456], QString("api.gripper(True)"));
        } else if (file.endsWith(".blockly")) {
            QCOMPARE(m_editor->m_blocklyFile, file);
            // Generating code for a deep chain can throw in the page. Caught, the error comes back
            // as text and is printed; uncaught, js() would only give an empty result.
            const QString program = js("(function () { try { return dravikProgram(); } catch (e) { return 'error: ' + e; } })()").toString();
            QVERIFY2(!program.startsWith("error"), qPrintable(program));
            const QStringList lines = program.split('\n', Qt::SkipEmptyParts);
            // Counts whole lines, so the pauses of 10 or 100 seconds do not match. With the last
            // two lines checked below, both ends of the chain are known to be there.
            QCOMPARE(lines.count("api.pause(0)"), 1);
            QCOMPARE(lines.value(lines.size() - 2), QString("api.pause(2599)"));
            QCOMPARE(lines.last(), QString("api.home_simultaneous()"));
            // Saved whole, too.
            const QString saved = js("(function () { try { return dravikXml(); } catch (e) { return 'error: ' + e; } })()").toString();
            QVERIFY2(!saved.startsWith("error"), qPrintable(saved.left(200)));
            // Shadows are written as <shadow>, so only the 2,600 pauses and the Home match.
            QCOMPARE(saved.count("<block "), 2601);
        }
    }

    // What the page cannot hold whole is refused with its size, and the workspace stays.
    void tooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QByteArray kvd = "machine:Pelkorn,version:1.0\n";
        const QByteArray row = "1.00,10.00,20.00,0.00,90.00,0.00,2000.00,100.00,None,On,None,,0,\n";
        // Running to the limit inclusive gives one row more than is allowed. The limits must stay
        // above what longProgramsOpenWhole opens, such as its 300 points and its chain of 2,600
        // pauses.
        for (int i = 0; i <= BlocklySpliter::kMaxImportPoints; ++i)
            kvd += row;
        const QString points = m_files.filePath("many.kvd");
        QVERIFY(writeFile(points, kvd));
        const QString huge = m_files.filePath("huge.kvd");
        QVERIFY(writeFile(huge, "machine:Pelkorn,version:1.0\n"));
        QFile sparse(huge);
        // Extends the file to 17,825,792 bytes without writing them, so the size check is tested
        // without building the data.
        QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(17 << 20));
        sparse.close();
        QString flat = "<xml>";
        for (int i = 0; i <= blocklypieces::kMaxBlocks; ++i)
            flat += "<block type=\"Home\"/>";
        flat += "</xml>";
        const QString program = m_files.filePath("flat.blockly");
        QVERIFY(writeFile(program, flat.toUtf8()));
        QTest::newRow("points") << points << QString("has %1 points").arg(BlocklySpliter::kMaxImportPoints + 1);
        QTest::newRow("bytes") << huge << QString("has %1 bytes").arg(17 << 20);
        QTest::newRow("blocks") << program << QString("has %1 blocks").arg(blocklypieces::kMaxBlocks + 1);
        const QString chained = m_files.filePath("chained.blockly");
        // pauseChain puts a Home after its pauses; the number expected in the message is that of
        // the pauses.
        QVERIFY(writeFile(chained, ("<xml>" + pauseChain(blocklypieces::kMaxChain + 1) + "</xml>").toUtf8()));
        QTest::newRow("chain") << chained << QString("chains %1 blocks").arg(blocklypieces::kMaxChain + 1);
    }
    void tooLargeIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        place(smallProgram());
        const QString before = js("dravikXml()").toString();
        QString shown;
        chooseFile(file);
        // Armed together with the file dialog's helper, since the refusal comes while the click or
        // the load after it is still running.
        answer(QMessageBox::Ok, &shown);
        tool(m_editor, "BtnOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QVERIFY2(shown.contains(message), qPrintable(shown));
        // A refusal must also end the loading state, or init() of the next test would wait in
        // vain.
        QVERIFY(!m_editor->loading());
        QCOMPARE(js("dravikXml()").toString(), before);
    }

    void saveFailureIsReported()
    {
        place(smallProgram());
        // The folder does not exist, so the write has to fail. With a target set, Save opens no
        // file dialog.
        m_editor->m_blocklyFile = m_files.filePath("missing/folder/x.blockly");
        QString shown;
        answer(QMessageBox::Ok, &shown);
        tool(m_editor, "BtnSave")->click();
        QTRY_VERIFY(shown.startsWith("Cannot save"));
    }

    void exportAndDownloadSpecs()
    {
        place(smallProgram());
        const QString exportPath = m_files.filePath("plain");
        chooseFile(exportPath);
        tool(m_editor, "BtnExportGCode")->click();
        // For an export the spec is the chosen path unchanged, even without a suffix.
        QTRY_COMPARE(m_script->m_scriptThread.m_exportSpec, exportPath);
        // The script thread must be idle again before the next button starts it.
        QTRY_VERIFY(!m_script->m_scriptThread.IsRunning());

        const QString downloadPath = m_files.filePath("prog.old.gcode");
        chooseFile(downloadPath);
        tool(m_editor, "BtnTransmit")->click();
        // For a download the spec is a name, a bar and the path. The name is the file name up to
        // its first dot, so prog.old.gcode gives prog.
        QTRY_COMPARE(m_script->m_scriptThread.m_exportSpec, "prog|" + downloadPath);
        QTRY_VERIFY(!m_script->m_scriptThread.IsRunning());
    }

    void namesThatWouldSplitAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("download");
        // The bar separates the two parts of a download spec, so a bar in the name would make it
        // ambiguous. The export is held to the same rule.
        QTest::newRow("bar, export") << "a|b.gcode" << false;
        QTest::newRow("bar, download") << "a|b.gcode" << true;
        QTest::newRow("line break, download") << "a\nb.gcode" << true;
    }
    void namesThatWouldSplitAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, download);
        place(smallProgram());
        // A marker value: if it is still there at the end, nothing was handed to the script
        // thread.
        m_script->m_scriptThread.m_exportSpec = "unchanged";
        // The refusal must come before the editor even asks for the program's code.
        QSignalSpy asked(m_editor, &BlocklySpliter::getPythonCode);
        chooseFile(m_files.filePath(name));
        QString shown;
        answer(QMessageBox::Ok, &shown);
        (download ? tool(m_editor, "BtnTransmit") : tool(m_editor, "BtnExportGCode"))->click();
        QTRY_VERIFY(shown.contains("must not contain"));
        QCOMPARE(asked.count(), 0);
        QCOMPARE(m_script->m_scriptThread.m_exportSpec, QString("unchanged"));
    }

    void stopAsksAndNeverStartsARun()
    {
        place(smallProgram());
        // A script that runs until the test lets it end.
        QSemaphore release;
        std::atomic<bool> first{true};
        // The direct connection runs this on the script thread that emits the signal, so the
        // semaphore blocks that thread and the run stays active. A queued call would block the
        // test's own thread instead.
        QMetaObject::Connection hold = connect(
            &m_script->m_scriptThread, &QScriptThread::sigScriptResult, this,
            [&release, &first] {
                // exchange lets only the first signal wait; later ones pass, so a single release
                // is enough to finish the run.
                if (first.exchange(false))
                    release.acquire();
            },
            Qt::DirectConnection);
        tool(m_editor, "BtnRun")->click();
        QTRY_VERIFY(tool(m_editor, "BtnStop")->isVisible());
        QVERIFY(tool(m_editor, "BtnStop")->isEnabled());
        QVERIFY(!tool(m_editor, "BtnNew")->isEnabled());
        QVERIFY(!tool(m_editor, "BtnRun")->isVisible());
        const QByteArray file = readFile(ScriptWnd::runFilePath());
        // Created after Run has asked for its code, so any signal counted here would come from
        // Stop.
        QSignalSpy asked(m_editor, &BlocklySpliter::getPythonCode);
        // Set by hand to a state that differs from CallFailed, so that the effect of each answer
        // can be seen.
        C2PythonInterface::Instance()->m_callState = CallAwaitingOk;

        QString question;
        answer(QMessageBox::No, &question);
        tool(m_editor, "BtnStop")->click();
        QTRY_COMPARE(question, QString("The script is running. Stop it?"));
        QCOMPARE(C2PythonInterface::Instance()->m_callState.load(), int(CallAwaitingOk));
        QVERIFY(m_script->m_scriptThread.IsRunning());

        // Stopping must lift a pause as well, so the flag is set first and checked below.
        C2PythonInterface::Instance()->m_pause = true;
        answer(QMessageBox::Yes);
        tool(m_editor, "BtnStop")->click();
        QTRY_COMPARE(C2PythonInterface::Instance()->m_callState.load(), int(CallFailed));
        QCOMPARE(C2PythonInterface::Instance()->m_pause.load(), false);

        // The start of the run is already past, which leaves one signal to expect.
        QSignalSpy status(m_script, &ScriptWnd::pythonScriptRunStatus);
        release.release();
        QTRY_VERIFY(!m_script->m_scriptThread.IsRunning());
        // The lambda refers to local variables, so it must be gone before this function returns.
        disconnect(hold);
        // Leaves time for a run that Stop might wrongly start. The checks below then see no
        // request for code, no second status and an unchanged file.
        QTest::qWait(300);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(status.count(), 1); // the end of the held run, nothing after it
        QCOMPARE(readFile(ScriptWnd::runFilePath()), file);
        QVERIFY(tool(m_editor, "BtnRun")->isVisible());
        QVERIFY(!tool(m_editor, "BtnStop")->isVisible());
        // The interface is a single shared instance, so its state is put back for the tests that
        // follow.
        C2PythonInterface::Instance()->m_callState = CallReady;
    }

    void navigationIsRefused()
    {
        place(smallProgram());
        const QUrl page = m_editor->m_webView->url();
        const QString other = resFile("blockly/other.html");
        // The target really exists next to the editor's page, so staying put cannot be explained
        // by a missing file.
        QVERIFY(writeFile(other, "<html><body>other</body></html>"));
        const int blocks = blockCount();
        js("location.href = " + jsString(QUrl::fromLocalFile(other).toString()) + "; 1");
        js("location.href = 'http://127.0.0.1:9/'; 1");
        QCOMPARE(js("window.open('file:///etc/hostname') === null").toBool(), true);
        // Navigation is asynchronous, so a page that did change would need a moment to show it.
        QTest::qWait(500);
        QCOMPARE(m_editor->m_webView->url(), page);
        // A reload of the same address would keep the URL but lose the blocks.
        QCOMPARE(blockCount(), blocks);
        QCOMPARE(m_editor->m_pageLoadState, int(BlocklySpliter::PageLoadFinished));
        QVERIFY(m_editor->editorReady());
        QFile::remove(other);
    }

    void lockDownRules()
    {
        const QString dir = appDir() + "/res/blockly";
        BlocklyPage page(nullptr, {dir + "/index.html"});
        QVERIFY(page.isAllowedPage(QUrl::fromLocalFile(dir + "/index.html")));
        // The ".." leads back to the same file, so paths are compared after they are resolved.
        QVERIFY(page.isAllowedPage(QUrl::fromLocalFile(dir + "/../blockly/index.html")));
        QVERIFY(!page.isAllowedPage(QUrl::fromLocalFile(dir + "/other.html")));
        // The address must match exactly: even a query added to the permitted page is refused.
        QVERIFY(!page.isAllowedPage(QUrl(QUrl::fromLocalFile(dir + "/index.html").toString() + "?x=1")));
        QVERIFY(!page.isAllowedPage(QUrl("https://example.com/index.html")));

        BlocklyUrlGuard guard({dir});
        QVERIFY(guard.allows(QUrl::fromLocalFile(dir + "/media/sprites.svg")));
        // The web channel's script comes from Qt's resources, not from the folder, and the page
        // needs it.
        QVERIFY(guard.allows(QUrl("qrc:///qtwebchannel/qwebchannel.js")));
        // Begins with the permitted folder as text but resolves to a file outside it.
        QVERIFY(!guard.allows(QUrl::fromLocalFile(dir + "/../config.xml")));
        // A sibling folder whose name merely starts with the permitted one, so a plain prefix
        // comparison would wrongly let it through.
        QVERIFY(!guard.allows(QUrl::fromLocalFile(dir + "x/index.html")));
        QVERIFY(!guard.allows(QUrl("https://example.com/x.js")));
        QVERIFY(!guard.allows(QUrl("ws://127.0.0.1:1/")));
    }

    void loadFailuresNameTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // A missing page fails to load at all. In the other two rows the page loads but its editor
        // does not start, so the message differs.
        QTest::newRow("page") << "blockly/index.html" << "The Blockly page";
        QTest::newRow("library") << "blockly/blockly_compressed.js" << "did not start";
        QTest::newRow("page code") << "blockly/workspace.js" << "did not start";
    }
    void loadFailuresNameTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString path = resFile(file);
        // Puts the file back even when a failed check returns early, because later tests need it.
        // It is declared before the editor and so destroyed after it.
        struct Away {
            QString path;
            ~Away() { QFile::rename(path + ".away", path); }
        } away{path};
        QVERIFY(QFile::rename(path, path + ".away"));
        BlocklySpliter editor;
        editor.resize(600, 400);
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), 20000);
        const QString shown = takeProblem();
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(path)), qPrintable(shown));
        QVERIFY(!editor.editorReady());

        // Buttons that need the editor say so.
        tool(&editor, "BtnRun")->click();
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        QVERIFY(takeProblem().contains("not loaded"));
    }

    void logIsPlainAndBounded()
    {
        m_script->m_logView->clear();
        // The log must show markup as typed, neither formatting it nor dropping the tags.
        m_script->OnScritLog("<b>bold</b> & <img src=x>");
        QCOMPARE(m_script->m_logView->toPlainText(), QString("<b>bold</b> & <img src=x>"));
        // Fifty lines more than the log keeps. The oldest must go: the count stays at kLogLines
        // and the last line reads kLogLines + 49.
        for (int i = 0; i < ScriptWnd::kLogLines + 50; ++i)
            m_script->OnScritLog(QString::number(i));
        QCOMPARE(m_script->m_logView->document()->blockCount(), ScriptWnd::kLogLines);
        QVERIFY(m_script->m_logView->toPlainText().endsWith(QString::number(ScriptWnd::kLogLines + 49)));
    }

    void pageErrorsArePlainText()
    {
        // Starts as the wrong value, so the final comparison fails if the box never appears.
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        onModal<QMessageBox>([&](QMessageBox* box) {
            format = box->textFormat();
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // Returns only after the box has been answered, which is why the results are compared at
        // once.
        m_editor->receiveJsError("<b>bad</b>");
        QCOMPARE(shown, QString("<b>bad</b>"));
        QCOMPARE(format, Qt::PlainText);
    }

    void remoteDebuggingOnlyWhenConfigured()
    {
        const QString path = resFile("config.xml");
        const QByteArray kept = readFile(path);
        // g_Config.load() below overwrites the global settings, so the ones other tests rely on
        // are kept and put back.
        const bool blockly = g_Config.m_blocklyEnable;
        const QString language = g_Config.m_language;
        struct Case {
            const char* attribute;
            int port;
        };
        // No attribute, a valid port, text that is no number, and 70000, which is above the
        // highest port, 65535. All but the valid one must give 0.
        for (const Case& c : {Case{"", 0}, Case{" debugport=\"9333\"", 9333}, Case{" debugport=\"x\"", 0},
                              Case{" debugport=\"70000\"", 0}}) {
            QVERIFY(writeFile(path, QByteArray("<config><blockly enable=\"1\"") + c.attribute + "/></config>"));
            QVERIFY(g_Config.load());
            QCOMPARE(g_Config.m_webDebugPort, c.port);
            // A value left over from outside must not survive: building the editor replaces it
            // with the local address and the configured port, or clears it.
            qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "0.0.0.0:9999");
            BlocklySpliter editor;
            QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"),
                     c.port ? QByteArray("127.0.0.1:") + QByteArray::number(c.port) : QByteArray());
        }
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
        // Nothing was read at the start, so the file made by this test is removed instead of being
        // left behind empty.
        if (kept.isEmpty())
            QFile::remove(path);
        else
            QVERIFY(writeFile(path, kept));
        g_Config.m_webDebugPort = 0;
        g_Config.m_blocklyEnable = blockly;
        g_Config.m_language = language;
    }

    void hostLaysOutEditorScriptAndPanel()
    {
        QCOMPARE(m_panel->parentWidget(), m_window->m_panelHolder);
        m_window->resize(1000, 700);
        QCoreApplication::processEvents();
        // These maximum widths belong to the window width of 1000 set above.
        QCOMPARE(m_editor->maximumWidth(), 700);
        QCOMPARE(m_script->maximumWidth(), 400);
        // Hiding takes the panel out of the window's layout and showing puts it back.
        m_window->hide();
        QCOMPARE(m_window->m_panelLayout->indexOf(m_panel), -1);
        m_window->show();
        QVERIFY(m_window->m_panelLayout->indexOf(m_panel) >= 0);
        // Back to the size from initTestCase, for the tests that follow.
        m_window->resize(1300, 760);
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("DRAVIK_SHOTS_DIR");
        if (dir.isEmpty())
            QSKIP("set DRAVIK_SHOTS_DIR to save screenshots");
        QDir().mkpath(dir);
        // The language is part of the file name, so runs in both languages can share one folder.
        const QString lang = g_Config.isChinese() ? "zh" : "en";
        place(smallProgram());
        tool(m_editor, "BtnRun")->click();
        QTRY_VERIFY(m_script->m_logView->toPlainText().contains("done!"));
        js("Blockly.common.setSelected(dravikWorkspace.getAllBlocks(true).find(b => b.type === 'MoveTo')); 1");
        // Fixed waits before each picture, because drawing in the web view gives no signal the
        // test could wait for here.
        QTest::qWait(800);
        QVERIFY(m_window->grab().save(dir + "/blockly-program-" + lang + ".png"));
        js("dravikWorkspace.getToolbox().selectItemByPosition(0); 1");
        QTest::qWait(800);
        QVERIFY(m_window->grab().save(dir + "/blockly-toolbox-" + lang + ".png"));
        // A point file in stacks: the seam between the first two.
        QByteArray kvd = "machine:Pelkorn,version:1.0\n";
        // Mixes the cases: odd rows have Gripper and every third row, from 0, has Conveyor. Row 0
        // gets None and Conveyor, row 1 Gripper and None, row 3 both.
        for (int i = 0; i < 60; ++i)
            kvd += QString("%1.00,10.00,20.00,0.00,90.00,0.00,2000.00,500.00,%2,On,%3,Relative|20|300,%4,row %1\n")
                       .arg(i)
                       .arg(i % 2 ? "Gripper" : "None", i % 3 ? "None" : "Conveyor")
                       .arg(i % 2)
                       .toUtf8();
        const QString points = m_files.filePath("shot.kvd");
        QVERIFY(writeFile(points, kvd));
        // Closes the category opened for the previous picture, which would cover the blocks.
        js("dravikWorkspace.getToolbox().clearSelection(); 1");
        chooseFile(points);
        tool(m_editor, "BtnOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->loading(), 60000);
        // Walks down to the last block of the first stack and centres it at a reduced scale, so
        // the start of the next stack is in view as well.
        js("(function () { const ws = dravikWorkspace; ws.setScale(0.6);"
           "  let last = ws.getTopBlocks(true)[0];"
           "  while (last.getNextBlock()) last = last.getNextBlock();"
           "  ws.centerOnBlock(last.id); })(); 1");
        QTest::qWait(800);
        QVERIFY(m_window->grab().save(dir + "/blockly-import-" + lang + ".png"));
    }
};

int main(int argc, char** argv)
{
    // Qt reads this attribute when the application object is created, so it has to be set before
    // that. The web engine needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Drawing in software lets the tests run without a graphics card. A backend set by the caller
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QTemporaryDir runtime;
    // A runtime directory has to be accessible to its owner only, hence the permissions. It is
    // declared before the application and therefore outlives it.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    if (qEnvironmentVariable("DRAVIK_SHOTS_LANG") == "Chinese") {
        // Static, so it still exists while the application that uses it is being destroyed.
        static QTranslator translator;
        if (translator.load(":res/translator/tool_zh_cn.qm"))
            app.installTranslator(&translator);
    }
    BlocklyPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_blockly_page.moc"
