// The jog panel and the console page: panel files, the command forms of the rows, the jog
// line, and the console over a real pty with the simulator and the shipped Pelkorn files.
#include "engineermode.h"
#include "mainpanel.h"
#include "qleapmotioncontroler.h"
#include "qunity.h"
#include "panelfixture.h"
#include "xmlcontroler.h"
#include "xmlpanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <cmath>
#include <thread>
#include <pty.h>
#include <unistd.h>

using namespace panelfixture;
using namespace testsupport;

namespace {

// Writes the file below the suite's application folder and returns its path. Using the same name
// again replaces the content, which the reload tests rely on.
QString writePanel(const QString& name, const QByteArray& xml)
{
    const QString path = appDir() + "/panels/" + name;
    writeFile(path, xml);
    return path;
}

// Wraps groups into a complete panel document. extra goes ahead of the groups; the tests pass
// reset elements through it.
QByteArray panelXml(const QByteArray& groups, const QByteArray& extra = {})
{
    return "<?xml version='1.0' encoding='UTF-8'?><panel>" + extra + groups + "</panel>";
}

// The button of panel with this parameter name (or, when empty, this caption).
QToolButton* button(XmlPanel& panel, const QString& pname, const QString& caption = {})
{
    // Rows are searched from top to bottom and the first match wins. A non-empty pname makes the
    // caption irrelevant, so a lookup by caption has to pass an empty pname.
    for (XmlControler* row : panel.rows())
        for (auto it = row->items().cbegin(); it != row->items().cend(); ++it)
            if (auto* b = qobject_cast<QToolButton*>(it.key()))
                if ((!pname.isEmpty() && it.value().pname == pname) || (pname.isEmpty() && b->text() == caption))
                    return b;
    return nullptr;
}

// Returns every match instead of the first, so a caller can check that a caption is unique before
// clicking.
QList<QToolButton*> buttonsCaptioned(XmlPanel& panel, const QString& caption)
{
    QList<QToolButton*> out;
    for (XmlControler* row : panel.rows())
        for (QWidget* w : row->items().keys())
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->text() == caption)
                out << b;
    return out;
}

QString lastLine(QTextBrowser* console)
{
    return console->document()->lastBlock().text();
}

// Takes the colour of the first piece of text in the last block. Upper case makes it comparable
// with values written like #DD6D67.
QString lastColor(QTextBrowser* console)
{
    const QTextBlock block = console->document()->lastBlock();
    return block.begin().fragment().charFormat().foreground().color().name().toUpper();
}

// The status report's fields.
QStringList fields(const QString& line)
{
    const QString s = line.trimmed();
    return s.mid(1, s.size() - 2).split(',');
}

} // namespace

// Each test gets a new panel, console and simulator, while the arm, the settings and the serial
// link are globals that live on; init() therefore resets the arm's state by hand. Tests either
// hand lines straight to the console or go the whole way: click, command line, simulator, reply,
// console, panel. Indexes into the simulator's received lines separate the output of one step from
// that of earlier steps.
class tst_panels_jog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowSizes_data();
    void rowSizes();
    void attributesAndKinds();
    void comboItemsSortedByText();
    void offsetsAndFailedLoads();
    void badFilesGiveEmptyPanel_data();
    void badFilesGiveEmptyPanel();

    void presetsAndTemplates();
    void plainRailAndZero();
    void stepsAndJogLine();

    void consoleColours_data();
    void consoleColours();
    void consoleShowsTextLiterally();
    void noticeColours_data();
    void noticeColours();
    void consoleKeepsLastLines();
    void typedCommands();
    void writeErrorClosesLink();
    void reportsFillPanelByMode();
    void oneMismatchBoxPerConnection();

    void shippedJointPanelOverPty();
    void shippedCartesianPanelOverPty();
    void shippedButtonsAllAnsweredOk();
    void shippedCaptionsTranslated();
    void shippedRailBoxStartsLinear();
    void jogWithArmGone();

    void handFollowing();
    void handFollowingIgnoredInJointMode();
    void simulatorViewPlace();

private:
    // Waits until the simulator received n more lines than from; returns them.
    QStringList waitReceived(int from, int n);
    void report(); // "?" and wait for its report to be parsed
    void followModeChanges();

    std::unique_ptr<XmlPanel> m_panel;
    std::unique_ptr<engineermode> m_console;
    std::unique_ptr<Sim> m_sim;
    // Counts received lines that begin with an angle bracket. report() waits for it to grow, so a
    // report received earlier is not taken for the new answer.
    int m_reports = 0;
};

// The settings and machine list are loaded once for all tests. If this fails, Qt Test skips the
// test functions, which would otherwise use a null arm().
void tst_panels_jog::initTestCase()
{
    QVERIFY(loadShippedRes());
}

void tst_panels_jog::init()
{
    // The arm object outlives each test, so a mode or zero position set by the previous one must
    // be undone before the new panel and console are built.
    arm()->m_runMode = JointMode;
    arm()->m_state = ArmIdle;
    arm()->m_reportedX = arm()->m_reportedZ = 0;
    m_panel = std::make_unique<XmlPanel>();
    m_console = std::make_unique<engineermode>();
    m_console->AddXmlControl(m_panel.get());
    m_reports = 0;
    // The console is the context object, so this connection ends with it. Tied to the longer-lived
    // test object instead, one more counter would be added per test and each report counted
    // several times.
    connect(&g_QSerial, &QSerial::sigMessage, m_console.get(), [this](int kind, QString text) {
        if (kind == SerialMsgReceived && text.startsWith('<'))
            ++m_reports;
    });
    m_sim = std::make_unique<Sim>();
    QVERIFY(m_sim->start());
}

// Goes from user to used. The simulator closes the link while the console still exists, and the
// console goes before the panel because it was given a plain pointer to it.
void tst_panels_jog::cleanup()
{
    m_sim.reset();
    m_console.reset();
    m_panel.reset();
}

// Returns all lines from index from on, which may be more than n, or fewer once five seconds have
// passed. It does not fail by itself; callers compare the result, so a lost or additional line
// shows up in that comparison.
QStringList tst_panels_jog::waitReceived(int from, int n)
{
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop between looks; without it the serial traffic handled on this
    // thread would stand still.
    while ((*m_sim)->received().size() < from + n && clock.elapsed() < 5000)
        QTest::qWait(5);
    return m_sim->receivedSince(from);
}

// A failed check in here marks the test as failed but returns only from this helper; the calling
// test carries on with its next line.
void tst_panels_jog::report()
{
    const int before = m_reports;
    QVERIFY(g_QSerial.sendCommand(g_Config.m_gcodeQuery));
    QTRY_VERIFY(m_reports > before);
}

// What the main window does on a mode change: the panel file of the new mode.
void tst_panels_jog::followModeChanges()
{
    // The panel is the context object, so the connection goes when the panel does. The arm stays
    // for the whole run and would otherwise call into a deleted panel in a later test. The file is
    // loaded first and the mode set afterwards.
    connect(arm(), &QArm::changeMode, m_panel.get(), [this](int, int mode) {
        m_panel->InitControler(arm()->GetConfigPanelFile());
        m_panel->setMode(mode);
    });
}

