// Dotted-path XML access and the sibling iterators.
#include "testsupport.h"
#include "xmlhelper.h"

#include <QtTest>

using namespace testsupport;
using namespace tinyxml2;

namespace {

// Each test writes a small XML file, opens it with XML_Helper and looks up elements by dotted path
// or walks siblings with the two iterators. A lookup takes the first child that matches each part
// and does not go back to try a later one, so the repeated gcode and a elements here show which
// branch was taken. Files that fail to load must leave a helper that still answers lookups with
// null.
const char kDoc[] = R"(<root>
  <gcode><query>first</query></gcode>
  <gcode><query>second</query><extra>x</extra></gcode>
  <a><skip>no</skip><x><b>under-first-child</b></x></a>
  <a><y><b>second-a</b></y></a>
  <Serial><port>  ttyUSB0 </port></Serial>
</root>)";

// Keeps two cases apart: a null element gives "<null>", an element whose first child is not text
// gives an empty string.
QString textOf(XMLElement* e)
{
    return e ? QString::fromUtf8(e->GetText() ? e->GetText() : "") : QStringLiteral("<null>");
}

QString writeDoc(const QString& name, const QByteArray& content)
{
    const QString path = appDir() + "/" + name;
    writeFile(path, content);
    return path;
}

} // namespace

class XmlTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareDataDir(); }
    void dottedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("first of two") << "gcode.query" << "first";
        // The first gcode is chosen before extra is looked for, so the one in the second gcode is
        // not found.
        QTest::newRow("only in second") << "gcode.extra" << "<null>";
        QTest::newRow("empty path is first child") << "" << ""; // the first gcode, which has no text
        QTest::newRow("empty part") << "a..b" << "<null>";               // first child of first a is <skip>
        QTest::newRow("whitespace kept") << "Serial.port" << "  ttyUSB0 ";
        QTest::newRow("case-sensitive") << "serial.port" << "<null>";
        QTest::newRow("missing step") << "gcode.query.deeper" << "<null>";
        // The empty part after the point takes the first child of gcode, which is query.
        QTest::newRow("trailing point") << "gcode." << "first";
    }
    void dottedPaths()
    {
        XML_Helper xml(writeDoc("paths.xml", kDoc));
        QVERIFY(xml.m_loaded);
        QFETCH(QString, path);
        QTEST(textOf(xml.Element(path)), "text");
    }

    void emptyPathIsFirstChildNotRoot()
    {
        XML_Helper xml(writeDoc("paths.xml", kDoc));
        XMLElement* e = xml.Element("");
        QVERIFY(e);
        // The name is what settles it: the root has no text of its own either, so textOf() would
        // give an empty string for both.
        QCOMPARE(QString(e->Name()), QString("gcode"));
    }

    // The counterpart of the "a..b" row above: here the first child of a is x, which does hold b.
    void emptyPartTakesAnyFirstChild()
    {
        XML_Helper xml(writeDoc("anychild.xml", "<r><a><x><b>hit</b></x></a></r>"));
        QCOMPARE(textOf(xml.Element("a..b")), QString("hit"));
    }

    void iteratorsWalkSiblings()
    {
        XML_Helper xml(writeDoc("rows.xml", "<r><row n='1'/><row n='2'/><sep/><row n='3'/></r>"));
        QStringList any, same;
        for (XML_Iterator it(xml.m_root->FirstChildElement()); it != XML_Iterator(it.End()); ++it)
            any << it.current()->Name();
        // This iterator stops at the first sibling with another name. It does not skip over sep,
        // so the third row is not reached.
        for (XML_Same_Iterator it(xml.m_root->FirstChildElement()); it != XML_Iterator(it.End()); ++it)
            same << QString(it.current()->Attribute("n"));
        QCOMPARE(any, (QStringList{"row", "row", "sep", "row"}));
        QCOMPARE(same, (QStringList{"1", "2"}));

        XML_Iterator end(nullptr);
        // Stepping past the end must stay at the end, and a lookup there gives null.
        ++end;
        QVERIFY(end == XML_Iterator(nullptr));
        QVERIFY(!end.Element("row"));
    }

    void iteratorResolvesBelowItsElement()
    {
        XML_Helper xml(writeDoc("paths.xml", kDoc));
        XML_Iterator it(xml.m_root->FirstChildElement("a"));
        // Moves to the second a; the first one has no y, so the lookup below succeeds only from
        // the new position.
        ++it;
        QCOMPARE(textOf(it.Element("y.b")), QString("second-a"));
        // Assigning a plain element pointer moves the iterator there.
        it = xml.m_root->FirstChildElement("gcode");
        QCOMPARE(textOf(it.Element("query")), QString("first"));
    }

    void brokenFilesAreNotLoaded_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        // These two rows parse without error but have no root element, which is logged with a
        // different prefix from a parse error.
        QTest::newRow("declaration only") << QByteArray("<?xml version='1.0'?>") << "config file parse error:";
        QTest::newRow("comments only") << QByteArray("<!-- a --><!-- b -->") << "config file parse error:";
        QTest::newRow("not xml") << QByteArray("hello") << "file:";
        QTest::newRow("truncated") << QByteArray("<r><a>") << "file:";
        QTest::newRow("deep") << QByteArray("<a>").repeated(5000) << "file:";
    }
    void brokenFilesAreNotLoaded()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        const QString path = writeDoc("broken.xml", content);
        LogTail log;
        XML_Helper xml(path);
        QVERIFY(!xml.m_loaded);
        // A lookup on a helper that failed to load must return null, not follow a missing root.
        QVERIFY(!xml.Element("a"));
        QVERIFY2(log.contains(logged + path) || log.contains(logged), qPrintable(log.texts().join('|')));
        QVERIFY(log.contains(path));
    }

    void missingFileIsLoggedWithItsPath()
    {
        LogTail log;
        const QString path = appDir() + "/does-not-exist.xml";
        XML_Helper xml(path);
        QVERIFY(!xml.m_loaded);
        QVERIFY(!xml.m_root);
        QVERIFY(log.contains(path));
    }
};

QTEST_GUILESS_MAIN(XmlTest)
#include "tst_core_xml.moc"
