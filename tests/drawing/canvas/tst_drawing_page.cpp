// The drawing page: its tabs, run buttons, keys, examples list and the file entry point.
#include "drawingpanel.h"
#include "graphicsview.h"
#include "qserial.h"
#include "testsupport.h"

#include <QGraphicsRectItem>
#include <QGraphicsSvgItem>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Compared whole with the button's styleSheet(), so a single changed space in the page's style
// string fails startsInEditMode; tabsToggle looks only for fragments of it.
const char kEditActive[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-bottom:4px solid "
                           "rgb(240,203,98);border-radius:0px;border-top-left-radius:10px;";
const char kDrawInactive[] =
    "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-top-right-radius:10px;";

// Searches the page's whole widget tree by object name and type. A missing widget aborts the
// entire test program through qFatal instead of failing one test, so callers use the result
// without a null check.
template<typename T>
T* child(QWidget& page, const char* name)
{
    T* w = page.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

} // namespace

class PageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepareDataDir();
        // The examples folder: the program's own pictures and a bmp that is not listed.
        const QDir samples(QStringLiteral(DRAVIK_RUNTIME_RES "/samples/svg"));
        // The copies must be in place before init() builds the first page, because examplesList
        // counts the entries without any step that reloads them.
        for (const QString& name : samples.entryList(QDir::Files))
            QVERIFY(writeFile(resFile("samples/svg/" + name), readFile(samples.filePath(name))));
        QImage bmp(8, 8, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before being saved.
        bmp.fill(Qt::black);
        QVERIFY(bmp.save(resFile("samples/svg/extra.bmp")));
        // Counted in the source folder, where extra.bmp was never written, and with the three
        // suffixes the list is expected to show.
        m_samples = samples.entryList({"*.png", "*.jpg", "*.svg"}, QDir::Files).size();
        // entryList() gives an empty list for a missing folder without an error; this stops the
        // run there, before examplesList could compare 0 with 0 and pass.
        QVERIFY(m_samples >= 5);
    }
    void init()
    {
        // The serial link is a global that outlives each page. Closing it gives every test and
        // data row an unconnected start, which runWithoutLinkWarns depends on.
        g_QSerial.Close();
        m_page = std::make_unique<drawingpanel>();
        m_page->resize(900, 600);
        m_page->show();
        // isVisible() is true only when the window itself is shown, so the button checks need the
        // page on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // Runs after each data row as well. Destroying the page also destroys its children, such as
    // the message box noticesDoNotBlock leaves open.
    void cleanup() { m_page.reset(); }

    void startsInEditMode()
    {
        QVERIFY(!m_page->m_view->m_drawingMode);
        QVERIFY(m_page->m_view->m_tool.m_enabled);
        QCOMPARE(child<QToolButton>(*m_page, "BtnEdit")->styleSheet(), QString(kEditActive));
        QCOMPARE(child<QToolButton>(*m_page, "BtnDraw")->styleSheet(), QString(kDrawInactive));
        QVERIFY(child<QToolButton>(*m_page, "BtnRun")->isVisible());
        for (const char* hidden : {"BtnStop", "BtnOpen", "BtnSave", "BtnSaveAs"})
            QVERIFY2(!child<QToolButton>(*m_page, hidden)->isVisible(), hidden);
        // The canvas fills its place below the tool bar.
        QCOMPARE(m_page->m_view->size(), child<QWidget>(*m_page, "graphicsView")->size());
    }

    // Either tab toggles the mode, whichever mode the canvas is in.
    void tabsToggle()
    {
        QToolButton* edit = child<QToolButton>(*m_page, "BtnEdit");
        QToolButton* draw = child<QToolButton>(*m_page, "BtnDraw");
        // The page starts in edit mode, so the clicks on edit, edit and draw give drawing, edit
        // and drawing again. The first one lands on the tab that is already active and still
        // switches.
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(m_page->m_view->m_drawingMode);
        QVERIFY(edit->styleSheet().contains("background:rgb(218,220,232)"));
        QVERIFY(draw->styleSheet().contains("border-bottom:4px solid"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(!m_page->m_view->m_drawingMode);
        QTest::mouseClick(draw, Qt::LeftButton);
        QVERIFY(m_page->m_view->m_drawingMode);
    }

    void runWithoutLinkWarns()
    {
        QString shown;
        // The warning is modal and holds the click below until it is closed. The timer is
        // therefore set before the click and fires inside the box's own event loop, where it
        // records the text and accepts the box; set afterwards, it would never be reached.
        QTimer::singleShot(0, this, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->windowTitle() + "|" + box->text();
                box->accept();
            }
        });
        QTest::mouseClick(child<QToolButton>(*m_page, "BtnRun"), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("Warning|No machine connected"));
        QVERIFY(child<QToolButton>(*m_page, "BtnRun")->isVisible());
        QVERIFY(!m_page->m_view->isRunning());
    }

    void runStateFollowsTheCanvas()
    {
        // Emitting the canvas's signal by hand tests the page's reaction alone, with no serial
        // link and no real run.
        emit m_page->m_view->syncDrawing(true);
        QVERIFY(!child<QToolButton>(*m_page, "BtnRun")->isVisible());
        QVERIFY(child<QToolButton>(*m_page, "BtnStop")->isVisible());
        emit m_page->m_view->syncDrawing(false);
        QVERIFY(child<QToolButton>(*m_page, "BtnRun")->isVisible());
        QVERIFY(!child<QToolButton>(*m_page, "BtnStop")->isVisible());
    }

    // D and Delete delete the selection when they reach the page; the text box keeps its own.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << true;
        QTest::newRow("D") << int(Qt::Key_D) << true;
        QTest::newRow("E") << int(Qt::Key_E) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, deletes);
        GraphicsView* view = m_page->m_view;
        auto* item = view->scene()->addRect(QRectF(50, 50, 40, 40), QPen(Qt::NoPen), QBrush(Qt::black));
        // Scene items are not selectable by default; without this flag the click would select
        // nothing.
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        // Shows that the click hit the rectangle, so an empty selection later can only come from
        // the key.
        QCOMPARE(view->m_tool.SelectionList().size(), 1);

        QPlainTextEdit* text = child<QPlainTextEdit>(*m_page, "plainTextEdit");
        // The text box gets the key first, while there is still a selection to lose. In the other
        // order the page would already have emptied it for D and Delete, and this check would mean
        // nothing.
        QTest::keyClick(text, Qt::Key(key));
        QCOMPARE(view->m_tool.SelectionList().size(), 1);
        QTest::keyClick(m_page.get(), Qt::Key(key));
        QCOMPARE(view->m_tool.SelectionList().isEmpty(), deletes);
    }

    void textIsAddedInTheChosenFont()
    {
        QPushButton* add = child<QPushButton>(*m_page, "btn_AddText");
        QTest::mouseClick(add, Qt::LeftButton);
        // With the text box still empty, the button adds no item.
        QCOMPARE(textItems().size(), 0);
        child<QPlainTextEdit>(*m_page, "plainTextEdit")->setPlainText(QStringLiteral("Pelkorn"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(textItems().size(), 1);
        QCOMPARE(textItems().first()->toPlainText(), QStringLiteral("Pelkorn"));
        QCOMPARE(textItems().first()->font().pointSize(), 13);
    }

    void examplesList()
    {
        QListWidget* list = child<QListWidget>(*m_page, "listWidget");
        QCOMPARE(list->count(), m_samples);
        for (int i = 0; i < list->count(); ++i) {
            QWidget* cell = list->itemWidget(list->item(i));
            QVERIFY(cell);
            QCOMPARE(cell->objectName(), QStringLiteral("buttonDrawIconWidget"));
            QVERIFY(!cell->windowIconText().endsWith(".bmp"));
        }
        // An svg example goes in as it is, a png one traced.
        for (const QString& suffix : {QStringLiteral(".svg"), QStringLiteral(".png")}) {
            for (int i = 0; i < list->count(); ++i) {
                if (!list->itemWidget(list->item(i))->windowIconText().endsWith(suffix))
                    continue;
                // Items from the earlier suffix stay in the scene, so the count is compared with
                // the one taken just before. The png pass, for example, begins with the svg
                // example already there, and its traced result is an svg item too.
                const int before = svgItems();
                emit list->itemClicked(list->item(i));
                QCOMPARE(svgItems(), before + 1);
                break;
            }
        }
    }

    // The open-file shortcut: "nc" (exactly) is an NC file, everything else a drawing file.
    void openFileBySuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        // The g0 line only travels and adds no point; each of the two g1 lines adds one, which
        // makes 2.
        QTest::newRow("nc") << "shape.nc" << 2;
        QTest::newRow("NC in capitals reads as a drawing file") << "shape.NC" << 0;
        QTest::newRow("no dot") << "shape" << 0;
    }
    void openFileBySuffix()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Read as an NC file: two points; as a drawing file: nothing (and the canvas stays).
        QVERIFY(writeFile(dir.filePath(name), "g0 x0 y0\ng1 x10\ng1 y10\n"));
        m_page->OpenDrawingFile(dir.filePath(name));
        // QTEST reads the expected value straight from the "points" column, so it needs no QFETCH.
        QTEST(int(m_page->m_view->m_strokePoints.size()), "points");
    }

    // What the canvas has to say shows as a box that does not block the page.
    void noticesDoNotBlock()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("empty.txt"), QByteArray()));
        m_page->OpenDrawingFile(dir.filePath("empty.txt"));
        // Reaching this line is part of the test: a box run with exec() would have kept
        // OpenDrawingFile from returning.
        QMessageBox* box = m_page->findChild<QMessageBox*>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QVERIFY(box->text().contains("empty.txt"));
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    // Collects the text items now in the scene. The scene keeps ownership, so the pointers are
    // good only while the items exist.
    QList<QGraphicsTextItem*> textItems()
    {
        QList<QGraphicsTextItem*> out;
        for (QGraphicsItem* i : m_page->m_view->scene()->items())
            if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(i))
                out << t;
        return out;
    }
    int svgItems()
    {
        int n = 0;
        // The comparison adds 1 for an svg item and 0 for any other.
        for (QGraphicsItem* i : m_page->m_view->scene()->items())
            n += qgraphicsitem_cast<QGraphicsSvgItem*>(i) != nullptr;
        return n;
    }

    std::unique_ptr<drawingpanel> m_page;
    // Set once in initTestCase and only read afterwards, unlike m_page, which is rebuilt for every
    // test.
    int m_samples = 0;
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PageTest)
#include "tst_drawing_page.moc"