// The rows pin the size rules. The first widget is 28 high without a usable height. The row's hint
// exists only if some entry has a positive height, and then takes the last entry's width and its
// height plus 4, so width 80 and height 30 give 80 by 34.
void tst_panels_jog::rowSizes_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSize>("minimum"); // of the first widget
    QTest::addColumn<QSize>("hint");    // of the row's item; invalid for none
    QTest::addColumn<int>("stretch");
    QTest::newRow("edit 80, no height") << QByteArray("<group><edit width='80'/></group>") << QSize(80, 28) << QSize() << 1;
    QTest::newRow("edit 80, height 30") << QByteArray("<group><edit width='80' height='30'/></group>") << QSize(80, 30) << QSize(80, 34) << 1;
    // The hint follows the last entry even if another one is taller: its default height of 28 plus
    // 4 gives 32, beside the first widget's 50.
    QTest::newRow("first tall, last none") << QByteArray("<group><label width='20' height='50'/><edit width='70'/></group>") << QSize(20, 50) << QSize(70, 32) << 1;
    // An empty width counts as 1, while text that is no number, as in the next row, counts as 0. A
    // stretch of 0 is raised to 1.
    QTest::newRow("empty width") << QByteArray("<group><edit width='' stretch='0'/></group>") << QSize(1, 28) << QSize() << 1;
    QTest::newRow("width abc") << QByteArray("<group><edit width='abc' height='0' stretch='3'/></group>") << QSize(0, 28) << QSize() << 3;
    // Sizes are kept within 0 to 10000, so a width of -5 becomes 0 and a height of 1e300 becomes
    // 10000, with 10004 as the hint.
    QTest::newRow("huge and negative") << QByteArray("<group><edit width='-5' height='1e300'/></group>") << QSize(0, 10000) << QSize(0, 10004) << 1;
    // The unknown element makes no widget, yet as the last entry it still decides the hint: 90
    // wide and 33 plus 4 high.
    QTest::newRow("unknown last entry counts") << QByteArray("<group><edit width='40'/><foo width='90' height='33'/></group>") << QSize(40, 28) << QSize(90, 37) << 1;
}

void tst_panels_jog::rowSizes()
{
    QFETCH(QByteArray, group);
    QFETCH(QSize, minimum);
    QFETCH(QSize, hint);
    QFETCH(int, stretch);
    m_panel->InitControler(writePanel("sizes.xml", panelXml(group)));
    QCOMPARE(m_panel->count(), 1);
    XmlControler* row = m_panel->rows().value(0);
    QVERIFY(row);
    QWidget* first = nullptr;
    // The items are keyed by widget, so their order is not the order on screen; the layout index
    // finds the widget that was listed first.
    for (auto it = row->items().cbegin(); it != row->items().cend(); ++it)
        if (row->layout()->indexOf(it.key()) == 0)
            first = it.key();
    QVERIFY(first);
    QCOMPARE(first->minimumSize(), minimum);
    QCOMPARE(first->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(static_cast<QBoxLayout*>(row->layout())->stretch(0), stretch);
    // An item without a stored hint gives an empty variant, whose toSize() is the invalid QSize()
    // that the data uses for no hint.
    QCOMPARE(m_panel->item(0)->data(Qt::SizeHintRole).toSize(), hint);
}

void tst_panels_jog::attributesAndKinds()
{
    // One row holds each kind of element, the second group is empty, and the third repeats the
    // name a1. The escaped brackets give the label the literal text of a bold tag.
    m_panel->InitControler(writePanel("kinds.xml", panelXml(
        "<group><Edit pname='a1'>1.5</Edit><EDIT pname='a2'/><label pname='lab' name='l1'>&lt;b&gt;bold&lt;/b&gt;</label>"
        "<checkbox pname='chk' checked='M3' uncheck='M5'>Box</checkbox><combox pname='cb'><item gcode='G1'>x</item></combox>"
        "<button pname='btn' name='btn_gripper_on' gcode='M3'>Go</button><widget pname='none'/></group>"
        "<group/><group><edit pname='a1'>second</edit></group>")));
    // An empty group still makes a row, so rows and groups match one to one.
    QCOMPARE(m_panel->count(), 3);
    QCOMPARE(m_panel->rows().value(1)->items().size(), 0);
    QCOMPARE(m_panel->item(1)->data(Qt::SizeHintRole).toSize(), QSize());
    // Capitals make edit fields; the first row wins for a name given twice.
    QCOMPARE(m_panel->GetTextByParamName("a1"), QString("1.5"));
    QVERIFY(qobject_cast<QLineEdit*>(m_panel->FindWidgetByParamName("a2")));
    // An unknown element kind is skipped even when it carries a parameter name.
    QVERIFY(!m_panel->FindWidgetByParamName("none"));
    // Only line edits carry texts by name.
    for (const char* name : {"lab", "chk", "cb", "btn", "missing"}) {
        // For the other kinds and for an unknown name, reading gives an empty string and writing
        // does nothing. The text is read again after the write to prove it.
        QCOMPARE(m_panel->GetTextByParamName(name), QString());
        m_panel->SetTextByParamName(name, "changed");
        QCOMPARE(m_panel->GetTextByParamName(name), QString());
    }
    auto* label = qobject_cast<QLabel*>(m_panel->FindWidgetByParamName("lab"));
    QVERIFY(label);
    QCOMPARE(label->text(), QString("<b>bold</b>"));
    // Plain text format keeps a caption that looks like markup from being rendered as rich text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->objectName(), QString("l1"));
    auto* edit = qobject_cast<QLineEdit*>(m_panel->FindWidgetByParamName("a1"));
    QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    auto* b = qobject_cast<QToolButton*>(m_panel->FindWidgetByParamName("btn"));
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(b->iconSize(), QSize(46, 46));
    QVERIFY(!b->icon().isNull()); // picked by its object name
    // A set text bypasses the validator.
    m_panel->SetTextByParamName("a1", "99999");
    QCOMPARE(m_panel->GetTextByParamName("a1"), QString("99999"));
}

// Entries are sorted by caption and a caption appears once. The element ahead of the first item is
// left out, while the differently named one behind it is taken. The caption a occurs twice and the
// later code wins, so a carries G3 and not G2.
void tst_panels_jog::comboItemsSortedByText()
{
    m_panel->InitControler(writePanel("combo.xml", panelXml(
        "<group><combox pname='slideMode'><skip gcode='G0'>z</skip><item gcode='G1'>b</item>"
        "<item gcode='G2'>a</item><other gcode='G3'>a</other></combox></group>")));
    auto* box = qobject_cast<QComboBox*>(m_panel->FindWidgetByParamName("slideMode"));
    QVERIFY(box);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QString("a"));
    QCOMPARE(box->itemData(0).toString(), QString("G3"));
    QCOMPARE(box->itemText(1), QString("b"));
    QCOMPARE(box->itemData(1).toString(), QString("G1"));
    QCOMPARE(box->currentIndex(), 0);
}

