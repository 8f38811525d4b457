// The settings dialog over a real pty with the simulator: the settings it stores, the
// end-effector lines, calibration, the reset sender and the language restart request.
#include "panelfixture.h"
#include "settingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using namespace panelfixture;
using namespace testsupport;

namespace {

// Answers the next boxes in turn, one button each.
void answerBoxes(QList<QMessageBox::StandardButton> buttons, QStringList* texts)
{
    // An empty list ends the chain. A box that opens later than the last answer gets no click from
    // here.
    if (buttons.isEmpty())
        return;
    const QMessageBox::StandardButton which = buttons.takeFirst();
    // The handler must be set before the box opens, because a modal box blocks its caller. The
    // remaining buttons are captured by value, as this call has returned by the time the box
    // appears.
    onNextModal([which, buttons, texts](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A modal widget of another kind ends the chain: no text is noted and the remaining
        // buttons are not used.
        if (!box)
            return;
        if (texts)
            *texts << box->text();
        box->button(which)->click();
        // The next handler is set after this click but before the box's caller goes on, since a
        // modal loop returns only when the handler running in it has returned.
        answerBoxes(buttons, texts);
    });
}

template <typename T>
T* child(QWidget& dialog, const char* name)
{
    // A wrong name or type stops the whole program through qFatal, so callers use the result
    // without a null check. findChild searches the nested widgets too.
    T* w = dialog.findChild<T*>(name);
    if (!w)
        qFatal("no %s", name);
    return w;
}

} // namespace

// Drives a SettingsDialog against a simulator started afresh for each test. A test takes mark()
// before it acts and then compares since(mark) with the lines it expects. Lines reach the
// simulator some time after the dialog writes them, so most of these comparisons wait with
// QTRY_COMPARE.
class tst_panels_settings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirmUntouched();
    void confirmChangedPortAndBaud();
    void badNumbersKeepStoredValues();
    void calibration();
    void resetLines_data();
    void resetLines();
    void resetSendsFileInOrder();
    void resetRefused();
    void resetStopsAtFailedLine();
    void closedWhileSending();
    void languageChangeRequestsRestart();
    void languageNoKeepsSelection();
    void windowFontKeptUnlessPicked();

private:
    QStringList since(int from) { return m_sim->receivedSince(from); }
    // The number of lines received so far, used as the start index for since(). Taken after
    // set-up, it keeps earlier traffic out of the comparison.
    int mark() { return (*m_sim)->received().size(); }

    std::unique_ptr<Sim> m_sim;
};

void tst_panels_settings::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions.
    QVERIFY(loadShippedRes());
}

void tst_panels_settings::init()
{
    // Tests change the global configuration, for example language, port and font, so it is loaded
    // again before each one.
    QVERIFY(g_Config.load());
    // resetRefused sets the arm moving. Setting it idle here keeps a failure in that test from
    // blocking the resets in the next ones.
    arm()->m_state = ArmIdle;
    m_sim = std::make_unique<Sim>();
    QVERIFY(m_sim->start());
    // The known start value that confirmUntouched and badNumbersKeepStoredValues compare with.
    g_Config.m_baudrate = 115200;
}

void tst_panels_settings::cleanup()
{
    // Qt Test calls cleanup after a failed test as well, so no simulator lives on into the next
    // init.
    m_sim.reset();
}

void tst_panels_settings::confirmUntouched()
{
    SettingsDialog dialog;
    QCOMPARE(child<QLineEdit>(dialog, "rateEdit")->text(), QString("115200"));
    QCOMPARE(child<QLineEdit>(dialog, "draw_speed")->text(), QString("0.0500"));
    // The dialog is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo asks whether the bar would appear if the dialog did.
    QVERIFY(!child<QProgressBar>(dialog, "progressBar")->isVisibleTo(&dialog));
    QSignalSpy changed(&dialog, &SettingsDialog::onComSettingsChange);
    const int from = mark();
    QElapsedTimer clock;
    clock.start();
    // click() runs the connected slots before it returns, so the clock also covers the pause made
    // while the end-effector lines are sent.
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(clock.elapsed() >= SettingsDialog::kEffectorPauseMs);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(changed.count(), 0);
    // The selected indexes become the values of the two lines, tool first and rail second. Both
    // boxes stand at 0 here; in the next test 3 and 1 give "$50=3" and "$45=1".
    QTRY_COMPARE(since(from), (QStringList{"$50=0", "$45=0"}));
    QCOMPARE(g_Config.m_language, QString("English"));
}

