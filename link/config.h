#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tinyxml2 {
class XML_Helper;
}

// The settings of res/config.xml. One instance, g_Config; members are read directly.
// GUI thread writes; loaded once at start, saved once at exit.
class config
{
public:
    // What a baud rate or drawing speed of 0 (missing, no number, unreadable file) becomes:
    // 0 could neither connect nor draw, and would be saved as it is.
    static constexpr int kDefaultBaudrate = 115200;
    static constexpr float kDefaultDrawSpeed = 0.05f;

    config() = default;

    bool load();
    bool save();
    bool isChinese();

    QString m_filePath;
    bool m_debug = false;
    QString m_serialPort;
    int m_baudrate = 0;
    float m_drawSpeed = 0;
    QString m_gcodeQuery;
    QString m_gcodeStart;
    QString m_gcodeStop;
    QString m_gcodeReset;
    QString m_gcodeAngle;
    QString m_gcodeCartesian;
    QString m_gcodeCalibrationStart;
    QString m_gcodeCalibrationFinish;
    bool m_blocklyEnable = false;
    bool m_unityEnable = false;
    bool m_leapEnable = false;
    int m_leapInterval = 1000;
    QString m_leapGrab;
    QString m_leapRelease;
    QString m_language;
    QString m_windowFont;
    bool m_pythonEnable = false;
    // Remote-debugging port of the Blockly web view: the "debugport" attribute of the
    // blockly element; 0 (the default) opens none.
    int m_webDebugPort = 0;

private:
    // Reads the file into the members; false when it cannot be read.
    bool read();
    // The element's text as UTF-8; bytes that are no UTF-8 are kept for the save.
    QString storedText(tinyxml2::XML_Helper& xml, const char* path);
    // What save writes for the key: the bytes as read while value is what they were read
    // as, so a value the program could not decode survives a load and a save.
    QByteArray textToSave(const char* path, const QString& value) const;

    struct Undecodable
    {
        QString decoded; // with replacement characters
        QByteArray raw;
    };
    QHash<QByteArray, Undecodable> m_undecodable; // by key
};

extern config g_Config;