void tst_panels_jog::offsetsAndFailedLoads()
{
    QSignalSpy failed(m_panel.get(), &XmlPanel::loadFailed);
    // A value that is no number (a) and an absent one (b) both give 0, and only the first reset
    // element counts, so x is 1 and not 100.
    m_panel->InitControler(writePanel("off1.xml", panelXml("<group><edit pname='px'/></group>",
        "<reset x='1' y='2.5' z='-3' a='x' c='6'/><reset x='100'/>")));
    const float first[6] = {1, 2.5, -3, 0, 0, 6};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_panel->GetOffset(i), first[i]);
    // An index outside 0 to 5 gives 0 instead of reading past the six offsets.
    QCOMPARE(m_panel->GetOffset(6), 0.0f);
    QCOMPARE(m_panel->GetOffset(-1), 0.0f);
    // No reset element: the offsets stay.
    m_panel->InitControler(writePanel("off2.xml", panelXml("<group><edit pname='py'/></group>")));
    QCOMPARE(m_panel->GetOffset(1), 2.5f);
    QVERIFY(m_panel->FindWidgetByParamName("py"));
    QCOMPARE(failed.count(), 0);
    // A missing file: empty panel, offsets kept, one message naming the file.
    const QString missing = appDir() + "/panels/none.xml";
    m_panel->InitControler(missing);
    QCOMPARE(m_panel->count(), 0);
    QVERIFY(!m_panel->FindWidgetByParamName("py"));
    QCOMPARE(m_panel->GetOffset(2), -3.0f);
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(missing));
    // The console was given this panel in init(), so a failed load also appears there as a red
    // line naming the file.
    QCOMPARE(lastColor(m_console->console()), QString("#DD6D67"));
    QVERIFY(lastLine(m_console->console()).contains(missing));
}

void tst_panels_jog::badFilesGiveEmptyPanel_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("not xml") << QByteArray("group=1\n") << 0;
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    QTest::newRow("binary") << QByteArray("\x00\xff<\x01", 4) << 0;
    // The XML declaration takes 38 characters and the panel and group tags another 14, so the cut
    // at 60 falls inside the edit tag. The part read before the error must not become a row.
    QTest::newRow("truncated") << panelXml("<group><edit pname='px'/></group>").left(60) << 0;
    // Deep nesting must end in an empty panel, not in exhausted stack space.
    QTest::newRow("deep") << (QByteArray("<a>").repeated(20000) + QByteArray("</a>").repeated(20000)) << 0;
    // A group with nothing known in it still counts as a row, while the unknown element beside it
    // does not.
    QTest::newRow("unknown elements") << panelXml("<row/><group><x/><y>1</y></group><reset/>") << 1;
    QTest::newRow("many groups") << panelXml(QByteArray("<group><edit pname='p'/></group>").repeated(2000)) << 2000;
}

void tst_panels_jog::badFilesGiveEmptyPanel()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    // A good file goes in first, so that an empty result proves the old rows were dropped and not
    // merely that no new ones were added.
    m_panel->InitControler(writePanel("good.xml", panelXml("<group><edit pname='px'/></group>")));
    m_panel->InitControler(writePanel("bad.xml", content));
    QCOMPARE(m_panel->count(), rows);
    QCOMPARE(m_panel->rows().size(), rows);
    QVERIFY(!m_panel->FindWidgetByParamName("px"));
    // Reloading keeps the number of row widgets constant.
    m_panel->InitControler(writePanel("good.xml", panelXml("<group><edit pname='px'/></group>")));
    // Counts the row widgets that really exist below the viewport; rows left over from the earlier
    // loads would show up here.
    QCOMPARE(m_panel->viewport()->findChildren<XmlControler*>().size(), 1);
}

void tst_panels_jog::presetsAndTemplates()
{
    // A code starting with @ writes the button's caption into the edit of that name in the same
    // row. A code starting with # fills a template: the text in braces is sent, with %1, %2 and so
    // on replaced by the edits named with a dollar sign in the second list.
    m_panel->InitControler(writePanel("forms.xml", panelXml(
        "<group><button gcode='  @speed  '>20</button><button gcode='@speed'>1e3</button>"
        "<button gcode='@speed'>abc</button><edit pname='speed'>5</edit></group>"
        "<group><button gcode='@speed'>77</button><edit pname='px'>12.5</edit></group>"
        "<group><button pname='ZeroPosition' gcode='@px'>3</button><edit pname='px'>1</edit></group>"
        "<group><button pname='t1' gcode=\"#go '{G01 X%1 Y%2 Z%1}' '($missing,$px)'\">T</button>"
        "<button pname='t2' gcode=\"#go '{G01 X%1' '($px)'\">U</button>"
        "<button pname='t3' gcode=\"#go '{G01 X%2 Y%1}' '($px,,label,$speed)'\">V</button></group>")));
    auto* speed = m_panel->FindWidgetByParamName("speed");
    auto click = [this](const QString& caption) {
        QList<QToolButton*> b = buttonsCaptioned(*m_panel, caption);
        // The check returns only from this lambda, but it keeps first() from being called on an
        // empty list.
        QVERIFY2(b.size() == 1, qPrintable(caption));
        b.first()->click();
    };
    click("20");
    QCOMPARE(m_panel->GetTextByParamName("speed"), QString("20"));
    click("1e3");
    QCOMPARE(m_panel->GetTextByParamName("speed"), QString("1000"));
    // The caption goes through a number conversion, so 1e3 arrives as 1000 and abc as 0. This 0 is
    // also the speed that the V template reads below.
    click("abc");
    QCOMPARE(m_panel->GetTextByParamName("speed"), QString("0"));
    // Another row's speed edit is out of reach of a preset.
    click("77");
    QCOMPARE(qobject_cast<QLineEdit*>(speed)->text(), QString("0"));
    // The first character wins over the parameter name; the row's own px changes.
    click("3");
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("12.5"));
    const int before = (*m_sim)->received().size();
    click("T");
    click("U"); // not of the template form: nothing sent
    click("V");
    // Names that yield no edit do not use up a number. For T, missing drops out and px becomes %1,
    // while %2 has no value and stays as typed. For V, the empty entry and the one without a
    // dollar sign drop out, so %1 is px (12.5) and %2 is speed (0).
    QCOMPARE(waitReceived(before, 2), (QStringList{"G01 X12.5 Y%2 Z12.5", "G01 X0 Y12.5"}));
}

