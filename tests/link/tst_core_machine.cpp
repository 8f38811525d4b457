// Machine model, "Base.xml" reading, the registry and the resource folder.
#include "globaldata.h"
#include "qarm6.h"
#include "testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace testsupport;

namespace {

// One description with the special cases built in: a p outside param, tags in upper case, an
// unknown q, values that are no numbers, a second Gripper, and key types "list", "List" and none.
const char kBase[] = R"(<machine>
  <p alpha="1" a="2" d="3" theta="4"/>
  <param>
    <p alpha="0" a="0" d="120" theta="0"/>
    <P alpha="-90" a="20" d="0" theta="-90"/>
    <q alpha="9" a="9" d="9" theta="9"/>
    <p alpha="x" a="" d="160.5"/>
  </param>
  <trigger>
    <t name="Gripper" keytype="list"><key name="On" value="1" gcode="M3"/><KEY name="Off" value="0" gcode="M5"/></t>
    <t name="Gripper" keytype="list"><key name="On" value="1" gcode="WRONG"/></t>
    <T name="SuctionCup" keytype="List"><key name="On" value="1" gcode="M8"/></T>
    <t name="Rail"><key name="Left" value="-1.5" gcode="M21G01G91D-10F1000"/></t>
  </trigger>
</machine>)";

void writeMachine(const QString& folder, const QByteArray& base)
{
    writeFile(resFile(folder + "/Base.xml"), base);
}

void writeList(const QByteArray& list)
{
    writeFile(resFile("config_m.xml"), list);
}

} // namespace

