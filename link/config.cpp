/*
 * Reads the settings file into the config members and writes five of them back. load calls read
 * and then puts usable numbers in place of a bad baud rate or speed. save parses the file on disk
 * afresh, changes just the elements it owns and prints the whole tree, so the other settings in it
 * survive. storedText and textToSave share m_undecodable, through which bytes that are not UTF-8
 * pass from a load to a later save. isChinese looks at the same bytes.
 */
#include "config.h"

#include "globaldata.h"
#include "logger.h"
#include "filecodec.h"
#include "nativepath.h"
#include "savefile.h"
#include "xmlhelper.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextCodec>

#include <cmath>

using namespace tinyxml2;

config g_Config;

namespace {

// The word for "Chinese" as older files store it in their code page (GBK).
const char kGbkChinese[] = "\xD6\xD0\xCE\xC4";

// A missing element and an empty one both give an empty string, so a number read through here
// becomes 0.
QString elementText(XML_Helper& xml, const char* path)
{
    XMLElement* e = xml.Element(path);
    if (!e || !e->GetText())
        return QString();
    return QString::fromUtf8(e->GetText());
}

// A switch element: its "enable" attribute, or the old value when the element is missing.
void readSwitch(XML_Helper& xml, const char* path, bool& value)
{
    XMLElement* e = xml.Element(path);
    if (!e)
        return;
    // An element without the attribute gives a null string, which toInt turns into 0: the switch
    // goes off instead of keeping its old value.
    value = QString::fromUtf8(e->Attribute("enable")).toInt() != 0;
}

// The first child named name under parent, created as its last child when missing.
XMLElement* childElement(XMLDocument& doc, XMLElement* parent, const char* name)
{
    XMLElement* e = parent->FirstChildElement(name);
    if (e)
        return e;
    e = doc.NewElement(name);
    if (!e || !parent->InsertEndChild(e))
        return nullptr;
    return e;
}

// Keeps a settings file that could not be parsed (an empty one too: a failed save may have
// left it), so the minimal file does not destroy it. False when it could not be kept: the
// file must then stay as it is.
bool keepUnreadableFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        return true;
    const QString aside = path + ".unreadable-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    // QFile::copy does not overwrite, so a second copy within the same second fails, and save then
    // leaves the settings file alone.
    if (QFile::copy(path, aside)) {
        g_Logger.errorLog("unreadable settings file kept as " + aside);
        return true;
    }
    g_Logger.errorLog("unreadable settings file could not be kept as " + aside + "; not replaced");
    return false;
}

} // namespace

bool config::load()
{
    // save writes to this same path later, so it is set even when reading fails.
    m_filePath = globalData::GetResFile("config.xml");
    const bool loaded = read();
    if (m_baudrate <= 0)
        m_baudrate = kDefaultBaudrate;
    // The negated comparison also catches NaN, for which every comparison is false; isfinite adds
    // infinity.
    if (!(m_drawSpeed > 0) || !std::isfinite(m_drawSpeed))
        m_drawSpeed = kDefaultDrawSpeed;
    return loaded;
}