void tst_panels_jog::plainRailAndZero()
{
    // Codes are split at semicolons. Empty parts are dropped, but blanks are kept, which is why
    // the second part of M3; M5 arrives with a leading space.
    m_panel->InitControler(writePanel("plain.xml", panelXml(
        "<group><button pname='p' gcode='M3;;M5'>P</button><button pname='q' gcode='M3; M5'>Q</button>"
        "<button pname='e' gcode=''>E</button><checkbox pname='chk' checked='M8' uncheck='M9'>C</checkbox></group>"
        "<group><button pname='slide' gcode='G01 X%1 F%2'>-10</button><button pname='slide' gcode='G01 X%1 F%2'>12.5</button>"
        "<edit pname='slideEdit'>100</edit><edit pname='speed'></edit></group>"
        "<group><combox pname='slideMode'><item gcode='M2 '>m</item></combox></group>"
        "<group><button pname='ZeroPosition' gcode='M114;M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000'>Z</button>"
        "<edit pname='px'>5</edit><edit pname='pz'>5</edit><edit pname='pa'>5</edit></group>")));
    int from = (*m_sim)->received().size();
    button(*m_panel, "p")->click();
    // The empty code sends nothing. Its click sits between two others, so a stray line would shift
    // the expected list.
    button(*m_panel, "e")->click();
    button(*m_panel, "q")->click();
    // A check box sends its checked command when ticked, the other when cleared.
    auto* box = qobject_cast<QCheckBox*>(m_panel->FindWidgetByParamName("chk"));
    QVERIFY(box);
    box->click();
    QVERIFY(box->isChecked());
    box->click();
    QCOMPARE(waitReceived(from, 6), (QStringList{"M3", "M5", "M3", " M5", "M8", "M9"}));

    from = (*m_sim)->received().size();
    buttonsCaptioned(*m_panel, "-10").first()->click();
    // The caption is added to the rail edit: 100 and -10 give 90. The line is the box's code, then
    // the template with the new position as %1 and the speed as %2; the empty speed edit counts as
    // 2000.
    QCOMPARE(m_panel->GetTextByParamName("slideEdit"), QString("90"));
    // A reported position such as 57.32 is rounded, not dropped to 0; so is a caption.
    m_panel->SetTextByParamName("slideEdit", "57.32");
    buttonsCaptioned(*m_panel, "12.5").first()->click();
    // 57.32 rounds to 57 and 12.5 to 13, which makes 70.
    QCOMPARE(m_panel->GetTextByParamName("slideEdit"), QString("70"));
    // A value beyond the integer range is held at INT_MAX before the step is added, so the result
    // is INT_MAX - 10 and does not wrap around.
    m_panel->SetTextByParamName("slideEdit", "1e30");
    m_panel->SetTextByParamName("speed", "150");
    buttonsCaptioned(*m_panel, "-10").first()->click();
    QCOMPARE(m_panel->GetTextByParamName("slideEdit"), QString::number(INT_MAX - 10));
    QCOMPARE(waitReceived(from, 3), (QStringList{"M2 G01 X90 F2000", "M2 G01 X70 F2000",
                                                 QString("M2 G01 X%1 F150").arg(INT_MAX - 10)}));

    // Zero position: both parts sent, then the zero position of the joint-mode arm.
    from = (*m_sim)->received().size();
    button(*m_panel, "ZeroPosition")->click();
    QCOMPARE(waitReceived(from, 2), (QStringList{"M114", "M21 G90 G01 X0 Y0 Z0 A0 B0 C0 F2000"}));
    for (const char* axis : {"px", "pz", "pa"})
        QCOMPARE(m_panel->GetTextByParamName(axis), QString("0"));
    // In Cartesian mode the zero position is not all zeros: px and pz take the X and Z the arm
    // last reported, and the other axes go to 0.
    arm()->m_runMode = CartesianMode;
    arm()->m_reportedX = 200;
    arm()->m_reportedZ = 150;
    m_panel->toZeroStatus();
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("200"));
    QCOMPARE(m_panel->GetTextByParamName("pz"), QString("150"));
    QCOMPARE(m_panel->GetTextByParamName("pa"), QString("0"));
}

void tst_panels_jog::stepsAndJogLine()
{
    // Offsets from the reset element are added to the sent line but not shown in the edits. With
    // px at 0.1 and an offset of 5 the line says X5.10; the unreadable pc counts as 0 and the
    // offset of 1 gives C1.00.
    m_panel->InitControler(writePanel("steps.xml", panelXml(
        "<group><button pname='x_inc'>+</button><button pname='x_dec' gcode='M3'>-</button><edit pname='px'>0</edit>"
        "<edit pname='precision'>0.1</edit><edit pname='speed'>2000</edit><edit pname='pc'>abc</edit></group>",
        "<reset x='5' c='1'/>")));
    m_panel->setMode(JointMode);
    const int from = (*m_sim)->received().size();
    // Ten steps of 0.1 must show exactly 1. Adding floats without rounding could drift and leave a
    // long fraction in the edit.
    for (int i = 0; i < 10; ++i)
        button(*m_panel, "x_inc")->click();
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("1"));
    // A step button's own command goes first.
    button(*m_panel, "x_dec")->click();
    m_panel->setMode(CartesianMode);
    // The prefix follows the panel's mode: M21 for joint mode, M20 for Cartesian mode and none for
    // any other value such as 7. SendCommand sends the current edits without a step.
    m_panel->SendCommand();
    m_panel->setMode(7);
    m_panel->SendCommand();
    // Ten steps, the two lines of x_dec and the two direct sends make 14.
    const QStringList got = waitReceived(from, 14);
    QCOMPARE(got.value(0), QString("M21 G90 G01 X5.10 Y0.00 Z0.00 A0.00 B0.00 C1.00 F2000.00"));
    QCOMPARE(got.value(9), QString("M21 G90 G01 X6.00 Y0.00 Z0.00 A0.00 B0.00 C1.00 F2000.00"));
    QCOMPARE(got.mid(10), (QStringList{"M3", "M21 G90 G01 X5.90 Y0.00 Z0.00 A0.00 B0.00 C1.00 F2000.00",
                                       "M20 G90 G01 X5.90 Y0.00 Z0.00 A0.00 B0.00 C1.00 F2000.00",
                                       "G90 G01 X5.90 Y0.00 Z0.00 A0.00 B0.00 C1.00 F2000.00"}));
    // A reload drops the old connections: one click, one line.
    m_panel->InitControler(writePanel("steps.xml", readFile(appDir() + "/panels/steps.xml")));
    m_panel->InitControler(writePanel("steps.xml", readFile(appDir() + "/panels/steps.xml")));
    const int again = (*m_sim)->received().size();
    button(*m_panel, "x_inc")->click();
    // Waits past the first line, so that a second one from a leftover connection has time to
    // arrive and be counted.
    QTest::qWait(100);
    QCOMPARE(waitReceived(again, 1).size(), 1);
}

void tst_panels_jog::consoleColours_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");
    const QString red = "#DD6D67", amber = "#E6AA46";
    QTest::newRow("ok") << int(SerialMsgReceived) << "ok" << amber;
    // The match is case-sensitive: Error with a capital stays amber, while error in small letters
    // turns red.
    QTest::newRow("Error capital") << int(SerialMsgReceived) << "Error: x" << amber;
    QTest::newRow("fail") << int(SerialMsgReceived) << "homing fail" << red;
    // Text on both sides of the word shows that it is found anywhere in the line and not just at
    // its start.
    for (const char* w : {"Locked", "limit triggered", "error", "OUT OF WORKSPACE", "Soft limit"})
        QTest::newRow(w) << int(SerialMsgReceived) << QString("x %1 y").arg(w) << red;
    QTest::newRow("Using reset") << int(SerialMsgReceived) << "Using reset" << amber;
    QTest::newRow("sent") << int(SerialMsgSent) << "M3" << "#3C3F4F";
    QTest::newRow("connected") << int(SerialMsgConnected) << "open" << red;
    QTest::newRow("disconnected") << int(SerialMsgDisconnected) << "closed" << red;
}

