// Controller replies: the arm-state machine, status reports, X and Z lines, bad input.
#include "qarm6.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>

namespace {

// A well-formed report; fields 1, 8, 14, 15 and 16 labelled.
QString report(const QString& word, const QString& mode = "M:1")
{
    // Split at the commas this gives 17 fields, numbered 0 to 16: the state word, seven joint
    // values (1 to 7), six cartesian values (8 to 13), E1 and E2 (14, 15) and the mode field (16).
    // Tests that index fields or drop one depend on this order.
    return QString("<%1,J1:10.5,-20,30.25,40,50,60,70,X:200.5,-10,15.75,0.5,-90,180,E1:3,E2:4,%2>").arg(word, mode);
}

// A report with one field replaced; fields numbered from 0 as the controller sends them.
QString reportWith(int field, const QString& text)
{
    // Brackets come off first, so that index 0 is the state word itself. split keeps empty parts,
    // so the index equals the field number even when a field is blank. The field must lie in 0 to
    // 16, and text must hold no comma, which would add a field and turn the report into a
    // mismatch.
    QStringList f = report("Idle").mid(1).chopped(1).split(',');
    f[field] = text;
    return "<" + f.join(',') + ">";
}

// An unreadable number is stored as 0, so 0 can't show whether a member was written. With 99
// everywhere beforehand, 99 afterwards means "left alone" and 0 means "stored as bad". The members
// are written directly; the state and run mode are not touched.
void fillSentinels(QArm6& arm)
{
    for (float& v : arm.m_axisAngle)
        v = 99;
    for (float& v : arm.m_axisCartesian)
        v = 99;
    arm.m_extraInfo[0] = arm.m_extraInfo[1] = 99;
    arm.m_reportedX = arm.m_reportedZ = 99;
}

} // namespace