// Tests share the resource folder on disk but build their own machines and registries.
class MachineTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareDataDir(); }
    // Runs before each test and each data row, so a file exists only if that test has written it.
    void init() { QDir(appDir() + "/res").removeRecursively(); }

    void resourcePaths()
    {
        QCOMPARE(globalData::GetResPath(), appDir() + "/res/");
        QCOMPARE(globalData::GetResFile("config.xml"), appDir() + "/res/config.xml");
        QCOMPARE(globalData::GetResFile(""), appDir() + "/res/");
        // The name is simply appended to the folder: a leading slash is kept and gives a double
        // one.
        QCOMPARE(globalData::GetResFile("/x.xml"), appDir() + "/res//x.xml");
        QArm6 arm;
        arm.m_config = "Pelkorn";
        QCOMPARE(arm.GetConfigBaseFile(), appDir() + "/res/Pelkorn/Base.xml");
        QCOMPARE(arm.GetConfig_ResetFile(), appDir() + "/res/Pelkorn/reset.xml");
        QCOMPARE(arm.GetConfigPanelFile(), appDir() + "/res/Pelkorn/Angle.xml");
        // The panel file follows the run mode. Before this call the arm gave the file for joint
        // angles.
        arm.SetRunMode(CartesianMode);
        QCOMPARE(arm.GetConfigPanelFile(), appDir() + "/res/Pelkorn/Cartesian.xml");
    }

    void readsLinksAndTriggers()
    {
        writeMachine("Pelkorn", kBase);
        QArm6 arm;
        arm.m_config = "Pelkorn";
        QVERIFY(arm.Initial());
        // Only the p and P elements inside param count; the p directly under machine and the q do
        // not.
        QCOMPARE(arm.m_links.size(), 3);
        QCOMPARE(arm.m_links[0].d, 120.0f);
        QCOMPARE(arm.m_links[1].alpha, -90.0f); // upper-case P counts
        QCOMPARE(arm.m_links[1].theta, -90.0f);
        QCOMPARE(arm.m_links[2].alpha, 0.0f); // non-numeric and missing give 0
        QCOMPARE(arm.m_links[2].d, 160.5f);

        // The map sorts its keys, so the order differs from the file, and the two Grippers share
        // one entry.
        QCOMPARE(arm.m_triggers.keys(), (QStringList{"Gripper", "Rail", "SuctionCup"}));
        const TriggerInfo* gripper = arm.GetTriggerByName("Gripper");
        QVERIFY(gripper);
        QCOMPARE(gripper->keys.size(), 2);
        QCOMPARE(gripper->keys[1].gcode, QString("M5"));
        QCOMPARE(arm.GetTriggerByName("Rail")->keys[0].value, -1.5f);
        // Tag names ignore case, but trigger names do not.
        QVERIFY(!arm.GetTriggerByName("gripper"));
    }

    void triggerCodeByValue_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        // The later Gripper has the code WRONG for the same key, so this row shows that the first
        // definition is kept.
        QTest::newRow("first of duplicates") << "Gripper" << "On" << "M3";
        QTest::newRow("second key") << "Gripper" << "Off" << "M5";
        // The key type must be exactly "list". Other triggers are read as usual but give no code
        // by value.
        QTest::newRow("capital List") << "SuctionCup" << "On" << "";
        QTest::newRow("no key type") << "Rail" << "Left" << "";
        QTest::newRow("no such key") << "Gripper" << "Half" << "";
        QTest::newRow("no such trigger") << "Laser" << "On" << "";
    }
    void triggerCodeByValue()
    {
        writeMachine("Pelkorn", kBase);
        QArm6 arm;
        arm.m_config = "Pelkorn";
        arm.Initial();
        QFETCH(QString, trigger);
        QFETCH(QString, value);
        QTEST(arm.GetTriggerCodeByValue(trigger, value), "code");
    }

    // Names are translated while the file is read, so the translator has to be installed before
    // Initial.
    void triggerNamesAreTranslated()
    {
        QTranslator zh;
        QVERIFY(zh.load(":res/translator/tool_zh_cn.qm"));
        QCoreApplication::installTranslator(&zh);
        writeMachine("Pelkorn", kBase);
        QArm6 arm;
        arm.m_config = "Pelkorn";
        arm.Initial();
        // Removed before the checks: the translated names are stored in the arm and must outlast
        // the translator. It also keeps later tests in the original language.
        QCoreApplication::removeTranslator(&zh);
        QVERIFY(arm.GetTriggerByName(QString::fromUtf8("夹具")));
        QCOMPARE(arm.GetTriggerByName(QString::fromUtf8("夹具"))->keys[0].name, QString::fromUtf8("开"));
        QVERIFY(arm.GetTriggerByName("Rail")); // untranslated names stay
    }

    void brokenBaseFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The length is given because the data ends in zero bytes, which would otherwise cut the
        // text short.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true;
        QTest::newRow("truncated") << QByteArray(kBase).left(120) << true;
        // 3000 opened elements and none closed: the reader must refuse this without exhausting the
        // stack.
        QTest::newRow("deep") << QByteArray("<m>").repeated(3000) << true;
    }
    void brokenBaseFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        if (create)
            writeMachine("Pelkorn", content);
        LogTail log;
        QArm6 arm;
        arm.m_config = "Pelkorn";
        // A failed read leaves no half-filled model, and the log names the file that could not be
        // used.
        QVERIFY(!arm.Initial());
        QVERIFY(arm.m_links.isEmpty());
        QVERIFY(arm.m_triggers.isEmpty());
        QVERIFY(log.contains(arm.GetConfigBaseFile()));
    }

    void stateAndModeSetters()
    {
        QArm6 arm;
        QSignalSpy states(&arm, &QArm::stateChanged);
        QSignalSpy modes(&arm, &QArm::changeMode);
        // The arm is idle from the start, so this call changes nothing and sends no signal.
        arm.SetState(ArmIdle);
        arm.SetState(ArmAwaitingOk);
        arm.SetState(ArmAwaitingOk);
        arm.SetState(42); // any int is stored
        // Four calls, two real changes: idle to awaiting, then awaiting to 42. The signal carries
        // the old and the new value.
        QCOMPARE(states.size(), 2);
        QCOMPARE(states[0], (QList<QVariant>{ArmIdle, ArmAwaitingOk}));
        QCOMPARE(arm.m_state, 42);

        // Unlike states, modes are checked: 2 and -1 are refused without a signal. JointMode is
        // already set, so only the last call reports a change.
        arm.SetRunMode(2);
        arm.SetRunMode(-1);
        arm.SetRunMode(JointMode);
        arm.SetRunMode(CartesianMode);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes[0], (QList<QVariant>{JointMode, CartesianMode}));
    }

    // There are seven angles, six Cartesian values and two extra values. An index outside these
    // ranges gives 0 instead of reading past the array.
    void reportAccessorsAreBounded()
    {
        QArm6 arm;
        arm.m_axisAngle[6] = 7;
        arm.m_axisCartesian[5] = 6;
        arm.m_extraInfo[1] = 2;
        QCOMPARE(arm.GetAxisAngle(6), 7.0f);
        QCOMPARE(arm.GetAxisAngle(7), 0.0f);
        QCOMPARE(arm.GetAxisAngle(-1), 0.0f);
        QCOMPARE(arm.GetAxisCartesian(5), 6.0f);
        QCOMPARE(arm.GetAxisCartesian(6), 0.0f);
        QCOMPARE(arm.GetExtraInfo(1), 2);
        QCOMPARE(arm.GetExtraInfo(2), 0);
        arm.SetPenHeight(12.5f);
        // The height goes into the third component of the position; the first element of the
        // rotation is still 1.
        QCOMPARE(arm.m_drawMatrix.X(2), 12.5f);
        QCOMPARE(arm.m_drawMatrix.M.axis[0](0), 1.0f);
    }

    void registryBuildsPelkornMachines()
    {
        writeMachine("Pelkorn", kBase);
        writeList(R"(<list>
            <machine name="Zeta" config="Pelkorn"/>
            <machine name="Alpha" config="Pelkorn"/>
            <machine name="Alpha" config="Pelkorn" marker="second"/>
            <machine name="Lower" config="pelkorn"/>
            <machine name="Other" config="Scara"/>
            <group><machine name="Nested" config="Pelkorn"/></group>
            <machine name="NoFiles" config="Pelkorn"/>
          </list>)");
        globalData registry;
        registry.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        // Only direct children whose config is spelled exactly "Pelkorn" become machines.
        // "pelkorn", "Scara" and the one nested in group are passed over, and Alpha appears once.
        QCOMPARE(registry.m_machines.keys(), (QStringList{"Alpha", "NoFiles", "Zeta"}));
        QArm* alpha = qobject_cast<QArm*>(registry.GetMachine("Alpha"));
        QVERIFY(alpha);
        QCOMPARE(alpha->m_links.size(), 3);
        QVERIFY(!registry.GetMachine("Lower"));
        QVERIFY(!registry.GetCurMachine()); // no current name yet
        // The current machine is looked up by name at each call, so setting the name is enough,
        // and an unknown name gives null.
        registry.m_curMachineName = "Zeta";
        QCOMPARE(registry.GetCurMachine(), registry.GetMachine("Zeta"));
        registry.m_curMachineName = "Missing";
        QVERIFY(!registry.GetCurMachine());
    }

    void firstDuplicateStays()
    {
        writeMachine("Pelkorn", kBase);
        writeList(R"(<l><machine name="A" config="Pelkorn"/><machine name="A" config="Pelkorn"/></l>)");
        globalData registry;
        // QPointer turns null when its object is destroyed, which makes the deletion visible.
        QPointer<QMachine> first;
        registry.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        QCOMPARE(registry.m_machines.size(), 1);
        // Reloading empties the registry first.
        first = registry.GetMachine("A");
        registry.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        // Reloading destroys the old machines, so pointers from GetMachine must not be kept across
        // a load.
        QVERIFY(first.isNull());
        QCOMPARE(registry.m_machines.size(), 1);
    }

    void brokenMachineLists_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not xml") << QByteArray("machine=Pelkorn") << true;
        // Well-formed as far as it goes, but without a root element there is no document.
        QTest::newRow("comments only") << QByteArray("<!-- none -->") << true;
        QTest::newRow("truncated") << QByteArray("<l><machine name=\"A\" conf") << true;
    }
    void brokenMachineLists()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        if (create)
            writeList(content);
        LogTail log;
        globalData registry;
        // The name is set although no machine will exist, so the lookup has to cope with an empty
        // registry.
        registry.m_curMachineName = "A";
        registry.LoadMachineConfig(globalData::GetResFile("config_m.xml"));
        QVERIFY(registry.m_machines.isEmpty());
        QVERIFY(!registry.GetCurMachine());
        QVERIFY(log.contains(globalData::GetResFile("config_m.xml")));
    }
};

QTEST_GUILESS_MAIN(MachineTest)
#include "tst_core_machine.moc"
