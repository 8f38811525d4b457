// Closing the main window while a Python script sleeps: the window closes and the script
// ends within the page's bound, with no interpreter left behind.
#include "mainwindow.h"
#include "pythonprogram.h"
#include "pythonrunguard.h"
#include "shellsupport.h"

#include <QtTest>

using namespace testsupport;

class PythonWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        shellsupport::layOutRuntime();
        QVERIFY(qEnvironmentVariableIsEmpty("PYTHONDONTWRITEBYTECODE"));
    }

    void closingMidScript()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath("sleeping");
        {
            MainWindow window;
            window.show();
            auto* page = window.findChild<Pythonprogram*>();
            QVERIFY(page);
            page->runPythonCode("import time\nopen(" + quoted(marker) + ", 'w').close()\ntime.sleep(3600)\n");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
            QVERIFY(window.close());
            QVERIFY(page->waitStopped(5000));
            QVERIFY(!page->scriptRunning());
        }
        QVERIFY(!PythonRunGuard::busy());
    }

    // Destroying the window at once after the close request: the page's own bound holds.
    void destroyedMidScript()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath("looping");
        {
            MainWindow window;
            auto* page = window.findChild<Pythonprogram*>();
            page->runPythonCode("open(" + quoted(marker) + ", 'w').close()\nwhile True:\n    pass\n");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
            window.close();
        }
        QVERIFY(!PythonRunGuard::busy());
    }

private:
    static QString quoted(const QString& path)
    {
        QString p = path;
        p.replace("\\", "\\\\").replace("'", "\\'");
        return "'" + p + "'";
    }
};

QTEST_MAIN(PythonWindowTest)
#include "tst_python_window.moc"