// Qt Test runs the private slots in turn and feeds a test from the slot of the same name plus
// _data, once per row. Each run builds its own arm, so no state carries over from one row to the
// next.
class ParseTest : public QObject
{
    Q_OBJECT
private slots:
    void stateMachine_data()
    {
        // The enum values are cast to int in the rows because QFETCH needs exactly the type the
        // column was declared with.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("after");
        QTest::newRow("ok releases homing") << "ok" << int(ArmAwaitingOk) << int(ParseNone) << int(ArmMoving);
        QTest::newRow("ok releases a pen step") << "ok" << int(ArmDrawing) << int(ParseNone) << int(ArmIdle);
        QTest::newRow("ok while moving") << "ok" << int(ArmMoving) << int(ParseNone) << int(ArmMoving);
        QTest::newRow("ok at rest") << "ok" << int(ArmIdle) << int(ParseNone) << int(ArmIdle);
        QTest::newRow("OK is no ok") << "OK" << int(ArmAwaitingOk) << int(ParseNone) << int(ArmAwaitingOk);
        // An ok counts when it ends the line, whatever garbage stands before it. The rows below
        // mark the limits: a line that starts as an error doesn't count though it ends in ok, and
        // neither does "okay".
        QTest::newRow("ok behind garbage") << QString(3000, 'A') + "ok" << int(ArmDrawing) << int(ParseNone) << int(ArmIdle);
        // The line doesn't end in '>', so it is no report: the result is ParseNone and the values
        // in it are not announced as a status, yet the ok at its end still releases the wait.
        QTest::newRow("ok glued to a report") << report("Idle") + "ok" << int(ArmAwaitingOk) << int(ParseNone) << int(ArmMoving);
        QTest::newRow("error line ending in ok") << "error: not ok" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        QTest::newRow("ok inside a line") << "okay" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        // Parse doesn't trim. Lines from the serial link still carry their '\r', so a caller has
        // to strip it before passing them on.
        QTest::newRow("untrimmed ok") << "ok\r" << int(ArmAwaitingOk) << int(ParseNone) << int(ArmAwaitingOk);
        // The same report acts differently by state: Idle ends ArmMoving, any of the words tried
        // here ends ArmDrawing, and ArmAwaitingOk is not ended by Idle.
        QTest::newRow("Idle ends a move") << report("Idle") << int(ArmMoving) << int(ParseStatus) << int(ArmIdle);
        QTest::newRow("Run keeps a move") << report("Run") << int(ArmMoving) << int(ParseStatus) << int(ArmMoving);
        QTest::newRow("Run releases a pen step") << report("Run") << int(ArmDrawing) << int(ParseStatus) << int(ArmIdle);
        QTest::newRow("empty word releases a pen step") << report("") << int(ArmDrawing) << int(ParseStatus) << int(ArmIdle);
        QTest::newRow("a report is no ok") << report("Idle") << int(ArmAwaitingOk) << int(ParseStatus) << int(ArmAwaitingOk);
        // the state word goes to the state machine as it stands, so an empty one reads as "ok"
        QTest::newRow("empty state word") << report("") << int(ArmAwaitingOk) << int(ParseStatus) << int(ArmMoving);
        QTest::newRow("idle is case-sensitive") << report("idle") << int(ArmMoving) << int(ParseStatus) << int(ArmMoving);
        QTest::newRow("unknown state value") << "ok" << 7 << int(ParseNone) << 7;
        QTest::newRow("error word") << "Soft limit" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        QTest::newRow("X line") << "X:1" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        // The state word, 14 numbers and the mode field make 16, one short of the 17 a report
        // needs. The word says Idle, which would end the move if the count were not checked before
        // the state is changed.
        QTest::newRow("16 fields") << "<Idle,1,2,3,4,5,6,7,8,9,10,11,12,13,14,M:1>" << int(ArmMoving)
                                   << int(ParseMismatch) << int(ArmMoving);
        QTest::newRow("18 fields") << report("Idle").replace(">", ",x>") << int(ArmDrawing) << int(ParseMismatch)
                                   << int(ArmDrawing);
        QTest::newRow("only brackets") << "<>" << int(ArmDrawing) << int(ParseMismatch) << int(ArmDrawing);
        QTest::newRow("nested brackets") << "<<>>" << int(ArmMoving) << int(ParseMismatch) << int(ArmMoving);
        // An empty value is no error: the right number of commas is enough for ParseStatus. The
        // empty word leaves ArmMoving alone, while it does release ArmDrawing and ArmAwaitingOk in
        // the rows above.
        QTest::newRow("commas only") << "<,,,,,,,,,,,,,,,,>" << int(ArmMoving) << int(ParseStatus) << int(ArmMoving);
        QTest::newRow("lone bracket") << "<" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        QTest::newRow("closing bracket") << ">" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
        // A report has to end in '>' exactly; one trailing blank makes it an ordinary line, and
        // the Idle in it no longer ends the move.
        QTest::newRow("text after report") << report("Idle") + " " << int(ArmMoving) << int(ParseNone) << int(ArmMoving);
        QTest::newRow("empty line") << "" << int(ArmDrawing) << int(ParseNone) << int(ArmDrawing);
    }
    void stateMachine()
    {
        QFETCH(QString, line);
        QFETCH(int, before);
        QFETCH(int, result);
        QFETCH(int, after);
        QArm6 arm;
        // The state is set before the spy exists, so this change is not counted among the signals
        // checked below.
        arm.SetState(before);
        QSignalSpy states(&arm, &QArm::stateChanged);
        QCOMPARE(arm.Parse(line), result);
        QCOMPARE(arm.m_state, after);
        // stateChanged is sent for a real change and not for a line that leaves the state as it
        // was; its arguments are the old state, then the new one.
        QCOMPARE(states.size(), before == after ? 0 : 1);
        if (before != after)
            QCOMPARE(states.at(0), QVariantList({before, after}));
    }

    void reportStoresValues()
    {
        QArm6 arm;
        QCOMPARE(arm.Parse(report("Idle")), int(ParseStatus));
        // These are whole numbers or sums of halves and quarters, which a float holds exactly, so
        // parsing brings no rounding into the comparison.
        const float angles[7] = {10.5f, -20, 30.25f, 40, 50, 60, 70};
        const float cartesian[6] = {200.5f, -10, 15.75f, 0.5f, -90, 180};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(arm.GetAxisAngle(i), angles[i]);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(arm.GetAxisCartesian(i), cartesian[i]);
        QCOMPARE(arm.GetExtraInfo(0), 3);
        QCOMPARE(arm.GetExtraInfo(1), 4);
        QCOMPARE(arm.m_runMode, int(CartesianMode));
    }

