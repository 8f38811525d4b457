#include "studio.h"

#include "config.h"
#include "globaldata.h"
#include "logger.h"
#include "mainwindow.h"
#include "qserial.h"
#include "stylefile.h"
#include "terminationwatcher.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QProcess>
#include <QTextCodec>
#include <QTranslator>

#include <clocale>

int runStudio(int argc, char** argv, const StudioShownHook& onShown)
{
    // Qt encodes file names with the locale codec, so it must be the code page names have
    // on disk: GBK on Windows, UTF-8 elsewhere (also under a C locale, which would make
    // every Chinese folder name unreachable). File contents kept in GBK go through
    // fileCodec().
#ifdef Q_OS_WIN
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#else
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
#endif
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the Blockly web view
    QApplication app(argc, argv);
    // The application object adopts the user's locale in the C library; command lines,
    // pen moves and log lines are formatted with printf and must keep a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    g_Logger.Log("App Start");

    g_Config.load();

    QTranslator translator;
    // Qt's own texts (file dialogs, message-box buttons), from the system's Qt translations.
    QTranslator qtTranslator;
    if (g_Config.isChinese()) {
        if (!translator.load(":res/translator/tool_zh_cn.qm"))
            g_Logger.errorLog("load zh.qm error;");
        else if (!app.installTranslator(&translator))
            g_Logger.errorLog("installTranslator error");
        const QString qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        if (!qtTranslator.load(QStringLiteral("qtbase_zh_CN"), qtDir))
            g_Logger.errorLog(QStringLiteral("load qtbase_zh_CN.qm error; (%1)").arg(qtDir));
        else if (!app.installTranslator(&qtTranslator))
            g_Logger.errorLog("installTranslator error");
    }

    QFont font(g_Config.m_windowFont);
    app.setFont(font);
    app.setStyleSheet(readStyleFile(":/res/qss/mainstyle.qss"));

    g_GlobalData.LoadMachineConfig(globalData::GetResFile("config_m.xml"));

    MainWindow* window = new MainWindow();
    // Only the restart passes an argument: the window it left was maximised.
    if (app.arguments().contains(QLatin1String(kRestartMaximised)))
        window->showMaximized();
    else
        window->show();
    g_QSerial.Initial();
    // A terminating signal closes the window, so shutdown below still runs.
    TerminationWatcher termination(window);
    if (onShown)
        onShown(window);

    const int code = app.exec();
    const bool maximised = window->isMaximized();

    g_Config.save();
    g_QSerial.Destroy();
    delete window;
    // Here, not in g_QSerial's destructor: after main, Qt's codecs are gone and the port's
    // lock file name (the port's path) no longer encodes, so the lock file would stay.
    g_QSerial.Close();
    g_Logger.Log("App Shutdown");

    if (code == kRestartExitCode) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                maximised ? QStringList{QLatin1String(kRestartMaximised)} : QStringList());
        return 0;
    }
    return code;
}