void tst_panels_settings::confirmChangedPortAndBaud()
{
    // A copy, because confirming writes g_Config.m_serialPort again.
    const QString port = g_Config.m_serialPort;
    {
        SettingsDialog dialog;
        QSignalSpy changed(&dialog, &SettingsDialog::onComSettingsChange);
        // The blanks must be trimmed before the port is stored, so the port ends up unchanged and
        // the new baud rate alone causes the single change signal.
        child<QLineEdit>(dialog, "portEdit")->setText("  " + port + "  ");
        child<QLineEdit>(dialog, "rateEdit")->setText("57600");
        child<QLineEdit>(dialog, "draw_speed")->setText("0.25");
        child<QComboBox>(dialog, "comboBoxTool")->setCurrentIndex(3);
        child<QComboBox>(dialog, "comboBoxRail")->setCurrentIndex(1);
        const int from = mark();
        dialog.OnConfirmSettings();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(g_Config.m_serialPort, port);
        QCOMPARE(g_Config.m_baudrate, 57600);
        QCOMPARE(g_Config.m_drawSpeed, 0.25f);
        QTRY_COMPARE(since(from), (QStringList{"$50=3", "$45=1"}));
    }
    // The boxes start at 0 again.
    SettingsDialog again;
    // The tool sent above is not remembered for the next dialog: index 3 was confirmed, yet a new
    // dialog offers 0.
    QCOMPARE(child<QComboBox>(again, "comboBoxTool")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(again, "comboBoxTool")->count(), 5);
    QCOMPARE(child<QComboBox>(again, "comboBoxRail")->count(), 2);
}

void tst_panels_settings::badNumbersKeepStoredValues()
{
    SettingsDialog dialog;
    QSignalSpy changed(&dialog, &SettingsDialog::onComSettingsChange);
    // setText bypasses the validator, which is how these texts get into the fields at all.
    child<QLineEdit>(dialog, "rateEdit")->setText("fast");
    child<QLineEdit>(dialog, "draw_speed")->setText("");
    QStringList texts;
    // Two fields are bad but a single answer is enough: one box covers both, and both stored
    // numbers stay.
    answerBoxes({QMessageBox::Ok}, &texts);
    dialog.OnConfirmSettings();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().contains("not a valid number"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(g_Config.m_baudrate, 115200);
    QCOMPARE(g_Config.m_drawSpeed, 0.05f);
    // The validators let no such text be typed.
    QLineEdit* rate = child<QLineEdit>(dialog, "rateEdit");
    rate->clear();
    // Key clicks do pass the validator. Of "12a.5" the letter and the point are refused, which
    // leaves "125".
    QTest::keyClicks(rate, "12a.5");
    QCOMPARE(rate->text(), QString("125"));
}

void tst_panels_settings::calibration()
{
    SettingsDialog dialog;
    const int from = mark();
    // Answering No must send nothing. The exact list at the end would show an extra start line
    // from this first click.
    answerBoxes({QMessageBox::No}, nullptr);
    child<QPushButton>(dialog, "btn_cali_start")->click();
    answerBoxes({QMessageBox::Yes}, nullptr);
    child<QPushButton>(dialog, "btn_cali_start")->click();
    // Stopping asks no question, so no answer is queued for it.
    child<QPushButton>(dialog, "btn_cali_stop")->click();
    QTRY_COMPARE(since(from), (QStringList{g_Config.m_gcodeCalibrationStart, g_Config.m_gcodeCalibrationFinish}));
}

void tst_panels_settings::resetLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{};
    // Each line is trimmed and the blank one in the middle is kept as an empty entry, but the line
    // end at the close of the file adds none: three entries.
    QTest::newRow("crlf and blanks") << QByteArray("$1=2\r\n\r\n  $3=4 \r\n") << QStringList{"$1=2", "", "$3=4"};
    QTest::newRow("no last line end") << QByteArray("$1=2\n$3=4") << QStringList{"$1=2", "$3=4"};
    // The length 15 is given because the constructor would otherwise stop at the NUL. Text from
    // the NUL to the line end is dropped, and the next line is still read.
    QTest::newRow("nul") << QByteArray("$1=2\0junk\n$3=4\n", 15) << QStringList{"$1=2", "$3=4"};
    // The byte 0xe9 is not valid UTF-8 on its own; it has to come out as the one Latin-1
    // character.
    QTest::newRow("latin-1") << QByteArray("$9=\xe9\n") << QStringList{QString::fromLatin1("$9=\xe9")};
}

void tst_panels_settings::resetLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    QCOMPARE(SettingsDialog::ReadResetLines(content), lines);
}