void tst_panels_jog::consoleColours()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, color);
    // Received lines are trimmed.
    m_console->OnSerialMessage(kind, kind == SerialMsgReceived ? "  " + text + "\r" : text);
    QCOMPARE(lastLine(m_console->console()), text);
    QCOMPARE(lastColor(m_console->console()), color);
}

void tst_panels_jog::consoleShowsTextLiterally()
{
    // Covers what a console fed with markup could change or lose: tags, entities, quotes, a zero
    // byte, a very long line, blank lines and undecodable text.
    const QStringList texts{"<b>bold</b> & \"q\" 'a'", QString("nul") + QChar(0) + "after", QString(16384, 'A'),
                            "\r", "", QString::fromUtf8("\xef\xbf\xbd bad"), "<html><img src='x'>"};
    for (const QString& t : texts) {
        m_console->OnSerialMessage(SerialMsgReceived, t);
        QString shown = t.trimmed();
        // A zero byte is shown as the replacement character, so the expected text is changed the
        // same way before comparing.
        shown.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        QCOMPARE(lastLine(m_console->console()), shown);
    }
    // The colour argument tries to leave its attribute by a quote. The text must still appear
    // letter for letter.
    m_console->debugToConsole("<i>x</i>", "red' onmouseover='x");
    QCOMPARE(lastLine(m_console->console()), QString("<i>x</i>"));
}

// Notices in any colour form of style sheets; anything else in the sent-line grey.
void tst_panels_jog::noticeColours_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    const QString grey = "#3C3F4F";
    QTest::newRow("rgb") << "rgb(221,109,103)" << "#DD6D67";
    QTest::newRow("rgb with blanks") << "rgb( 221 , 109 , 103 )" << "#DD6D67";
    // Percentages scale to 255: 100% is FF, 0% is 00, and 50% is 127.5, rounded to 128 or 80 in
    // hex.
    QTest::newRow("rgb percent") << "rgb(100%, 0%, 50%)" << "#FF0080";
    // The alpha value is accepted and has no effect on the result, since QColor::name() gives only
    // red, green and blue here.
    QTest::newRow("rgba fraction") << "rgba(221,109,103,0.5)" << "#DD6D67";
    QTest::newRow("hsv") << "hsv(0,255,255)" << "#FF0000";
    QTest::newRow("hsl") << "hsla(0,0,255,255)" << "#FFFFFF";
    QTest::newRow("#RRGGBB") << "#DD6D67" << "#DD6D67";
    QTest::newRow("#RGB") << "#f00" << "#FF0000";
    QTest::newRow("name") << "red" << "#FF0000";
    QTest::newRow("out of range") << "rgb(300,0,0)" << grey;
    QTest::newRow("negative") << "rgb(-1,0,0)" << grey;
    QTest::newRow("too few") << "rgb(1,2)" << grey;
    QTest::newRow("unknown function") << "cmyk(1,2,3)" << grey;
    QTest::newRow("unknown name") << "notacolour" << grey;
    // The value begins like a proper colour, so it must be matched as a whole and not just by its
    // start.
    QTest::newRow("markup") << "rgb(1,2,3)' onmouseover='x" << grey;
    QTest::newRow("empty") << "" << grey;
}

void tst_panels_jog::noticeColours()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    m_console->debugToConsole("notice", given);
    QCOMPARE(lastLine(m_console->console()), QString("notice"));
    QCOMPARE(lastColor(m_console->console()), shown);
}

void tst_panels_jog::consoleKeepsLastLines()
{
    // Empty lines are lines too.
    m_console->slot_ClearConsole();
    // An empty document already has one block and the first line goes into it, so two empty lines
    // make two blocks and not three.
    m_console->OnSerialMessage(SerialMsgReceived, "");
    m_console->OnSerialMessage(SerialMsgReceived, "");
    QCOMPARE(m_console->console()->document()->blockCount(), 2);
    m_console->slot_ClearConsole();
    // Lines gathered in one turn or over many turns give the same console.
    for (int i = 0; i < 100; ++i)
        m_console->OnSerialMessage(SerialMsgReceived, QString("line %1").arg(i));
    QTest::qWait(1);
    for (int i = 0; i < engineermode::kMaxLines + 10; ++i)
        m_console->OnSerialMessage(SerialMsgReceived, QString("line %1").arg(i));
    QTextDocument* doc = m_console->console()->document();
    QCOMPARE(doc->blockCount(), engineermode::kMaxLines);
    QCOMPARE(doc->firstBlock().text(), QString("line 10"));
    QCOMPARE(lastLine(m_console->console()), QString("line 309"));
}

void tst_panels_jog::typedCommands()
{
    QSignalSpy commands(m_console.get(), &engineermode::sigCommand);
    // The field and button are found by object name, so renaming them in the form makes the check
    // below fail.
    auto* edit = m_console->findChild<QLineEdit*>("editCMD");
    auto* send = m_console->findChild<QPushButton*>("buttonSend");
    QVERIFY(edit && send);
    edit->setText("  M3  ");
    send->click();
    // A blank entry sends nothing and stays in the field, while a sent command clears it.
    edit->setText("   ");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QString("   "));
    edit->setText(QString(100000, 'G'));
    QTest::keyClick(edit, Qt::Key_Return);
    // Two signals for three attempts: M3 without its blanks and the long line; the blank one in
    // between gives none.
    QCOMPARE(commands.count(), 2);
    QCOMPARE(commands.at(0).at(0).toString(), QString("M3"));
    // A paste longer than the field holds is cut to what the field shows.
    QCOMPARE(commands.at(1).at(0).toString(), QString(edit->maxLength(), 'G'));
    QCOMPARE(edit->text(), QString());
}

void tst_panels_jog::writeErrorClosesLink()
{
    QVERIFY(g_QSerial.IsConnected());
    // The signal is emitted directly in place of a real write failure. The link must be closed by
    // the time emit returns, as the next line checks without running the event loop.
    emit g_QSerial.sigMessage(SerialMsgWriteError, "write failed");
    QVERIFY(!g_QSerial.IsConnected());
    QTextDocument* doc = m_console->console()->document();
    // The closing message comes before the error text, so the error stays the last line in view.
    QCOMPARE(doc->lastBlock().previous().text(), QString("close serial success!"));
    QCOMPARE(lastLine(m_console->console()), QString("write failed"));
    QCOMPARE(lastColor(m_console->console()), QString("#DD6D67"));
    QVERIFY(!g_QSerial.sendCommand("M3"));
}