QString config::storedText(XML_Helper& xml, const char* path)
{
    // Removed before the early return, so bytes from an earlier load cannot outlive an element
    // that is now missing or empty.
    m_undecodable.remove(path);
    XMLElement* e = xml.Element(path);
    if (!e || !e->GetText())
        return QString();
    const QByteArray raw(e->GetText());
    QTextCodec::ConverterState state;
    // MIB 106 is UTF-8. invalidChars counts bytes that do not decode; remainingChars catches a
    // sequence cut off at the end of the text.
    const QString text = QTextCodec::codecForMib(106)->toUnicode(raw.constData(), raw.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        m_undecodable.insert(path, {text, raw});
    return text;
}

QByteArray config::textToSave(const char* path, const QString& value) const
{
    const auto kept = m_undecodable.constFind(path);
    // Once the setting is changed, the decoded text no longer matches and the new value is written
    // as UTF-8 instead of the old bytes.
    if (kept != m_undecodable.constEnd() && kept->decoded == value)
        return kept->raw;
    return value.toUtf8();
}

bool config::read()
{
    XML_Helper xml(m_filePath);
    // Returning here leaves the members at the values they had before.
    if (!xml.m_loaded)
        return false;

    m_debug = QString::fromUtf8(xml.m_root->Attribute("debug")).toInt() != 0;

    m_serialPort = storedText(xml, "Serial.port");
    m_baudrate = elementText(xml, "Serial.baudrate").toInt();
    m_drawSpeed = elementText(xml, "drawsettings.speed").toFloat();

    m_gcodeQuery = elementText(xml, "gcode.query");
    m_gcodeStart = elementText(xml, "gcode.start");
    m_gcodeStop = elementText(xml, "gcode.stop");
    m_gcodeReset = elementText(xml, "gcode.reset");
    m_gcodeAngle = elementText(xml, "gcode.angle");
    m_gcodeCartesian = elementText(xml, "gcode.cartesian");
    m_gcodeCalibrationStart = elementText(xml, "gcode.calibration_start");
    m_gcodeCalibrationFinish = elementText(xml, "gcode.calibration_finish");

    readSwitch(xml, "blockly", m_blocklyEnable);
    if (XMLElement* blockly = xml.Element("blockly")) {
        const int port = QString::fromUtf8(blockly->Attribute("debugport")).toInt();
        // A port outside 1 to 65535 counts as none: 70000 or text that is no number gives 0.
        m_webDebugPort = port > 0 && port < 65536 ? port : 0;
    }
    readSwitch(xml, "unity", m_unityEnable);
    readSwitch(xml, "python", m_pythonEnable);
    readSwitch(xml, "leapmotion", m_leapEnable);

    m_leapInterval = xml.Element("leapmotion.interval") ? elementText(xml, "leapmotion.interval").toInt() : 1000;
    // The shortest interval is 1000: 500, a negative value or an unreadable number is raised to
    // it.
    if (m_leapInterval <= 999)
        m_leapInterval = 1000;
    m_leapGrab = elementText(xml, "leapmotion.grab");
    m_leapRelease = elementText(xml, "leapmotion.release");

    m_language = storedText(xml, "language");
    m_windowFont = storedText(xml, "windowfont");
    // The language must be settled before the font, because isChinese reads m_language to choose
    // the default font.
    if (m_language.isEmpty())
        m_language = QLocale::system().country() == QLocale::China ? "Chinese" : "English";
    if (m_windowFont.isEmpty())
        m_windowFont = isChinese() ? "Microsoft YaHei" : "Arial";
    return true;
}

// The settings file is not written before saveFileWhole, so each earlier failure leaves it as it
// was.
bool config::save()
{
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    if (doc.LoadFile(nativePath(m_filePath).constData()) != XML_SUCCESS) {
        g_Logger.errorLog(QString::fromUtf8(doc.ErrorStr()) + " file:" + m_filePath);
        // tinyxml2 reports every failed open as "not found": whether the file exists decides.
        if (!keepUnreadableFile(m_filePath))
            return false;
        // Drops what a failed parse may have left in the tree, so the new root starts an empty
        // document.
        doc.Clear();
    }

    // The first element serves as the root whatever its name is; a new "config" is made when there
    // is none.
    XMLElement* root = doc.FirstChildElement();
    if (!root) {
        root = doc.NewElement("config");
        if (!root || !doc.InsertEndChild(root)) {
            g_Logger.errorLog("config xml elmt create failed.");
            return false;
        }
    }

    struct Value {
        const char* parent; // null: directly under the root
        const char* name;
        QByteArray text;
    };
    // textToSave is used for the three values that storedText read; the numbers are written anew,
    // a speed of 0.05 as "0.0500".
    const Value values[] = {
        {"Serial", "port", textToSave("Serial.port", m_serialPort)},
        {"Serial", "baudrate", QByteArray::number(m_baudrate)},
        {"drawsettings", "speed", QString::number(m_drawSpeed, 'f', 4).toUtf8()},
        {nullptr, "language", textToSave("language", m_language)},
        {nullptr, "windowfont", textToSave("windowfont", m_windowFont)},
    };
    for (const Value& v : values) {
        XMLElement* parent = root;
        if (v.parent) {
            parent = childElement(doc, root, v.parent);
            if (!parent) {
                g_Logger.errorLog(QString(v.parent) + " xml elmt create failed.");
                return false;
            }
        }
        XMLElement* e = childElement(doc, parent, v.name);
        if (!e) {
            g_Logger.errorLog(QString(v.name) + " xml elmt create failed.");
            return false;
        }
        e->SetText(v.text.constData());
    }

    XMLPrinter printer(nullptr, false);
    doc.Print(&printer);
    const QByteArray bytes(printer.CStr(), printer.CStrSize() - 1); // without the terminating zero
    QString error;
    if (!saveFileWhole(m_filePath, bytes, &error)) {
        g_Logger.errorLog("config file save error:" + m_filePath + ": " + error);
        return false;
    }
    return true;
}

// Accepts three forms of the setting: the English word, the raw GBK bytes, and the same word
// correctly decoded.
bool config::isChinese()
{
    if (m_language == "Chinese")
        return true;
    // The GBK word as the file holds it, recognised by its bytes: UTF-8 cannot read it.
    if (textToSave("language", m_language) == kGbkChinese)
        return true;
    // Covers a file that holds the word in UTF-8: m_language then has its two characters, which
    // equal the four GBK bytes once decoded.
    QTextCodec* codec = fileCodec();
    return codec && m_language == codec->toUnicode(kGbkChinese);
}