    // The mode signal reaches its receivers before the values of the same report are stored.
    void modeChangesBeforeValuesAreStored()
    {
        QArm6 arm;
        // A fresh arm holds 0 here, so -1 would show that the handler never ran, and 10.5 that the
        // values were stored before the signal.
        float seenAngle = -1;
        connect(&arm, &QArm::changeMode, [&](int, int) { seenAngle = arm.m_axisAngle[0]; });
        QSignalSpy modes(&arm, &QArm::changeMode);
        arm.Parse(report("Idle", "M:1"));
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.at(0), QVariantList({int(JointMode), int(CartesianMode)}));
        QCOMPARE(seenAngle, 0.0f);
        QCOMPARE(arm.m_axisAngle[0], 10.5f);
    }

    // Rows may use fields 1 to 15. Fields 1, 8, 14 and 15 expect a label and a colon, the others a
    // bare number. Without its colon a labelled field is skipped and the member keeps 99; with a
    // colon but no readable number it becomes 0.
    void badFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("stored"); // what the field's member holds afterwards
        QTest::newRow("empty plain field") << 3 << "" << 0.0f;
        QTest::newRow("blanks around a number") << 3 << "  7.5 " << 7.5f;
        QTest::newRow("word") << 4 << "abc" << 0.0f;
        // The text has a semicolon because a real comma would split the field in two, and the
        // report would come back as ParseMismatch instead of testing the number.
        QTest::newRow("comma decimal") << 10 << "1;5" << 0.0f;
        QTest::newRow("hex") << 12 << "0x10" << 0.0f;
        // A float ends near 3.4e38, so 1e40 and -1e39 can't be held and are stored as 0, not as
        // infinity, while 3e38 still fits and is kept.
        QTest::newRow("beyond float") << 5 << "1e40" << 0.0f;
        QTest::newRow("below float") << 9 << "-1e39" << 0.0f;
        QTest::newRow("inf") << 6 << "inf" << 0.0f;
        QTest::newRow("nan") << 13 << "nan" << 0.0f;
        QTest::newRow("large but finite") << 2 << "3e38" << 3e38f;
        QTest::newRow("label without value") << 1 << "J1:" << 0.0f;
        QTest::newRow("no label keeps member") << 1 << "10.5" << 99.0f;
        // In a report everything behind the first colon is the value, so "1:2" is not a number and
        // gives 0. A separate X line reads the same text differently, see
        // zeroPositionReplies_data.
        QTest::newRow("second colon") << 8 << "X:1:2" << 0.0f;
        QTest::newRow("only the first colon counts") << 8 << "X: 4.5" << 4.5f;
        QTest::newRow("integer cut towards zero") << 14 << "E:2.9" << 2.0f;
        QTest::newRow("negative integer cut towards zero") << 15 << "E:-2.9" << -2.0f;
        // The stored int is compared as a float, so INT_MAX appears on both sides as 2147483648.
        QTest::newRow("integer beyond int saturates") << 14 << "E:1e30" << float(INT_MAX);
        QTest::newRow("integer below int saturates") << 15 << "E:-1e30" << float(INT_MIN);
        QTest::newRow("integer field without label") << 14 << "5" << 99.0f;
    }
    void badFields()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(float, stored);
        QArm6 arm;
        fillSentinels(arm);
        QCOMPARE(arm.Parse(reportWith(field, text)), int(ParseStatus));
        float value = 0;
        // Maps the field number to its member: field 4 is m_axisAngle[3], field 10 is
        // m_axisCartesian[2], field 15 is m_extraInfo[1]. Fields 0 and 16 have no place here; they
        // would fall into the last branch and index outside m_extraInfo.
        if (field >= 1 && field <= 7)
            value = arm.m_axisAngle[field - 1];
        else if (field >= 8 && field <= 13)
            value = arm.m_axisCartesian[field - 8];
        else
            value = float(arm.m_extraInfo[field - 14]);
        QCOMPARE(value, stored);
        // neighbours untouched by the bad field
        QCOMPARE(arm.m_reportedX, 99.0f);
        if (field != 7)
            QCOMPARE(arm.m_axisAngle[6], 70.0f);
    }

    // Removing E1 leaves 16 fields. The rest of the report would end the move and switch the mode
    // to cartesian, so an unchanged state, no mode signal and untouched sentinels show that the
    // count is checked before anything is applied.
    void mismatchChangesNothing()
    {
        QArm6 arm;
        fillSentinels(arm);
        arm.SetState(ArmMoving);
        QSignalSpy modes(&arm, &QArm::changeMode);
        QCOMPARE(arm.Parse(report("Idle").replace(",E1:3", "")), int(ParseMismatch));
        QCOMPARE(arm.m_state, int(ArmMoving));
        QCOMPARE(modes.size(), 0);
        for (float v : arm.m_axisAngle)
            QCOMPARE(v, 99.0f);
        for (float v : arm.m_axisCartesian)
            QCOMPARE(v, 99.0f);
    }

    // The test starts in CartesianMode, so the rows ending in JointMode prove a switch. The value
    // is cut to a whole number first: -0.5 becomes 0, which is JointMode, and 1.9 becomes 1. Whole
    // values other than 0 and 1 leave the mode alone.
    void runModeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("cartesian") << "M:1" << int(CartesianMode);
        QTest::newRow("cut towards zero") << "M:1.9" << int(CartesianMode);
        QTest::newRow("joint from a small negative") << "M:-0.5" << int(JointMode);
        QTest::newRow("other value ignored") << "M:2" << int(CartesianMode);
        QTest::newRow("huge value ignored") << "M:1e30" << int(CartesianMode);
        QTest::newRow("no label, mode stays") << "0" << int(CartesianMode);
        QTest::newRow("empty value is 0") << "M:" << int(JointMode);
    }
    void runModeField()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QArm6 arm;
        arm.SetRunMode(CartesianMode);
        QCOMPARE(arm.Parse(report("Idle", text)), int(ParseStatus));
        QCOMPARE(arm.m_runMode, mode);
    }

    void zeroPositionReplies_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("z");
        // Here the value ends at the second colon, so "X:12.5:7" gives 12.5.
        QTest::newRow("X with trailing part") << "X:12.5:7" << 12.5f << 99.0f;
        QTest::newRow("X without colon") << "X12" << 99.0f << 99.0f;
        QTest::newRow("X padded") << "X:  -3.25  " << -3.25f << 99.0f;
        QTest::newRow("X not a number") << "X:abc" << 0.0f << 99.0f;
        QTest::newRow("X overflow") << "X:1e99" << 0.0f << 99.0f;
        QTest::newRow("X empty value") << "X:" << 0.0f << 99.0f;
        QTest::newRow("Z") << "Z:150" << 99.0f << 150.0f;
        // The first letter and a colon decide; what stands between them is ignored. Case matters,
        // as the next row shows.
        QTest::newRow("Z with label text") << "Zero:4" << 99.0f << 4.0f;
        QTest::newRow("lower-case x") << "x:5" << 99.0f << 99.0f;
    }
    void zeroPositionReplies()
    {
        QFETCH(QString, line);
        QFETCH(float, x);
        QFETCH(float, z);
        QArm6 arm;
        fillSentinels(arm);
        // ParseNone doesn't mean that the line was ignored: X and Z lines return it too, though
        // they store a value.
        QCOMPARE(arm.Parse(line), int(ParseNone));
        QCOMPARE(arm.m_reportedX, x);
        QCOMPARE(arm.m_reportedZ, z);
    }

    // The reply handling belongs to QArm6. The base class answers ParseNone and leaves the state
    // alone even for an ok that QArm6 would act on.
    void baseArmParsesNothing()
    {
        QArm arm;
        arm.SetState(ArmAwaitingOk);
        QCOMPARE(arm.Parse("ok"), int(ParseNone));
        QCOMPARE(arm.m_state, int(ArmAwaitingOk));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ParseTest)
#include "tst_parse.moc"