void tst_panels_jog::reportsFillPanelByMode()
{
    m_panel->InitControler(globalData::GetResFile("Pelkorn/Angle.xml"));
    // Joint and pose values differ in every place, so a field filled from the wrong list would
    // show. Mode:1 selects the pose for the six axis edits, while the rail edit takes the fourth
    // joint value in both modes.
    const QString line = "<Idle,Joints:1,2,3,4,5,6,7,Pose:11,12,13,14,15,16,Tool:0,Rail:0,Mode:1>";
    m_console->OnSerialMessage(SerialMsgReceived, line);
    QCOMPARE(arm()->m_runMode, int(CartesianMode));
    const QStringList names{"px", "py", "pz", "pa", "pb", "pc", "slideEdit"};
    const QStringList cartesian{"11", "12", "13", "14", "15", "16", "4"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(m_panel->GetTextByParamName(names[i]), cartesian[i]);
    m_console->OnSerialMessage(SerialMsgReceived, "<Idle,Joints:1.5,2,3,4,5,6,1e+07,Pose:0,0,0,0,0,0,Tool:0,Rail:0,Mode:0>");
    // The joint list in the report begins with the a, b and c axes, then the rail, then x, y and
    // z. So px shows the fifth value (5), pz the seventh (1e+07), pa the first (1.5) and slideEdit
    // the fourth (4).
    const QStringList joint{"5", "6", "1e+07", "1.5", "2", "3", "4"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(m_panel->GetTextByParamName(names[i]), joint[i]);
    // Non-numbers and unknown modes change nothing harmful.
    m_console->OnSerialMessage(SerialMsgReceived, "<Idle,Joints:x,nan,inf,4,5,6,7,Pose:0,0,0,0,0,0,Tool:0,Rail:0,Mode:9>");
    // Mode 9 is not taken over, so the joint mode of the previous report stays; the unreadable
    // first joint value appears as 0 in pa.
    QCOMPARE(arm()->m_runMode, int(JointMode));
    QCOMPARE(m_panel->GetTextByParamName("pa"), QString("0"));
}

void tst_panels_jog::oneMismatchBoxPerConnection()
{
    int boxes = 0;
    int shownWhenBoxOpened = -1;
    // A modal box runs its own event loop, in which the timer goes on firing. That is how the test
    // can count the box and close it while it is open.
    std::function<void()> watch = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            QCOMPARE(box->text(), QString("studio version does not match firmware."));
            // Records how many lines stood in the console when the box appeared. A value below 20
            // would mean that the box had held up the output.
            shownWhenBoxOpened = m_console->console()->document()->blockCount();
            box->accept();
        }
    };
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, watch);
    poll.start(5);
    m_console->slot_ClearConsole();
    for (int i = 0; i < 20; ++i)
        m_console->OnSerialMessage(SerialMsgReceived, QString("<%1,garbage>").arg(i));
    // Every line is shown at once, before any box.
    QCOMPARE(m_console->console()->document()->blockCount(), 20);
    QTRY_COMPARE(boxes, 1);
    // Gives a second box time to appear before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(boxes, 1);
    QCOMPARE(shownWhenBoxOpened, 20);
    // A new connection may warn once more.
    m_console->OnSerialMessage(SerialMsgConnected, "open");
    m_console->OnSerialMessage(SerialMsgReceived, "<1,2>");
    QTRY_COMPARE(boxes, 2);
}

void tst_panels_jog::shippedJointPanelOverPty()
{
    m_panel->InitControler(arm()->GetConfigPanelFile());
    m_panel->setMode(JointMode);
    QVERIFY(m_panel->count() > 0);
    // Start from a pose where every joint may step both ways.
    QVERIFY(g_QSerial.sendCommand("M21 G90 G01 X10 Y20 Z-30 A40 B-50 C60 F2000"));
    report();
    const QStringList axes{"px", "py", "pz", "pa", "pb", "pc"};
    // These are the values of the command above. They reach the edits through the simulator's
    // report, not from the panel itself.
    const QStringList start{"10", "20", "-30", "40", "-50", "60"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_panel->GetTextByParamName(axes[i]), start[i]);

    // Presets set the step; each step moves its own joint only.
    buttonsCaptioned(*m_panel, "5").first()->click();
    QCOMPARE(m_panel->GetTextByParamName("precision"), QString("5"));
    const char* const names[6] = {"x", "y", "z", "a", "b", "c"};
    for (int i = 0; i < 6; ++i) {
        // Each axis goes up and then back down, so it ends where it began and the next axis starts
        // from the same pose.
        for (const char* dir : {"_inc", "_dec"}) {
            const int from = (*m_sim)->received().size();
            const QString before = m_panel->GetTextByParamName(axes[i]);
            QToolButton* b = button(*m_panel, QString(names[i]) + dir);
            QVERIFY(b);
            b->click();
            float v[6];
            for (int k = 0; k < 6; ++k)
                v[k] = m_panel->GetTextByParamName(axes[k]).toFloat();
            // The expected line is built from the edits alone, with two decimals. Any offset from
            // a reset element in the shipped joint file would therefore make this comparison fail.
            const QString expected = QString::asprintf("M21 G90 G01 X%0.2f Y%0.2f Z%0.2f A%0.2f B%0.2f C%0.2f F2000.00",
                                                       v[0], v[1], v[2], v[3], v[4], v[5]);
            QCOMPARE(waitReceived(from, 1).value(0), expected);
            // The second character of _inc is i and that of _dec is d, which gives the sign of the
            // step.
            QCOMPARE(v[i], before.toFloat() + (dir[1] == 'i' ? 5 : -5));
            // The report overwrites the edits with the arm's own values, so the loop after it
            // catches both a step that was not carried out and one that moved another joint.
            report();
            // The report gives back exactly what was sent: the other joints stay.
            for (int k = 0; k < 6; ++k)
                QCOMPARE(m_panel->GetTextByParamName(axes[k]).toFloat(), v[k]);
        }
    }
    QVERIFY(!lastColor(m_console->console()).isEmpty());
}

void tst_panels_jog::shippedCartesianPanelOverPty()
{
    // Connected before the mode command, so the report itself switches the panel file as it would
    // in the program. The test never sets the Cartesian mode directly.
    followModeChanges();
    m_panel->InitControler(arm()->GetConfigPanelFile());
    m_panel->setMode(JointMode);
    QVERIFY(g_QSerial.sendCommand(g_Config.m_gcodeCartesian));
    report();
    QCOMPARE(arm()->m_runMode, int(CartesianMode));
    QCOMPARE(m_panel->getMode(), int(CartesianMode));
    // This button is looked up to show that the rows now come from the Cartesian file, not just
    // that the mode number changed.
    QVERIFY(m_panel->FindWidgetByParamName("SetPenHeight"));
    const QStringList f = fields((*m_sim)->received().isEmpty() ? QString() : QString());
    Q_UNUSED(f);
    // The pose is shown; the zero position came with the mode change.
    QVERIFY(arm()->m_reportedX > 0);
    // Both sides are formatted with six significant digits, so the text in the edit can be
    // compared exactly.
    QCOMPARE(m_panel->GetTextByParamName("px"), QString::number(arm()->GetAxisCartesian(0), 'g', 6));
    QCOMPARE(m_panel->GetTextByParamName("pz"), QString::number(arm()->GetAxisCartesian(2), 'g', 6));

    const int from = (*m_sim)->received().size();
    button(*m_panel, "z_dec")->click();
    const QString line = waitReceived(from, 1).value(0);
    QVERIFY2(line.startsWith("M20 G90 G01 X") && line.endsWith(" F2000.00"), qPrintable(line));
    // The answer to the step has to be in before a report is requested, otherwise the report could
    // still describe the old pose.
    QTRY_COMPARE(lastLine(m_console->console()), QString("ok"));
    const float z = m_panel->GetTextByParamName("pz").toFloat();
    report();
    // The jog line carries only two decimals, so the reported position may differ from the edit by
    // a rounding step. A tolerance is needed here, unlike in joint mode with its whole numbers.
    QVERIFY(qAbs(m_panel->GetTextByParamName("pz").toFloat() - z) < 0.011);

    // Pen height from the pz edit reaches the next pen step's Z.
    m_panel->SetTextByParamName("pz", "-7.5");
    // Stores the current pz as the pen height. Draw is then called with z 0, and its line has to
    // carry Z-7.50.
    button(*m_panel, "SetPenHeight")->click();
    const int pen = (*m_sim)->received().size();
    // Set by hand, because the last report may have left the arm in another state and Draw is to
    // be tried from idle.
    arm()->m_state = ArmIdle;
    QVERIFY(arm()->Draw(150, 0, 0, StepLine));
    QCOMPARE(waitReceived(pen, 1).value(0), QString("G90 G01 X150.00 Y0.00 Z-7.50 F2000"));

    // ZERO POS: the zero position of the last "X"/"Z" replies.
    m_panel->toZeroStatus();
    QCOMPARE(m_panel->GetTextByParamName("px"), QString::number(arm()->m_reportedX, 'g', 6));
    QCOMPARE(m_panel->GetTextByParamName("py"), QString("0"));
    QCOMPARE(m_panel->GetTextByParamName("pz"), QString::number(arm()->m_reportedZ, 'g', 6));
}

