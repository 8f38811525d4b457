// The teach page's table, point file and editing, with the Pelkorn machine current.
#include "qcomboboxex.h"
#include "qdoublevalidatorex.h"
#include "qtablewidgetex.h"
#include "teachfixture.h"
#include "pointfile.h"
#include "wndteach.h"
#include "xmlpanel.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QToolButton>
#include <QTranslator>

using namespace testsupport;

namespace {

// Builds one table row. The six joints rise from base in steps of 10, so a base of 150 gives 150,
// 160, 170, 180, 190 and 200; a column that is swapped or shifted then shows up in a comparison.
ST_PointInfo makePoint(float base, float speed, float pause, const QString& trigger, const QString& value,
                       const QString& accessory, const QStringList& values, int mode, const QString& note)
{
    ST_PointInfo p;
    for (int i = 0; i < 6; ++i)
        p.joints[i] = base + 10 * i;
    p.speed = speed;
    p.pause = pause;
    p.trigger = trigger;
    p.triggerValue = value;
    p.accessory = accessory;
    p.accessoryValues = values;
    p.mode = mode;
    p.note = note;
    return p;
}

// The rows differ in what their cells have to hold: a Slider with an empty first value, a Conveyor
// with a type, and a row with None twice and mode -1. The numbers lie within the cell limits
// (-1800 is the lowest joint, 10000 the highest speed), so the table takes them unaltered.
// goldenFile spells these rows out byte for byte, and other tests pick them by index, so a change
// here has to be carried there too.
QList<ST_PointInfo> fixturePoints()
{
    return {
        makePoint(0, 2000, 100, "Gripper", "Off", "Slider", {"", "100", "2000"}, 0, QString::fromUtf8("夹取")),
        makePoint(150, 800, 3000, "SuctionCup", "On", "Conveyor", {"Absolute", "20", "500"}, 1, ""),
        makePoint(-1800, 10000, 10000, "None", "", "None", {"", "", ""}, -1, "end"),
    };
}

} // namespace

