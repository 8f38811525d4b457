// libFuzzer target: the first byte chooses the file, the rest is its content: the settings
// file (loaded, saved and loaded again), the machine list, a machine definition (Base.xml
// and Cartesian.xml) or a jog panel file. Files go into the fuzzer's own res/ folder; the
// error log goes to /dev/null.
#include "config.h"
#include "globaldata.h"
#include "qarm6.h"
#include "xmlpanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QString g_res;

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

// What the system libraries keep for the process (the font cache) is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the platform's screens stay reachable instead of being reported as
    // leaks at exit.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    qInstallMessageHandler(quiet);
    const QString dir = QCoreApplication::applicationDirPath();
    QDir().mkpath(dir + "/data");
    QFile::remove(dir + "/data/error.log");
    QFile::link(QStringLiteral("/dev/null"), dir + "/data/error.log");
    g_res = globalData::GetResPath();
    QDir().mkpath(g_res + "fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int which = data[0] % 4;
    ++data;
    --size;
    switch (which) {
    case 0: {
        const QString path = g_res + "fuzz/config.xml";
        writeFile(path, data, size);
        config c;
        c.m_filePath = path;
        const bool loaded = c.load();
        c.save();
        config again;
        again.m_filePath = path;
        if (loaded && !again.load())
            std::abort(); // a file that was read stays readable after the save
        break;
    }
    case 1: {
        const QString path = g_res + "fuzz/config_m.xml";
        writeFile(path, data, size);
        g_GlobalData.LoadMachineConfig(path);
        break;
    }
    case 2: {
        writeFile(g_res + "fuzz/Base.xml", data, size);
        writeFile(g_res + "fuzz/Cartesian.xml", data, size);
        QArm6 arm;
        arm.m_config = QStringLiteral("fuzz");
        arm.Initial();
        arm.LoadDrawingConfig();
        break;
    }
    default: {
        const QString path = g_res + "fuzz/panel.xml";
        writeFile(path, data, size);
        XmlPanel panel;
        panel.InitControler(path);
        break;
    }
    }
    return 0;
}