void tst_panels_jog::shippedButtonsAllAnsweredOk()
{
    // A bent pose, from which every step of either mode stays in reach.
    QVERIFY(g_QSerial.sendCommand("M21 G90 G01 X0 Y10 Z-20 A0 B-30 C0 F2000"));
    // The mode is set in the arm first to select the panel file, then sent to the simulator so
    // both sides agree. The report fills the edits with the real pose, because the first step
    // would otherwise start from the file's default values.
    for (int mode : {int(JointMode), int(CartesianMode)}) {
        arm()->m_runMode = mode;
        m_panel->InitControler(arm()->GetConfigPanelFile());
        m_panel->setMode(mode);
        QVERIFY(g_QSerial.sendCommand(mode == JointMode ? g_Config.m_gcodeAngle : g_Config.m_gcodeCartesian));
        report();
        int clicked = 0;
        for (XmlControler* row : m_panel->rows()) {
            for (QWidget* w : row->items().keys()) {
                auto* b = qobject_cast<QToolButton*>(w);
                if (!b)
                    continue;
                const QString pname = row->items().value(w).pname;
                const int from = (*m_sim)->received().size();
                b->click();
                ++clicked;
                QTest::qWait(20);
                const QStringList sent = m_sim->receivedSince(from);
                // Buttons that only change an edit, such as presets, send no line and so have no
                // answer to wait for.
                if (sent.isEmpty())
                    continue;
                // Waits for ok or for a message about the workspace. Accepting both here lets the
                // check below fail at once with the button, the sent lines and the answer, instead
                // of running into the timeout.
                QTRY_VERIFY2(lastLine(m_console->console()) == "ok" || lastLine(m_console->console()).contains("WORK"),
                             qPrintable(pname + b->text()));
                QVERIFY2(lastLine(m_console->console()) == "ok", qPrintable(pname + " " + b->text() + " " + sent.join('|') + " " + lastLine(m_console->console())));
                // A rail button's line begins with the code chosen in the box, G00 or G01,
                // followed by a whole-number position and the speed.
                if (pname == "slide")
                    QVERIFY2(QRegularExpression("^G0[01] G90 D-?\\d+ F2000$").match(sent.first()).hasMatch(), qPrintable(sent.first()));
            }
        }
        // Guards against passing with an empty or half-loaded panel, in which the loop would have
        // had little or nothing to check.
        QVERIFY(clicked >= 20);
        // The rail row's result came back in the report.
        report();
    }
    // The gripper and suction codes are looked up in the loaded machine description, so the test
    // follows the shipped file instead of repeating its codes.
    const QString gripOn = arm()->GetTriggerCodeByValue("Gripper", "On");
    QVERIFY(!gripOn.isEmpty());
    QVERIFY((*m_sim)->received().contains(gripOn));
    QVERIFY((*m_sim)->received().contains(arm()->GetTriggerCodeByValue("SuctionCup", "Off")));
}

void tst_panels_jog::shippedCaptionsTranslated()
{
    // Installed before the panel files are loaded, so captions are built in Chinese. The
    // destructor removes it at the end of the test, and later tests see the source texts again.
    Chinese chinese;
    QVERIFY(chinese.install());
    // Captions that need no translation: J1 to J6, single axis letters, whole numbers with or
    // without a sign, a lone sign, and the empty caption. Everything else has to contain at least
    // one Chinese character.
    static const QRegularExpression allowed("^(J[1-6]|[XYZABC]|[-+]?\\d+|[-+]|)$");
    for (const char* file : {"Pelkorn/Angle.xml", "Pelkorn/Cartesian.xml"}) {
        m_panel->InitControler(globalData::GetResFile(file));
        QVERIFY(m_panel->count() > 10);
        for (XmlControler* row : m_panel->rows()) {
            for (auto it = row->items().cbegin(); it != row->items().cend(); ++it) {
                // An edit's text is a value, and a box's entries are not its caption, so neither
                // is held to the rule.
                if (it.value().type == "edit" || it.value().type == "combox")
                    continue;
                const QString caption = it.value().text;
                QVERIFY2(allowed.match(caption).hasMatch() || caption.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                         qPrintable(QString("%1: %2").arg(file, caption)));
                // Every row fits the 300-pixel column.
                QVERIFY2(row->minimumSizeHint().width() <= 280, qPrintable(QString("%1: %2").arg(file).arg(row->minimumSizeHint().width())));
            }
        }
    }
}

// The rail box lists by text; the shipped files' first item is the linear move.
void tst_panels_jog::shippedRailBoxStartsLinear()
{
    for (const char* file : {"Pelkorn/Angle.xml", "Pelkorn/Cartesian.xml"}) {
        m_panel->InitControler(globalData::GetResFile(file));
        auto* box = qobject_cast<QComboBox*>(m_panel->FindWidgetByParamName("slideMode"));
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        // The blank at the end belongs to the code: the box's data is put directly in front of the
        // button's command.
        QCOMPARE(box->currentData().toString(), QString("G01 "));
        QCOMPARE(box->itemData(1).toString(), QString("G00 "));
    }
}