// Each test that needs a page builds its own WndTeach, fills it through fill or LoadFile, and
// checks it through rows, single cells or the bytes that SaveFile writes. What the tests share is
// the global machine and language set in initTestCase and the temporary folder, so a test that
// changes the globals has to put them back for the ones after it.
class TeachPageTest : public QObject
{
    Q_OBJECT
private:
    QTableWidgetEx* table(WndTeach& page) { return page.findChild<QTableWidgetEx*>("tableWidget"); }
    // Appends rows to what the table already holds. The row is inserted first because
    // UpdateJointPanel writes into an existing one. The page counts this as a change since the
    // last open or save, which newAsksBeforeItThrowsWorkAway relies on.
    void fill(WndTeach& page, const QList<ST_PointInfo>& points)
    {
        for (const ST_PointInfo& p : points) {
            const int row = table(page)->rowCount();
            table(page)->insertRow(row);
            page.UpdateJointPanel(p, row);
        }
    }
    // Reads every row through GetJointPanel, the counterpart of the UpdateJointPanel call in fill,
    // so tests compare point data and not cell texts.
    QList<ST_PointInfo> rows(WndTeach& page)
    {
        QList<ST_PointInfo> out;
        for (int r = 0; r < table(page)->rowCount(); ++r) {
            ST_PointInfo p;
            page.GetJointPanel(r, p);
            out << p;
        }
        return out;
    }
    // A failing QCOMPARE returns from compare and not from the test that called it; the test is
    // still recorded as failed, but its later lines run.
    static void compare(const ST_PointInfo& a, const ST_PointInfo& b)
    {
        for (int i = 0; i < 6; ++i)
            QCOMPARE(a.joints[i], b.joints[i]);
        QCOMPARE(a.speed, b.speed);
        QCOMPARE(a.pause, b.pause);
        QCOMPARE(a.trigger, b.trigger);
        QCOMPARE(a.triggerValue, b.triggerValue);
        QCOMPARE(a.accessory, b.accessory);
        QCOMPARE(a.accessoryValues, b.accessoryValues);
        QCOMPARE(a.mode, b.mode);
        QCOMPARE(a.note, b.note);
    }
    // The counter gives each call a new name (f1.kvd, then f2.kvd), so one test can hold several
    // files at once. The bytes go out as given, which lets tests pass GBK text, NUL bytes and odd
    // line ends to the loader.
    QString tempFile(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString("f%1.kvd").arg(++m_files));
        writeFile(path, bytes);
        return path;
    }

    // One folder for the whole suite, so a test that writes a fixed name needs one that no other
    // test uses; saveFailureIsReported even leaves a directory behind under its name.
    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    // Qt Test runs this before the other slots and skips them if it fails. The machine has to be
    // current before the first page is built, as the page's trigger list comes from it.
    void initTestCase() { QVERIFY(teach::prepareMachine()); }

    void form()
    {
        WndTeach page;
        QTableWidgetEx* t = table(page);
        // The file has 14 fields per row but the table has 13 columns: the mode has no column of
        // its own, so the note is field 14 and column 12. Tests address columns by number: 0 to 5
        // joints, 6 speed, 7 pause, 8 and 9 trigger and value, 10 and 11 accessory and values.
        QCOMPARE(t->columnCount(), 13);
        QCOMPARE(t->horizontalHeaderItem(11)->text(), QString("AccessoryValue"));
        QCOMPARE(t->columnWidth(11), 400);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(t->m_menu);
        auto* trigger = page.findChild<QComboBox*>("ctlTrigger");
        QCOMPARE(trigger->count(), 3);
        QCOMPARE(trigger->itemText(1), QString("Gripper"));
        QCOMPARE(page.findChild<QLineEdit*>("edtPause")->text(), QString("2000"));
        // isHidden tells whether the button itself was hidden; the page is not shown here, so
        // isVisible would be false for every button on it.
        QVERIFY(page.findChild<QToolButton*>("BtnStop")->isHidden());
        QVERIFY(!page.findChild<QToolButton*>("BtnRun")->icon().isNull());
        QCOMPARE(page.m_waitState, int(CallReady));
    }

    // A pause of 0 after New and 2000 after start-up; the numbers come out limited; a
    // conveyor row gets its type box (Relative first) and two empty edits.
    void recording()
    {
        WndTeach page;
        page.OnBtnAdd();
        // The answer has to be armed before OnBtnNew, which blocks in the modal box; the timer
        // then fires inside the box's own event loop. The row added above is what makes New ask.
        teach::answerNext(QMessageBox::Discard);
        page.OnBtnNew();
        QCOMPARE(table(page)->rowCount(), 0);
        page.findChild<QComboBox*>("boxSlider")->setCurrentText("Conveyor");
        page.OnBtnAdd();
        page.OnBtnAdd();
        QCOMPARE(table(page)->rowCount(), 2);
        // The pause of 0 that New leaves is raised to the lower limit of its column, 100.
        QCOMPARE(table(page)->item(0, 7)->text(), QString("100.00"));
        QCOMPARE(table(page)->item(0, 6)->text(), QString("100.00"));
        QCOMPARE(table(page)->currentRow(), 1);
        QWidget* values = table(page)->cellWidget(0, 11);
        QVERIFY(values);
        QCOMPARE(values->findChild<QComboBox*>("comboBoxType")->currentText(), QString("Relative"));
        QCOMPARE(values->findChild<QLineEdit*>("lineEditValue")->text(), QString());

        WndTeach fresh;
        fresh.OnBtnAdd();
        // A new page starts with 2000 in its pause edit, which is within the limits and reaches
        // the cell unchanged.
        QCOMPARE(table(fresh)->item(0, 7)->text(), QString("2000.00"));
    }

    // New asks Save / Discard / Cancel when the table changed since it was opened or saved,
    // and clears at once otherwise; the page shows the file that Save writes.
    void newAsksBeforeItThrowsWorkAway()
    {
        WndTeach page;
        auto* label = page.findChild<QLabel*>("labelFileName");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("File: Untitled"));
        QString question;
        QStringList buttons;
        // Clears the last question first, so that a New which opens no box leaves an empty text
        // and fails the comparison instead of passing on the text of the step before.
        const auto answer = [&](QMessageBox::StandardButton button) {
            question.clear();
            buttons.clear();
            teach::answerNext(button, &question, &buttons);
        };
        // answerNext joins the box's text and its informative text with a line break, hence the
        // two lines.
        const QString kQuestion = "Save the point table before New clears it?\n"
                                  "The table has changed since it was last opened or saved.";
        {
            // The closer lives in a block of its own. It polls for the same modal box as
            // answerNext, so if it were still alive in the next step it could close the question
            // before the wanted button is clicked.
            teach::BoxCloser none;
            page.OnBtnNew(); // nothing to lose
            QCOMPARE(none.texts(), QStringList());
        }

        fill(page, fixturePoints());
        answer(QMessageBox::Cancel);
        page.OnBtnNew();
        QCOMPARE(question, kQuestion);
        // The order of the buttons in a box depends on the platform's style, so the texts are
        // sorted before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Save"}));
        QCOMPARE(table(page)->rowCount(), 3);

        // Save asks for a name, writes the table, then clears it.
        const QString path = m_dir.filePath("new-save.kvd");
        answer(QMessageBox::Save);
        // Both helpers can wait at once: one reacts to a message box, the other to a file dialog,
        // so each takes its own window when it comes up.
        teach::acceptFileDialog(path);
        page.OnBtnNew();
        QCOMPARE(question, kQuestion);
        QCOMPARE(table(page)->rowCount(), 0);
        // A second page reads the file back, which leaves the state of the first page alone.
        WndTeach reader;
        QVERIFY(reader.LoadFile(path));
        QCOMPARE(table(reader)->rowCount(), 3);
        // New drops the name that Save has just asked for, so the next Save would not fall back on
        // that file.
        QCOMPARE(label->text(), QString("File: Untitled"));

        // Opened and unchanged: New clears at once.
        teach::acceptFileDialog(path);
        page.OnBtnOpen();
        QCOMPARE(table(page)->rowCount(), 3);
        QCOMPARE(label->text(), "File: " + QDir::toNativeSeparators(path));
        {
            teach::BoxCloser none;
            page.OnBtnNew();
            QCOMPARE(none.texts(), QStringList());
            QCOMPARE(table(page)->rowCount(), 0);
        }

        // Changed after opening: Discard clears and writes nothing.
        teach::acceptFileDialog(path);
        page.OnBtnOpen();
        // Row 0 holds Off, so On is a real change; choosing the same text again would send no
        // signal. This covers edits made in a cell widget, where fill above covered changes made
        // by the program.
        qobject_cast<QComboBox*>(table(page)->cellWidget(0, 9))->setCurrentText("On");
        const QByteArray before = readFile(path);
        answer(QMessageBox::Discard);
        page.OnBtnNew();
        QCOMPARE(question, kQuestion);
        QCOMPARE(table(page)->rowCount(), 0);
        QCOMPARE(readFile(path), before);
    }

    // Each row types one text into one column of the first fixture row. Joints stop at -1800 from
    // below and speeds at 10000 from above. For letters the cell ends at 100.00, which is also the
    // pause the row started with.
    void cellsAreLimited_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("joint") << 2 << "12" << "12.00";
        QTest::newRow("joint below") << 0 << "-2000" << "-1800.00";
        QTest::newRow("speed above") << 6 << "20000" << "10000.00";
        QTest::newRow("letters") << 7 << "abc" << "100.00";
    }
    void cellsAreLimited()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        WndTeach page;
        fill(page, {fixturePoints()[0]});
        // The text is read back with no event loop in between, so the limit has to be applied
        // while setText runs.
        table(page)->item(0, column)->setText(typed);
        QTEST(table(page)->item(0, column)->text(), "shown");
    }

    // Byte for byte what the table writes, GBK note included.
    void goldenFile()
    {
        WndTeach page;
        fill(page, fixturePoints());
        const QString path = m_dir.filePath("golden.kvd");
        QVERIFY(page.SaveFile(path));
        // Numbers have two decimals and the accessory values are joined with a bar, so {"", "100",
        // "2000"} becomes |100|2000 and three empty values become two bars. An empty note still
        // leaves its comma at the end of the line.
        const QByteArray expected =
            "machine:Pelkorn,version:1.0\n"
            "0.00,10.00,20.00,30.00,40.00,50.00,2000.00,100.00,Gripper,Off,Slider,|100|2000,0,\xBC\xD0\xC8\xA1\n"
            "150.00,160.00,170.00,180.00,190.00,200.00,800.00,3000.00,SuctionCup,On,Conveyor,Absolute|20|500,1,\n"
            "-1800.00,-1790.00,-1780.00,-1770.00,-1760.00,-1750.00,10000.00,10000.00,None,,None,||,-1,end\n";
        QCOMPARE(readFile(path), expected);
    }

    void saveAndLoadGiveTheSameRows()
    {
        WndTeach page;
        fill(page, fixturePoints());
        const QList<ST_PointInfo> before = rows(page);
        const QString path = m_dir.filePath("round.kvd");
        QVERIFY(page.SaveFile(path));
        WndTeach other;
        QVERIFY(other.LoadFile(path));
        const QList<ST_PointInfo> after = rows(other);
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            compare(after[i], before[i]);
        // Loading makes the last row current, here index 2 of three.
        QCOMPARE(table(other)->currentRow(), 2);
    }

    // A long file gets cell widgets for its first rows, the current one and the rows scrolled
    // into view; every other row keeps its values in its items, saves them unchanged, and
    // gets its widgets, editing the items, once it is current. Scrolling through the whole
    // file leaves a bounded number of rows with widgets and every value as it was.
    void longFileRowsGetWidgetsWhenNeeded()
    {
        // The lines stand exactly as SaveFile writes them, which is what allows the saved file to
        // be compared with the loaded one as a whole.
        const QByteArray lines[3] = {
            "0.00,10.00,20.00,30.00,40.00,50.00,2000.00,100.00,Gripper,Off,Slider,|100|2000,0,\xBC\xD0\xC8\xA1\n",
            "150.00,160.00,170.00,180.00,190.00,200.00,800.00,3000.00,SuctionCup,On,Conveyor,Absolute|20|500,1,\n",
            "-1800.00,-1790.00,-1780.00,-1770.00,-1760.00,-1750.00,10000.00,10000.00,None,,None,||,-1,end\n"};
        QByteArray file = "machine:Pelkorn,version:1.0\n";
        for (int i = 0; i < 1500; ++i)
            file += lines[i % 3];
        const QString path = tempFile(file);
        WndTeach page;
        QVERIFY(page.LoadFile(path));
        QTableWidgetEx* t = table(page);
        QCOMPARE(t->rowCount(), 1500);
        QVERIFY(qobject_cast<QComboBoxEx*>(t->cellWidget(0, 8)));
        QVERIFY(qobject_cast<QComboBoxEx*>(t->cellWidget(1499, 10)));
        // Row 301 is neither among the first rows nor the current one, which is 1499 after
        // loading. As 301 % 3 is 1, it comes from the second line and has to read SuctionCup, On
        // and Conveyor.
        QVERIFY(!t->cellWidget(301, 8));
        QCOMPARE(t->item(301, 8)->text(), QString("SuctionCup"));
        QCOMPARE(t->item(301, 9)->text(), QString("On"));
        QCOMPARE(t->item(301, 10)->text(), QString("Conveyor"));
        const QString saved = m_dir.filePath("long.kvd");
        QVERIFY(page.SaveFile(saved));
        QCOMPARE(readFile(saved), file);

        // Selecting the row makes it current, which gives it its widgets from the item texts.
        t->selectRow(301);
        QCOMPARE(qobject_cast<QComboBoxEx*>(t->cellWidget(301, 8))->currentText(), QString("SuctionCup"));
        QCOMPARE(qobject_cast<QComboBox*>(t->cellWidget(301, 9))->currentText(), QString("On"));
        QWidget* values = t->cellWidget(301, 11);
        QVERIFY(values);
        values->findChild<QComboBox*>("comboBoxType")->setCurrentText("Relative");
        values->findChild<QLineEdit*>("lineEditValue")->setText("55");
        qobject_cast<QComboBox*>(t->cellWidget(301, 9))->setCurrentText("Off");
        QVERIFY(page.SaveFile(saved));
        // The header takes index 0 of the split file, so row 301 stands at 302.
        QCOMPARE(readFile(saved).split('\n').value(302),
                 QByteArray("150.00,160.00,170.00,180.00,190.00,200.00,800.00,3000.00,SuctionCup,Off,Conveyor,"
                            "Relative|55|500,1,"));

        // Rows are given widgets as they scroll into view, so the page needs a real size and has
        // to be on screen.
        page.resize(1200, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        t->scrollToItem(t->item(450, 0), QAbstractItemView::PositionAtTop);
        // The widgets may come after the scroll call returns, so the check retries. Row 451 is
        // tested in column 11 because 451 % 3 is 1, a Conveyor row, and such a row has a value
        // widget there.
        QTRY_VERIFY(t->cellWidget(450, 8) && t->cellWidget(451, 11));
        QVERIFY(!t->cellWidget(200, 8));

        // The file with the edited row is the reference for the save after the scrolling.
        const QByteArray edited = readFile(saved);
        for (int top = 0; top < 1500; top += 10) {
            t->scrollToItem(t->item(top, 0), QAbstractItemView::PositionAtTop);
            QTRY_VERIFY(t->cellWidget(top, 10));
        }
        int withWidgets = 0;
        // Column 10 serves as the mark of a row with widgets, since even a row whose accessory is
        // None has its box there.
        for (int row = 0; row < 1500; ++row)
            withWidgets += t->cellWidget(row, 10) ? 1 : 0;
        QVERIFY2(withWidgets <= 1100, qPrintable(QString::number(withWidgets)));
        // Both rows have had widgets by now. Row 301 was made current above and may keep them, in
        // which case row 0 must have given its own up.
        QVERIFY(!t->cellWidget(301, 10) || !t->cellWidget(0, 10));
        QVERIFY(page.SaveFile(saved));
        // Equal bytes show that rows which lost their widgets kept their values, the edit of row
        // 301 among them.
        QCOMPARE(readFile(saved), edited);
        t->selectRow(301);
        QCOMPARE(t->cellWidget(301, 11)->findChild<QLineEdit*>("lineEditValue")->text(), QString("55"));
    }

    void fieldCounts()
    {
        WndTeach page;
        // The lines have 11, 12, 13 and 14 fields and no header. Fields missing at the end take
        // defaults: the first line has no mode, so it becomes -1, and its unknown accessory x
        // becomes None.
        QVERIFY(page.LoadFile(tempFile("1,2,3,4,5,6,700,800,Gripper,On,x\n"
                                       "1,2,3,4,5,6,700,800,Gripper,On,Slider,|5|6\n"
                                       "1,2,3,4,5,6,700,800,None,,None,||,1\n"
                                       "1,2,3,4,5,6,700,800,Laser,On,None,||,1,n\n")));
        const QList<ST_PointInfo> r = rows(page);
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].accessory, QString("None"));
        QVERIFY(!table(page)->cellWidget(0, 11));
        QCOMPARE(r[0].mode, -1);
        QCOMPARE(r[0].triggerValue, QString("On"));
        // The empty part before the first bar counts as a value, so |5|6 gives three values and
        // not two.
        QCOMPARE(r[1].accessoryValues, (QStringList{"", "5", "6"}));
        QCOMPARE(r[2].mode, 1);
        QCOMPARE(r[3].note, QString("n"));
        QCOMPARE(r[3].trigger, QString("None")); // not a trigger of this machine
    }

    // A file saved under the Chinese interface, loaded under the English one.
    void chineseFileUnderEnglish()
    {
        WndTeach page;
        // The words are written as byte escapes so that the encoding of the source file has no say
        // in them. A hex escape swallows hex digits that follow it, so each word has to end before
        // a character such as a comma or a bar.
        QVERIFY(page.LoadFile(tempFile(
            "machine:Pelkorn,version:1.0\n"
            "1,2,3,4,5,6,700,800,\xB4\xA5\xCA\xD6,\xBF\xAA,\xBB\xAC\xB9\xEC,|100|2000,0,\n"
            "1,2,3,4,5,6,700,800,\xCE\xFC\xC5\xCC,\xB9\xD8,\xB4\xAB\xCB\xCD\xB4\xF8,\xBE\xF8\xB6\xD4\xCE\xBB\xD6\xC3|5|6,1,\n")));
        const QList<ST_PointInfo> r = rows(page);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].trigger, QString("Gripper"));
        QCOMPARE(r[0].triggerValue, QString("On"));
        QCOMPARE(r[0].accessory, QString("Slider"));
        QCOMPARE(r[1].trigger, QString("SuctionCup"));
        QCOMPARE(r[1].triggerValue, QString("Off"));
        QCOMPARE(r[1].accessory, QString("Conveyor"));
        QCOMPARE(r[1].accessoryValues[0], QString("Absolute"));
    }

    // Under the Chinese interface the gripper is 夹具 in the page's lists, as on the jog
    // panel; files keep 触手, and both a Chinese and an English file read as 夹具.
    void chineseGripperWord()
    {
        QTranslator zh;
        QVERIFY(zh.load(":res/translator/tool_zh_cn.qm"));
        QCoreApplication::installTranslator(&zh);
        g_Config.m_language = QStringLiteral("Chinese");
        // The machine is loaded again after each language switch and before the next page is
        // built, so that its words and the page's match the language.
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        const QString shown = QString::fromUtf8("夹具");
        // Results are gathered here and compared after the language is back to English. A QCOMPARE
        // that failed earlier would return at once and leave the Chinese interface to the tests
        // that follow.
        QStringList trigger;
        QString cell, cellEnglish, value;
        QByteArray saved;
        {
            // The block ends the page before the translator is removed and the machine is loaded
            // again.
            WndTeach page;
            auto* box = page.findChild<QComboBox*>("ctlTrigger");
            for (int i = 0; i < box->count(); ++i)
                trigger << box->itemText(i);
            if (page.LoadFile(tempFile("machine:Pelkorn,version:1.0\n"
                                       "1,2,3,4,5,6,700,800,\xB4\xA5\xCA\xD6,\xBF\xAA,\xCE\xDE,||,0,\n"
                                       "1,2,3,4,5,6,700,800,Gripper,On,None,||,0,\n"))) {
                cell = qobject_cast<QComboBoxEx*>(table(page)->cellWidget(0, 8))->currentText();
                cellEnglish = qobject_cast<QComboBoxEx*>(table(page)->cellWidget(1, 8))->currentText();
                if (auto* v = qobject_cast<QComboBox*>(table(page)->cellWidget(0, 9)))
                    value = v->currentText();
                const QString path = m_dir.filePath("chinese.kvd");
                if (page.SaveFile(path))
                    saved = readFile(path);
            }
        }
        QCoreApplication::removeTranslator(&zh);
        g_Config.m_language = QStringLiteral("English");
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        // The gripper is last in this list but second in the English one that form checks, so its
        // position is no way to find it.
        QCOMPARE(trigger, (QStringList{QString::fromUtf8("无"), QString::fromUtf8("吸盘"), shown}));
        QCOMPARE(cell, shown);
        QCOMPARE(cellEnglish, shown);
        QCOMPARE(value, QString::fromUtf8("开"));
        // The second row was read with English words and is written with the same bytes as the
        // first: the file's words follow the interface language, not the file they came from.
        QCOMPARE(saved, QByteArray("machine:Pelkorn,version:1.0\n"
                                   "1.00,2.00,3.00,4.00,5.00,6.00,700.00,800.00,\xB4\xA5\xCA\xD6,\xBF\xAA,\xCE\xDE,||,0,\n"
                                   "1.00,2.00,3.00,4.00,5.00,6.00,700.00,800.00,\xB4\xA5\xCA\xD6,\xBF\xAA,\xCE\xDE,||,0,\n"));
    }

    // An empty message means that no box may open. Version 2.0 loads without one, and a file whose
    // first line is x,y is refused without one.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        QTest::newRow("version 2.0") << QByteArray("machine:Pelkorn,version:2.0") << true << "";
        QTest::newRow("version 0.9") << QByteArray("machine:Pelkorn,version:0.9") << false << "version is not compatible";
        QTest::newRow("other machine") << QByteArray("machine:Other,version:1.0") << false << "device is not compatible";
        QTest::newRow("no header") << QByteArray("x,y") << false << "";
    }
    // A file that fails its check, wherever its header stands, leaves the table as it was.
    void headers()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, loaded);
        const QByteArray row = "1,2,3,4,5,6,700,800,None,,None,||,0,\n";
        // Each header is tried before the rows and between them. Both layouts hold two data rows,
        // so a file that loads gives 2 either way.
        for (const QByteArray& bytes : {header + "\n" + row + row, row + header + "\n" + row}) {
            WndTeach page;
            fill(page, fixturePoints());
            const QString kept = tempFile("");
            // Saving the rows and opening them again gives the page a current file, which the
            // refused load below must not replace.
            QVERIFY(page.SaveFile(kept));
            teach::acceptFileDialog(kept);
            page.OnBtnOpen();
            teach::BoxCloser boxes;
            const QString path = tempFile(bytes);
            teach::acceptFileDialog(path);
            page.OnBtnOpen();
            QFETCH(QString, message);
            QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
            if (loaded) {
                QCOMPARE(table(page)->rowCount(), 2);
                // The fixture's first row has a note, so an empty one shows that the rows were
                // replaced and not added to.
                QCOMPARE(rows(page)[0].note, QString());
            } else {
                QCOMPARE(table(page)->rowCount(), fixturePoints().size());
                compare(rows(page)[0], fixturePoints()[0]);
                // Save still writes the file the table came from.
                QVERIFY(QFile::remove(kept));
                page.OnBtnSave();
                QVERIFY(QFile::exists(kept));
            }
        }
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        const QByteArray row = "1,2,3,4,5,6,700,800,None,,None,||,0,";
        QByteArray binary;
        // 7919 is odd, so the low byte runs through all 256 values in every 256 steps, 16 times in
        // total. Commas and line breaks are among them, so the loader meets broken lines and not
        // just one long one.
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) & 0xff));
        QTest::newRow("binary") << binary << 0;
        // The length of 9 is given because the literal starts with a NUL, where a plain string
        // constructor would stop: one NUL, seven commas and the line break.
        QTest::newRow("nul bytes") << QByteArray(row + QByteArray("\0,,,,,,,\n", 9) + row + "\n") << 2;
        QTest::newRow("crlf") << QByteArray("machine:Pelkorn,version:1.0\r\n" + row + "\r\n" + row + "\r\n") << 2;
        QTest::newRow("utf-8 words") << QByteArray(row + QString::fromUtf8("注释").toUtf8() + "\n") << 1;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        WndTeach page;
        // Loading succeeds even when no line gives a row; the binary and the empty file both end
        // with an empty table.
        QVERIFY(page.LoadFile(tempFile(bytes)));
        QTEST(table(page)->rowCount(), "rows");
    }

    void hugeLineIsSkipped()
    {
        const QString path = m_dir.filePath("huge.kvd");
        {
            // The block closes the file, which writes out what is buffered before the page reads
            // it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1,2,3,4,5,6,700,800,None,,None,||,0,first\n");
            // Ten chunks of 1,048,576 commas make one line of 10,485,760 bytes between two good
            // rows.
            const QByteArray chunk(1 << 20, ',');
            for (int i = 0; i < 10; ++i) // over the line limit, under the file limit
                f.write(chunk);
            // The last line has no line break at its end and still has to be read.
            f.write("\n1,2,3,4,5,6,700,800,None,,None,||,0,last");
        }
        WndTeach page;
        QVERIFY(page.LoadFile(path));
        QCOMPARE(table(page)->rowCount(), 2);
        QCOMPARE(table(page)->item(1, 12)->text(), QString("last"));
    }

    // A file over the size limit is refused before it is read; the table stays as it was.
    void tooLargeFileIsRefused()
    {
        const QString path = m_dir.filePath("sparse.kvd");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("machine:Pelkorn,version:1.0\n");
            // resize sets the length without writing data, so the file is one byte over the limit
            // without the test having to fill it.
            QVERIFY(f.resize(pointfile::kMaxFileBytes + 1));
        }
        WndTeach page;
        // A row is loaded first, so that there is a table the refused file could have disturbed.
        QVERIFY(page.LoadFile(tempFile("1,2,3,4,5,6,700,800,None,,None,||,0,\n")));
        teach::BoxCloser boxes;
        QVERIFY(!page.LoadFile(path));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QString("has %1 bytes").arg(pointfile::kMaxFileBytes + 1)),
                 qPrintable(boxes.texts().first()));
        QCOMPARE(table(page)->rowCount(), 1);
    }

    // Save reports a failure naming the file; the old file stays as it was.
    void saveFailureIsReported()
    {
        WndTeach page;
        fill(page, fixturePoints());
        // The folder does not exist, so the file cannot be created. No closer is running yet, so
        // SaveFile has to report this by its result; the box checked below comes from OnBtnSave.
        QVERIFY(!page.SaveFile(m_dir.filePath("missing/x.kvd")));

        const QString path = m_dir.filePath("opened.kvd");
        QVERIFY(page.SaveFile(path));
        teach::acceptFileDialog(path);
        page.OnBtnOpen(); // the page now saves to path
        QFile::remove(path);
        // A directory now has the file's name, which makes the save fail even for a user whom file
        // permissions do not stop.
        QVERIFY(QDir(m_dir.path()).mkdir("opened.kvd"));
        teach::BoxCloser boxes;
        page.OnBtnSave();
        QCOMPARE(boxes.texts(), QStringList{"The file " + path + " could not be saved."});
    }

    // A full disk: the save fails and the old table is still there.
    void fullDiskKeepsTheOldFile()
    {
        const QString mount = m_dir.filePath("small");
        SmallTmpfs fs(mount, "16k");
        if (!fs.mounted())
            QSKIP("no tmpfs mount here");
        const QString path = mount + "/p.kvd";
        WndTeach page;
        fill(page, fixturePoints());
        QVERIFY(page.SaveFile(path));
        const QByteArray old = readFile(path);
        // 900 more rows make 903. At over 60 bytes a row the file would need more than 54,000
        // bytes, while the mount holds 16,384.
        for (int i = 0; i < 300; ++i)
            fill(page, fixturePoints());
        const bool saved = page.SaveFile(path);
        const QByteArray after = readFile(path);
        QVERIFY(!saved);
        QCOMPARE(after, old);
    }

    void pauseEditor_data()
    {
        // The texts are typed key by key over the selected 2000. For 30000 the edit passes 3, 30,
        // 300 and 3000, and the last digit brings it to the upper limit of 20000. Keys that are
        // refused leave the selection, so letters and a lone minus end with 2000, and a third
        // decimal is dropped without rounding.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above") << "30000" << "20000";
        QTest::newRow("in range") << "150.25" << "150.25";
        QTest::newRow("letters") << "ab" << "2000";
        QTest::newRow("minus") << "-" << "2000";
        QTest::newRow("three decimals") << "1.255" << "1.25";
    }
    void pauseEditor()
    {
        QFETCH(QString, typed);
        WndTeach page;
        auto* edit = page.findChild<QLineEdit*>("edtPause");
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTEST(edit->text(), "shown");
    }
    void pauseEditorEmptyIsZero()
    {
        // validate takes its text by reference and mends it: an empty text and one below the range
        // both turn into 0 and count as acceptable.
        QDoubleValidatorEx v(0, 20000, 2);
        QString text;
        int pos = 0;
        QCOMPARE(v.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QString("0"));
        text = "-5";
        QCOMPARE(v.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QString("0"));
    }

    void triggerChangeKeepsItsKey()
    {
        WndTeach page;
        fill(page, {fixturePoints()[0]}); // Gripper, Off
        auto* trigger = qobject_cast<QComboBoxEx*>(table(page)->cellWidget(0, 8));
        trigger->setCurrentText("SuctionCup");
        auto* value = qobject_cast<QComboBox*>(table(page)->cellWidget(0, 9));
        QVERIFY(value);
        // Both triggers have the key Off, so the value survives the change from one to the other.
        QCOMPARE(value->currentText(), QString("Off"));
        trigger->setCurrentText("None");
        // The value box goes away with a delay, so the check retries; the item left in the cell
        // must then refuse editing.
        QTRY_VERIFY(!table(page)->cellWidget(0, 9));
        QVERIFY(!(table(page)->item(0, 9)->flags() & Qt::ItemIsEditable));
        trigger->setCurrentText("Gripper");
        // The box has to be looked up again, as the earlier one is gone. The passage through None
        // has also lost the key, so the value is On and no longer Off.
        value = qobject_cast<QComboBox*>(table(page)->cellWidget(0, 9));
        QCOMPARE(value->currentText(), QString("On"));
    }

    void accessoryChange()
    {
        WndTeach page;
        fill(page, {fixturePoints()[0]}); // Slider 100 at 2000
        auto* accessory = qobject_cast<QComboBoxEx*>(table(page)->cellWidget(0, 10));
        accessory->setCurrentText("None");
        QTRY_VERIFY(!table(page)->cellWidget(0, 11));
        accessory->setCurrentText("Slider");
        QWidget* values = table(page)->cellWidget(0, 11);
        QVERIFY(values);
        // The old value of 100 does not come back after None. There is no type box either, since
        // that belongs to a Conveyor row.
        QCOMPARE(values->findChild<QLineEdit*>("lineEditValue")->text(), QString());
        QVERIFY(!values->findChild<QComboBox*>("comboBoxType"));
    }

    void moves()
    {
        WndTeach page;
        fill(page, fixturePoints());
        table(page)->selectRow(0);
        // Up on the first row and, below, Down on the last one have nowhere to go and must leave
        // the order as it is.
        page.OnBtnUp();
        QCOMPARE(rows(page)[0].note, QString::fromUtf8("夹取"));
        table(page)->selectRow(2);
        page.OnBtnDown();
        QCOMPARE(rows(page)[2].note, QString("end"));
        table(page)->selectRow(1);
        page.OnBtnDown();
        // The selection follows the moved row, so a further Down or Del acts on the same point.
        QCOMPARE(table(page)->currentRow(), 2);
        const QList<ST_PointInfo> r = rows(page);
        compare(r[1], fixturePoints()[2]);
        compare(r[2], fixturePoints()[1]);
        page.OnBtnDel();
        QCOMPARE(table(page)->rowCount(), 2);
    }

    // Update writes the panel's six values and speed, limited, and keeps the row's mode.
    void updateKeepsTheMode()
    {
        WndTeach page;
        XmlPanel panel;
        page.AddXmlControl(&panel);
        fill(page, {fixturePoints()[1]}); // cartesian
        table(page)->selectRow(0);
        page.funR2L();
        ST_PointInfo p;
        page.GetJointPanel(0, p);
        QCOMPARE(p.mode, 1);
        // The expected text is worked out from the panel's own value with the limit and format the
        // cells use, so the test holds whatever the panel starts with.
        QCOMPARE(table(page)->item(0, 0)->text(), pointfile::cellText(pointfile::limitCell(0, panel.GetTextByParamName("px").toFloat())));
        QCOMPARE(table(page)->item(0, 6)->text(), pointfile::cellText(pointfile::limitCell(6, panel.GetTextByParamName("speed").toFloat())));
        // The row keeps its pause of 3000, although the page's pause edit starts at 2000.
        QCOMPARE(p.pause, 3000.0f);
    }

    // The value editor of a trigger that is no list: starts at 0, takes 4 decimals, no group
    // separator (a "," would break the row in the file).
    void valueEditorOfAnotherTrigger()
    {
        // This is the suite's copy in its application folder. The original bytes are kept, written
        // back and loaded again at the end, so later tests see a machine without Laser.
        QByteArray base = readFile(resFile("Pelkorn/Base.xml"));
        const QByteArray original = base;
        base.replace("</trigger>", "<t name=\"Laser\"><key name=\"Power\" value=\"1\" gcode=\"M4\"/></t></trigger>");
        QVERIFY(writeFile(resFile("Pelkorn/Base.xml"), base));
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        {
            WndTeach page;
            page.findChild<QComboBox*>("ctlTrigger")->setCurrentText("Laser");
            QList<QLineEdit*> edits = page.findChildren<QLineEdit*>();
            QLineEdit* value = nullptr;
            // The editor has no object name, so it is told from the named edits by that and by its
            // parent group box.
            for (QLineEdit* e : edits)
                if (e->objectName().isEmpty() && e->parent() == page.findChild<QWidget*>("groupBox_2"))
                    value = e;
            QVERIFY(value);
            QCOMPARE(value->text(), QString("0"));
            value->selectAll();
            QTest::keyClicks(value, "1,000.12345");
            // The comma is refused and the other keys go on, which gives 1000.1234; the fifth
            // decimal is refused too, not rounded in.
            QCOMPARE(value->text(), QString("1000.1234"));
        }
        QVERIFY(writeFile(resFile("Pelkorn/Base.xml"), original));
        g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
    }

    // Notes and trigger values refuse what the file cannot hold.
    void textCellsRefuseSeparators()
    {
        WndTeach page;
        fill(page, {makePoint(0, 100, 100, "None", "", "None", {}, 0, "")});
        // The cell editor is found as the focus widget, so the page has to be on screen.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableWidgetEx* t = table(page);
        t->editItem(t->item(0, 12));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "a,b");
        QCOMPARE(editor->text(), QString("ab"));
        // Typed keys are refused one at a time, but inserted text is refused as a whole: the x
        // goes with the character that GBK lacks, and the c below goes with its comma.
        editor->insert(QString::fromUtf8("x\U0001F600"));
        editor->insert(QString(",c"));
        QCOMPARE(editor->text(), QString("ab"));
    }
};

// Supplies a main with a QApplication, which the widgets and the polling timers of the fixture
// need.
QTEST_MAIN(TeachPageTest)
#include "tst_teach_page.moc"
