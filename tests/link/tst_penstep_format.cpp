// The pen template filler: printf's float and integer conversions from the step's own
// values, and nothing else, whatever the machine file asks for.
#include "penformat.h"

#include <QtTest>

#include <cstdio>

using Floats = std::vector<double>;
using Ints = std::vector<int>;
// Data columns are stored by metatype, so addColumn and QFETCH need these declarations, which must
// stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Floats)
Q_DECLARE_METATYPE(Ints)

namespace {

// Six values that are exact in binary, so fixed expected texts such as -0.125 involve no rounding.
// The count matters too: the seventh-float row relies on there being six.
const Floats kJoint = {12.5, -90.25, 1000, 0, 910, -0.125};
// Three floats go with three integers, so a fourth conversion of either kind finds its list used
// up.
const Floats kCartesianFloats = {150, -80, 10};
// Also passed along with kJoint in the refusal rows for %u, %x and the like, so that a missing
// integer cannot be what causes the refusal.
const Ints kCartesianInts = {0, 0, 0};

} // namespace

// Qt Test pairs each _data slot with the slot of the same name and runs that slot once per row.
// The fills pair checks the text produced, the refuses pair checks that a failure leaves the
// output alone and gives a reason, and the last slot checks the wording of one reason.
class PenFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void fills_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Floats>("floats");
        QTest::addColumn<Ints>("ints");
        QTest::addColumn<QString>("expected");
        // Reused by three rows, which is fine because each row copies it into a QString before the
        // next snprintf. The longest text is 375 characters, from the widest-field row.
        char ref[512];
        QTest::newRow("cartesian") << "G01 X%0.2f Y%0.2f Z%0.2f A%d B%d C%d" << kCartesianFloats << kCartesianInts
                                   << "G01 X150.00 Y-80.00 Z10.00 A0 B0 C0";
        QTest::newRow("joint") << "G01 X%.3f Y%.3f Z%.3f A%.3f B%.3f C%.3f" << kJoint << Ints()
                               << "G01 X12.500 Y-90.250 Z1000.000 A0.000 B910.000 C-0.125";
        // Values left over are no error: five of the six joint values go unused here.
        QTest::newRow("fewer conversions than values") << "G0 X%.1f" << kJoint << Ints() << "G0 X12.5";
        QTest::newRow("no conversions") << "M5" << kJoint << Ints() << "M5";
        QTest::newRow("empty") << "" << kJoint << Ints() << "";
        // Each %% pair becomes one per cent sign and takes no value, so %%d comes out as the text
        // %d even though the integer list is empty.
        QTest::newRow("per cent") << "100%% %%d %.1f%%" << kJoint << Ints() << "100% %d 12.5%";
        // The C library supplies the reference, for example +012.500 for %+08.3f with 12.5. These
        // arguments must match the Floats list below in value and order, and must be doubles,
        // since passing an int to a float conversion is undefined.
        std::snprintf(ref, sizeof ref, "%+08.3f|%-9.2e|%g|% g|%#.0f|%.f|%5.1f|%-+7.1g", 12.5, -90.25, 1000.0, 0.0,
                      910.0, -0.125, 12.5, -90.25);
        QTest::newRow("float flags, width, precision")
            << "%+08.3f|%-9.2e|%g|% g|%#.0f|%.f|%5.1f|%-+7.1g" << Floats{12.5, -90.25, 1000, 0, 910, -0.125, 12.5, -90.25}
            << Ints() << QString(ref);
        // Zero padding, left alignment and minimum digits differ here: 42 gives 00042, 3 gives a 3
        // with three spaces after it, and 1 with %.3d gives 001.
        std::snprintf(ref, sizeof ref, "%d|%i|%05d|%-4d|%+d|% d|%.3d", 7, -7, 42, 3, 5, 9, 1);
        QTest::newRow("integer flags, width, precision") << "%d|%i|%05d|%-4d|%+d|% d|%.3d" << Floats()
                                                         << Ints{7, -7, 42, 3, 5, 9, 1} << QString(ref);
        // Floats and integers advance separately: %d takes 3, %f takes 1.5, %i takes 4 and the
        // last %f takes 2.5.
        QTest::newRow("kinds take their own values in order") << "%d %f %i %f" << Floats{1.5, 2.5} << Ints{3, 4}
                                                              << "3 1.500000 4 2.500000";
        QTest::newRow("text outside ASCII") << QString::fromUtf8("笔 %.1f Ω") << kJoint << Ints()
                                            << QString::fromUtf8("笔 12.5 Ω");
        // Width and precision both sit at the limit of 64, yet the result is far longer: a sign,
        // 309 digits, a point and 64 decimals. Storage sized from the width alone would not hold
        // it.
        std::snprintf(ref, sizeof ref, "%64.64f", -1.7e308);
        QTest::newRow("widest allowed field") << "%64.64f" << Floats{-1.7e308} << Ints() << QString(ref);
    }
    void fills()
    {
        QFETCH(QString, pattern);
        QFETCH(Floats, floats);
        QFETCH(Ints, ints);
        QFETCH(QString, expected);
        // The marker matters most for the empty template: a default string would equal the
        // expected empty text even if nothing had been written.
        QString out = "untouched";
        QString error;
        QVERIFY2(FillPenTemplate(pattern, floats, ints, &out, &error), qPrintable(error));
        QCOMPARE(out, expected);
    }

    // Hostile or mistaken templates: refused as a whole, never partly filled.
    void refuses_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Floats>("floats");
        QTest::addColumn<Ints>("ints");
        QTest::newRow("string") << "X%s" << kJoint << Ints();
        QTest::newRow("count") << "X%.2f%n" << kJoint << Ints();
        QTest::newRow("count with length") << "%hhn" << kJoint << Ints();
        QTest::newRow("pointer") << "%p" << kJoint << Ints();
        QTest::newRow("character") << "%c" << kJoint << kCartesianInts;
        QTest::newRow("unsigned") << "%u" << kJoint << kCartesianInts;
        QTest::newRow("hex") << "%x" << kJoint << kCartesianInts;
        QTest::newRow("octal") << "%o" << kJoint << kCartesianInts;
        QTest::newRow("hex float") << "%a" << kJoint << Ints();
        QTest::newRow("upper-case float") << "%F" << kJoint << Ints();
        QTest::newRow("long double") << "%Lf" << kJoint << Ints();
        QTest::newRow("long") << "%ld" << kJoint << kCartesianInts;
        QTest::newRow("double via l") << "%lf" << kJoint << Ints();
        // In printf a star takes the width from the argument list, so a value would turn into a
        // layout setting.
        QTest::newRow("width from argument") << "%*d" << kJoint << kCartesianInts;
        QTest::newRow("precision from argument") << "%.*f" << kJoint << kCartesianInts;
        QTest::newRow("positional") << "%1$f" << kJoint << Ints();
        QTest::newRow("grouping flag") << "%'d" << kJoint << kCartesianInts;
        QTest::newRow("alternate integer") << "%#d" << kJoint << kCartesianInts;
        // Twenty nines exceed even a 64-bit integer, so reading the width must not wrap round to a
        // number under the cap.
        QTest::newRow("huge width") << "%99999999999999999999f" << kJoint << Ints();
        QTest::newRow("width over cap") << "%65f" << kJoint << Ints();
        QTest::newRow("precision over cap") << "%.65f" << kJoint << Ints();
        QTest::newRow("lone per cent at end") << "X%" << kJoint << Ints();
        QTest::newRow("flags at end") << "X%-0" << kJoint << Ints();
        // The first two signs form a literal per cent, which leaves the third alone at the end.
        QTest::newRow("odd per cents") << "%%%" << kJoint << Ints();
        // The fourth %f must not borrow from the integers, although three of them are still
        // unused.
        QTest::newRow("fourth float in cartesian mode") << "X%f Y%f Z%f A%f" << kCartesianFloats << kCartesianInts;
        QTest::newRow("integer in joint mode") << "X%f A%d" << kJoint << Ints();
        QTest::newRow("fourth integer") << "%d%d%d%d" << kCartesianFloats << kCartesianInts;
        QTest::newRow("seventh float in joint mode") << "%f%f%f%f%f%f%f" << kJoint << Ints();
        // Two conversions have already succeeded when %s is reached, so this row catches a filler
        // that writes to the output as it goes.
        QTest::newRow("refused after good ones") << "X%.2f Y%.2f Z%s" << kJoint << Ints();
    }
    void refuses()
    {
        QFETCH(QString, pattern);
        QFETCH(Floats, floats);
        QFETCH(Ints, ints);
        QString out = "untouched";
        QString error;
        QVERIFY(!FillPenTemplate(pattern, floats, ints, &out, &error));
        QCOMPARE(out, QString("untouched"));
        QVERIFY(!error.isEmpty());
    }

    // The reason quotes the refused conversion as the template has it.
    void refusalQuotesTheConversion()
    {
        QString out;
        QString error;
        // Offsets count from zero: G, 0, 1, the space and X take 0 to 4, so the per cent sign is
        // at 5. The quote includes the width as well as the letter.
        QVERIFY(!FillPenTemplate("G01 X%2s", kJoint, Ints(), &out, &error));
        QVERIFY2(error.contains("\"%2s\" at offset 5"), qPrintable(error));
    }
};

QTEST_APPLESS_MAIN(PenFormatTest)
#include "tst_penstep_format.moc"