// Unplugged mid-jog: a step that does not reach the arm leaves the edit on its pose, both
// when the write fails and once the link is closed.
void tst_panels_jog::jogWithArmGone()
{
    m_panel->InitControler(arm()->GetConfigPanelFile());
    // A line whose far end is gone before the link has noticed: the write fails.
    int master = -1;
    int slave = -1;
    char name[256];
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    // Opening a second pty moves the link away from the simulator. Once the test closes both of
    // its own descriptors, nobody is left at the far end and the next write is refused.
    QVERIFY(g_QSerial.Open(QString::fromLocal8Bit(name), 115200));
    ::close(slave);
    ::close(master);
    // The edit may take the new value only after the line has been sent. Otherwise it would show a
    // pose the arm never received, and the next step would start from there.
    button(*m_panel, "x_inc")->click();
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("0"));
    QVERIFY(!g_QSerial.IsConnected());
    QCOMPARE(lastColor(m_console->console()), QString("#DD6D67"));

    // Closed: nothing is written, nothing shown.
    const QString last = lastLine(m_console->console());
    button(*m_panel, "x_inc")->click();
    button(*m_panel, "y_dec")->click();
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("0"));
    QCOMPARE(m_panel->GetTextByParamName("py"), QString("0"));
    QCOMPARE(lastLine(m_console->console()), last);
}

void tst_panels_jog::handFollowing()
{
    mainpanel page;
    page.AddXmlControl(m_panel.get());
    arm()->m_runMode = CartesianMode;
    m_panel->InitControler(arm()->GetConfigPanelFile());
    const QStringList names{"px", "py", "pz", "pa", "pb", "pc"};
    const QStringList start{"200", "0", "100", "0", "0", "0"};
    for (int i = 0; i < 6; ++i)
        m_panel->SetTextByParamName(names[i], start[i]);
    // The hand reports offsets from its start, added to the pose shown when following began: 200
    // and 10 give X210, 100 and -5 give Z95. The panel's edits show the same sums.
    const QString line = "G90 G01 X210.0000 Y0.0000 Z95.0000 A0.0000 B0.0000 C0.0000 F1000";
    int from = (*m_sim)->received().size();
    emit g_LeapMotionControler.sigInitial(55, 66, 77, false); // the hand's own start is not used
    emit g_LeapMotionControler.sigHandInfo(10, 0, -5, false);
    QCOMPARE(m_panel->GetTextByParamName("px"), QString("210"));
    QCOMPARE(m_panel->GetTextByParamName("py"), QString("0"));
    QCOMPARE(m_panel->GetTextByParamName("pz"), QString("95"));
    QCOMPARE(waitReceived(from, 1), QStringList{line});

    // Grab and release follow the grab state's changes only.
    m_panel->SetTextByParamName("px", "200");
    m_panel->SetTextByParamName("pz", "100");
    from = (*m_sim)->received().size();
    emit g_LeapMotionControler.sigInitial(0, 0, 0, false);
    emit g_LeapMotionControler.sigHandInfo(10, 0, -5, true);
    // An unchanged grab state sends the move but not the grab code a second time.
    emit g_LeapMotionControler.sigHandInfo(10, 0, -5, true);
    emit g_LeapMotionControler.sigHandInfo(10, 0, -5, false);
    // Non-finite positions send nothing.
    emit g_LeapMotionControler.sigHandInfo(NAN, 0, 0, true);
    emit g_LeapMotionControler.sigHandInfo(0, INFINITY, 0, true);
    // From another thread the signal arrives queued, on this one.
    std::thread device([] { emit g_LeapMotionControler.sigHandInfo(-20, 1.5f, 0, false); });
    // Joining only makes sure the signal was emitted. Its slot runs later on this thread, when
    // waitReceived turns the event loop.
    device.join();
    const QString moved = "G90 G01 X180.0000 Y1.5000 Z100.0000 A0.0000 B0.0000 C0.0000 F1000";
    // Each hand position sends its move first and then, if the grab state changed, the matching
    // code. So the first gives two lines, the second one, the third two; the non-finite ones give
    // none, and the one from the thread gives its move: 200 and -20 make X180.
    QCOMPARE(waitReceived(from, 6), (QStringList{line, g_Config.m_leapGrab, line, line, g_Config.m_leapRelease, moved}));
    QTest::qWait(50);
    // Checks again after a pause that no seventh line follows, for example from one of the
    // non-finite positions.
    QCOMPARE(m_sim->receivedSince(from).size(), 6);
    QCOMPARE(m_panel->GetTextByParamName("py"), QString("1.5"));
}

void tst_panels_jog::handFollowingIgnoredInJointMode()
{
    // Two separate reasons to ignore the hand: a panel in joint mode, and a page in Cartesian mode
    // that was given no panel. Each round leaves the other condition met, so one check cannot
    // cover for the other.
    for (bool withPanel : {true, false}) {
        mainpanel page;
        if (withPanel)
            page.AddXmlControl(m_panel.get());
        arm()->m_runMode = withPanel ? JointMode : CartesianMode;
        m_panel->InitControler(globalData::GetResFile("Pelkorn/Angle.xml"));
        m_panel->SetTextByParamName("px", "7");
        const int from = (*m_sim)->received().size();
        emit g_LeapMotionControler.sigInitial(0, 0, 0, false);
        emit g_LeapMotionControler.sigHandInfo(10, 0, -5, true);
        QTest::qWait(50);
        // Not even the grab code may go out, although the hand reports a grab.
        QCOMPARE(m_sim->receivedSince(from), QStringList{});
        QCOMPARE(m_panel->GetTextByParamName("px"), QString("7"));
    }
}

void tst_panels_jog::simulatorViewPlace()
{
    arm()->m_runMode = CartesianMode;
    // The setting is global and is changed before each page is built; the old value is put back
    // for the tests that follow.
    const bool saved = g_Config.m_unityEnable;
    {
        g_Config.m_unityEnable = false;
        mainpanel page;
        QVERIFY(!page.unity());
        LogTail log;
        g_QSerial.sendCommand("G90 G01 X200 Y0 Z100 A0 B0 C0 F1000");
        // Without the view there is nothing to solve for, so a sent move leaves no line in the
        // log.
        QCOMPARE(log.texts(), QStringList{});
    }
    {
        g_Config.m_unityEnable = true;
        mainpanel page;
        // The page takes the panel as a child widget while m_panel still owns it. It has to let go
        // of it before it is destroyed, or Qt would delete the panel together with the page and
        // m_panel would delete it again.
        page.AddXmlControl(m_panel.get());
        QVERIFY(page.unity());
        page.show();
        QVERIFY(!page.unity()->isVisible());
        QCOMPARE(m_panel->parentWidget(), page.findChild<QWidget*>("ControlPanel"));
        // Each sent G90 move is solved (and logged) for the view; other lines are not.
        LogTail log;
        // Written with two blanks and a small x on purpose: the move must be recognised however it
        // is spaced or capitalised.
        g_QSerial.sendCommand("G90  G01 x200 Y0 Z100 A0 B0 C0 F1000");
        g_QSerial.sendCommand("G91 G01 X1");
        // One log entry for two lines: the absolute move was solved, the relative one was passed
        // over.
        QCOMPARE(log.texts().size(), 1);
        page.hide();
        // A hidden page gives the panel up, leaving its column empty, so that another page can
        // show the same panel.
        QCOMPARE(page.findChild<QWidget*>("ControlPanel")->layout()->count(), 0);
        page.show();
    }
    // The page handed the borrowed panel back when it went.
    QVERIFY(!m_panel->parentWidget());
    g_Config.m_unityEnable = saved;
}

QTEST_MAIN(tst_panels_jog)
#include "tst_panels_jog.moc"