void tst_panels_settings::resetSendsFileInOrder()
{
    QStringList expected = SettingsDialog::ReadResetLines(readFile(arm()->GetConfig_ResetFile()));
    // Guards against a missing or nearly empty file, with which the comparison of sent lines would
    // prove little.
    QVERIFY(expected.size() >= 5);
    SettingsDialog dialog;
    // The visibility checks below use isVisible(), which needs the dialog on screen.
    dialog.show();
    auto* bar = child<QProgressBar>(dialog, "progressBar");
    int maxSeen = -1;
    bool boxHidden = false;
    // Samples the dialog while lines go out. The timer can fire only because the sending leaves
    // room for the event loop. A maxSeen of -1 would mean that the bar was never seen.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (bar->isVisible()) {
            maxSeen = qMax(maxSeen, bar->value());
            boxHidden = !child<QDialogButtonBox>(dialog, "buttonBox")->isVisible();
        }
    });
    watch.start(1);
    QStringList texts;
    const int from = mark();
    answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &texts);
    // Posted instead of called, so that the click runs inside the wait below, whose event loop
    // also serves the boxes and the sampling timer.
    QTimer::singleShot(0, child<QPushButton>(dialog, "btn_reset_all"), &QPushButton::click);
    QTRY_COMPARE(texts, (QStringList{"Reset all settings?", "reset completed!"}));
    QCOMPARE(since(from), expected);
    // The bar counts lines of the file: its maximum is their number, and it stands there when the
    // reset is complete.
    QCOMPARE(bar->maximum(), expected.size());
    QCOMPARE(bar->value(), expected.size());
    QVERIFY(maxSeen > 0);
    QVERIFY(boxHidden);
    QVERIFY(!bar->isVisible());
    QVERIFY(child<QDialogButtonBox>(dialog, "buttonBox")->isVisible());
    QVERIFY(child<QPushButton>(dialog, "btn_reset_all")->isVisible());
}

void tst_panels_settings::resetRefused()
{
    SettingsDialog dialog;
    QStringList texts;
    const int from = mark();
    answerBoxes({QMessageBox::No}, &texts);
    dialog.OnResetAll();
    // The busy check comes after the question, so this case shows two boxes where the refused
    // question showed one.
    arm()->m_state = ArmMoving;
    answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &texts);
    dialog.OnResetAll();
    // The arm must be idle again, or the third call would stop at the busy check and never reach
    // the one for the link.
    arm()->m_state = ArmIdle;
    g_QSerial.Close();
    answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &texts);
    dialog.OnResetAll();
    QCOMPARE(texts, (QStringList{"Reset all settings?", "Reset all settings?", "machine is busy!",
                                 "Reset all settings?", "no machine connected"}));
    // An absence cannot be waited for, so a stray line gets 50 ms to arrive before the list is
    // checked.
    QTest::qWait(50);
    QCOMPARE(since(from), QStringList{});
}

void tst_panels_settings::resetStopsAtFailedLine()
{
    const int total = SettingsDialog::ReadResetLines(readFile(arm()->GetConfig_ResetFile())).size();
    // Arms the simulator to hang up partway, so that the reset loses its link with lines still to
    // send.
    QVERIFY(g_QSerial.sendCommand("#fault closeafter=3"));
    SettingsDialog dialog;
    dialog.show();
    QStringList texts;
    answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &texts);
    QTimer::singleShot(0, &dialog, &SettingsDialog::OnResetAll);
    QTRY_COMPARE(texts.size(), 2);
    QTRY_VERIFY(!(*m_sim)->running()); // the simulator ends a moment after it hung up
    texts.removeFirst();
    // The text between the two checked ends is left open, since the moment of the hang-up is up to
    // the simulator. The total must be that of the file.
    QVERIFY2(texts.first().startsWith("reset failed: ") && texts.first().endsWith(QString(" of %1 lines were sent.").arg(total)),
             qPrintable(texts.first()));
    // A failed reset restores the buttons just as a completed one does, so the dialog can still be
    // used.
    QVERIFY(child<QDialogButtonBox>(dialog, "buttonBox")->isVisible());
    QVERIFY(!child<QProgressBar>(dialog, "progressBar")->isVisible());
}

void tst_panels_settings::closedWhileSending()
{
    SettingsDialog dialog;
    dialog.show();
    const int from = mark();
    answerBoxes({QMessageBox::Yes}, nullptr);
    QTimer::singleShot(0, &dialog, &SettingsDialog::OnResetAll);
    // OnResetAll runs inside this wait. The wait can end in mid-reset only because OnResetAll
    // returns before all the lines are sent.
    QTRY_VERIFY(since(from).size() >= 1);
    dialog.reject();
    // What the dialog had written when it closed; the simulator may still be reading it.
    const QStringList lines = SettingsDialog::ReadResetLines(readFile(arm()->GetConfig_ResetFile()));
    const int ticks = child<QProgressBar>(dialog, "progressBar")->value();
    // The bar advances on blank lines too, but those are not sent. Five ticks over lines with one
    // blank among them mean four lines at the simulator.
    const int sent = int(std::count_if(lines.begin(), lines.begin() + ticks, [](const QString& l) { return !l.isEmpty(); }));
    // If all lines had gone out before the dialog closed, the test would prove nothing about
    // closing early.
    QVERIFY(ticks < lines.size());
    QTRY_COMPARE(since(from).size(), sent);
    // The count was right a moment ago; waiting and comparing again shows that no further line
    // follows the close.
    QTest::qWait(100);
    QCOMPARE(since(from).size(), sent);
}

void tst_panels_settings::languageChangeRequestsRestart()
{
    SettingsDialog dialog;
    QEventLoop loop;
    // The exit code 2020 tells a restart request from the timeout below, which leaves the loop
    // with 1.
    connect(&dialog, &SettingsDialog::resetWindow, &loop, [&loop] { loop.exit(2020); });
    const int from = mark();
    answerBoxes({QMessageBox::Yes}, nullptr);
    // Posted so that the signal comes while the loop runs; an exit() called before exec() has no
    // effect.
    QTimer::singleShot(0, [&dialog] { child<QComboBox>(dialog, "comboBoxLanguage")->setCurrentIndex(1); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    QCOMPARE(loop.exec(), 2020);
    QVERIFY(g_Config.isChinese());
    // The end-effector lines went out, then the link was closed for the fresh copy.
    QVERIFY(!g_QSerial.IsConnected());
    QTRY_COMPARE(since(from), (QStringList{"$50=0", "$45=0"}));
}

void tst_panels_settings::languageNoKeepsSelection()
{
    {
        SettingsDialog dialog;
        QSignalSpy restart(&dialog, &SettingsDialog::resetWindow);
        answerBoxes({QMessageBox::No}, nullptr);
        child<QComboBox>(dialog, "comboBoxLanguage")->setCurrentIndex(1);
        QCOMPARE(restart.count(), 0);
        // No refuses the restart, not the choice: the box stays on the new language, the
        // configuration keeps the old one until OK stores it, and OK asks for no restart either.
        QCOMPARE(child<QComboBox>(dialog, "comboBoxLanguage")->currentIndex(), 1);
        QCOMPARE(g_Config.m_language, QString("English"));
        dialog.OnConfirmSettings();
        QCOMPARE(g_Config.m_language, QString("Chinese"));
        QCOMPARE(restart.count(), 0);
        QVERIFY(g_QSerial.IsConnected());
    }
    // A stored Chinese selects the Chinese item, in either interface language.
    Chinese chinese;
    // The translation must be in place before the dialog is built for its title to come out in
    // Chinese.
    QVERIFY(chinese.install());
    SettingsDialog dialog;
    QCOMPARE(child<QComboBox>(dialog, "comboBoxLanguage")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxLanguage")->currentText(), QString::fromUtf8("中文"));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("设置"));
}

// The font box shows what the platform substitutes for a family it lacks; OK keeps the
// configured family unless the user picked another.
void tst_panels_settings::windowFontKeptUnlessPicked()
{
    const QFont before = QApplication::font();
    g_Config.m_windowFont = "Arial";
    QApplication::setFont(QFont(g_Config.m_windowFont)); // as start-up sets it
    {
        SettingsDialog dialog;
        dialog.OnConfirmSettings();
        // The configured name has to survive even where the box displays a substitute, so OK must
        // not simply store the displayed family.
        QCOMPARE(g_Config.m_windowFont, QString("Arial"));
    }
    {
        SettingsDialog dialog;
        auto* box = child<QFontComboBox>(dialog, "fontComboBox");
        const int other = box->findText("DejaVu Serif");
        // findText gives -1 for a missing entry, so this test needs the DejaVu Serif family
        // installed.
        QVERIFY(other >= 0);
        box->setCurrentIndex(other);
        dialog.OnConfirmSettings();
        QCOMPARE(g_Config.m_windowFont, QString("DejaVu Serif"));
    }
    // The application font is shared by the whole process, so the earlier one is put back.
    QApplication::setFont(before);
}

QTEST_MAIN(tst_panels_settings)
#include "tst_panels_settings.moc"
