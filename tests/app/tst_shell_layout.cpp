// The window at its minimum, default and maximised size (and at the minimum after it was
// maximised), in English and in Chinese: every page, dialog and message box that a test can
// raise is walked. A text wider or taller than the room its widget gives it (captions, tool
// buttons, labels, fields and their hints, group titles, entries of trees and lists), a widget
// outside its parent or beyond a scroll area's reach, two widgets of one layout on top of each
// other, or a navigation column whose width changes fail the row.
// With DRAVIK_LAYOUT_SHOTS=<folder> every walked page and dialog is written there as a PNG.
#include "aboutdialog.h"
#include "drawingpanel.h"
#include "mainwindow.h"
#include "settingsdialog.h"
#include "shellsupport.h"
#include "stylefile.h"
#include "wndteach.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

using namespace shellsupport;

namespace {

QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    QString name = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name += QLatin1Char('#') + p->objectName();
            break;
        }
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text.left(40).simplified() + QLatin1Char('"');
    return name;
}

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Width of the text and height of its line without leading; the checks below let one pixel
// of that height go, which is below the ink of the installed fonts.
QSize textSize(const QFontMetrics& fm, const QString& text)
{
    return QSize(fm.size(Qt::TextShowMnemonic, text).width(), fm.ascent() + fm.descent());
}

// Room for text (and icon) inside a push button, check box or radio button.
QString buttonProblem(QAbstractButton* b)
{
    if (b->text().isEmpty())
        return QString();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    const QRect room = b->style()->subElementRect(element, &opt, b);
    QSize need = textSize(b->fontMetrics(), b->text());
    if (!b->icon().isNull() && element == QStyle::SE_PushButtonContents)
        need = QSize(need.width() + b->iconSize().width() + 4, qMax(need.height(), b->iconSize().height()));
    if (need.width() > room.width() || need.height() > room.height() + 1)
        return QStringLiteral("text needs %1, has %2").arg(sizeText(need), sizeText(room.size()));
    return QString();
}

// A tool button draws its text below or beside its icon inside the room its style leaves.
QString toolButtonProblem(QToolButton* b)
{
    Qt::ToolButtonStyle style = b->toolButtonStyle();
    if (style == Qt::ToolButtonFollowStyle)
        style = Qt::ToolButtonStyle(b->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, b));
    if (b->text().isEmpty() || style == Qt::ToolButtonIconOnly)
        return QString();
    const QSize text = textSize(b->fontMetrics(), b->text());
    const QSize icon = b->icon().isNull() || style == Qt::ToolButtonTextOnly ? QSize() : b->icon().actualSize(b->iconSize());
    QSize need = text;
    if (icon.isValid() && style == Qt::ToolButtonTextUnderIcon)
        need = QSize(qMax(icon.width(), text.width()), icon.height() + 4 + text.height());
    else if (icon.isValid())
        need = QSize(icon.width() + 4 + text.width(), qMax(icon.height(), text.height()));
    QStyleOptionToolButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.toolButtonStyle = style;
    opt.subControls = QStyle::SC_ToolButton;
    QSize frame = b->style()->sizeFromContents(QStyle::CT_ToolButton, &opt, need, b) - need;
    // The style sheet's style adds 3 x 3 to a tool button's size beyond its box, but draws
    // the label in the whole box.
    if (b->style()->inherits("QStyleSheetStyle"))
        frame -= QSize(3, 3);
    const QSize room = b->size() - frame;
    if (need.width() > room.width() || need.height() > room.height() + 1)
        return QStringLiteral("text needs %1, has %2").arg(sizeText(need), sizeText(room));
    return QString();
}

QString labelProblem(QLabel* l)
{
    if (l->text().isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull())
        return QString();
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height())
            return QStringLiteral("wrapped text needs height %1, has %2").arg(need).arg(l->height());
        return QString();
    }
    const QSize need = l->minimumSizeHint();
    if (need.width() > l->width() || need.height() > l->height())
        return QStringLiteral("text needs %1, has %2").arg(sizeText(need), sizeText(l->size()));
    return QString();
}

// The text shown in a field (or its hint while empty) against the field's text rectangle.
QString lineEditProblem(QLineEdit* e)
{
    const QString shown = e->text().isEmpty() ? e->placeholderText() : e->displayText();
    if (shown.isEmpty())
        return QString();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins margins = e->textMargins();
    // QLineEdit keeps two pixels on either side of its text.
    const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(margins).adjusted(2, 0, -2, 0);
    const QSize need = textSize(e->fontMetrics(), shown);
    if (need.width() > room.width() || need.height() > room.height() + 1)
        return QStringLiteral("text needs %1, has %2").arg(sizeText(need), sizeText(room.size()));
    return QString();
}

QString comboProblem(QComboBox* c)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return QString(); // an editable box's text is its line edit's
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    QSize need = textSize(c->fontMetrics(), c->currentText());
    if (!c->itemIcon(c->currentIndex()).isNull())
        need.rwidth() += c->iconSize().width() + 4;
    if (need.width() > room.width() || need.height() > room.height() + 1)
        return QStringLiteral("text needs %1, has %2").arg(sizeText(need), sizeText(room.size()));
    return QString();
}

// A group box title drawn beyond the box or in a narrower label.
QString groupBoxProblem(QGroupBox* box)
{
    if (box->title().isEmpty())
        return QString();
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    // The style's label is a pixel narrower than the text's advance, which includes the
    // glyphs' bearings.
    const int need = textSize(box->fontMetrics(), box->title()).width();
    if (need > label.width() + 1 || label.right() >= box->width())
        return QStringLiteral("title needs %1 px, has %2 of %3").arg(need).arg(label.width()).arg(box->width());
    return QString();
}

// A scroll area whose content overflows along an axis on which it shows no scroll bar.
QString scrollAreaProblem(QScrollArea* area)
{
    const QWidget* content = area->widget();
    if (!content)
        return QString();
    const QSize view = area->viewport()->size();
    if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && content->width() > view.width())
        return QStringLiteral("content %1 px wide in %2 px, no scroll bar").arg(content->width()).arg(view.width());
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && content->height() > view.height())
        return QStringLiteral("content %1 px high in %2 px, no scroll bar").arg(content->height()).arg(view.height());
    return QString();
}

// An entry of a tree or list whose text the view elides: wider than its rectangle, with no
// scroll bar to reach the rest.
QString itemViewProblem(QAbstractItemView* view)
{
    if (view->textElideMode() == Qt::ElideNone || view->horizontalScrollBar()->maximum() > 0)
        return QString();
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.font = view->font();
    opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    QAbstractItemModel* model = view->model();
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; model && row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            pending << index;
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = view->visualRect(index);
            if (text.isEmpty() || rect.isEmpty() || !view->viewport()->rect().intersects(rect))
                continue;
            const int need = view->itemDelegate(index)->sizeHint(opt, index).width();
            if (need > rect.width())
                return QStringLiteral("entry \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(rect.width());
        }
    }
    return QString();
}

bool isScrolledContent(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

void layoutWidgets(QLayout* layout, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            out << w;
        else if (QLayout* inner = item->layout())
            layoutWidgets(inner, out);
    }
}

// Every problem of the visible widgets below top, one line each.
QStringList walk(QWidget* top)
{
    QStringList problems;
    auto note = [&](QWidget* w, const QString& what) { problems << describe(w) + QStringLiteral(": ") + what; };
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible() || w->isWindow())
            continue;
        // The web view's own widgets draw the page, which is no concern here.
        if (QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1String("QtWebEngineCore::")))
            continue;
        QWidget* parent = w->parentWidget();
        if (!isScrolledContent(w) && !parent->rect().contains(w->geometry()))
            note(w, QStringLiteral("lies at %1,%2 %3 outside its parent of %4")
                        .arg(w->x()).arg(w->y()).arg(sizeText(w->size()), sizeText(parent->size())));
        QString problem;
        if (auto* tool = qobject_cast<QToolButton*>(w))
            problem = toolButtonProblem(tool);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            problem = buttonProblem(button);
        else if (auto* label = qobject_cast<QLabel*>(w))
            problem = labelProblem(label);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            problem = lineEditProblem(edit);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            problem = comboProblem(combo);
        else if (auto* area = qobject_cast<QScrollArea*>(w))
            problem = scrollAreaProblem(area);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            problem = groupBoxProblem(group);
        else if (qobject_cast<QTreeView*>(w) || qobject_cast<QListView*>(w))
            problem = itemViewProblem(static_cast<QAbstractItemView*>(w));
        if (!problem.isEmpty())
            note(w, problem);

        if (QLayout* layout = w->layout()) {
            QList<QWidget*> managed;
            layoutWidgets(layout, managed);
            for (int i = 0; i < managed.size(); ++i)
                for (int j = i + 1; j < managed.size(); ++j) {
                    QWidget* a = managed.at(i);
                    QWidget* b = managed.at(j);
                    if (a->isVisible() && b->isVisible() && a->geometry().intersects(b->geometry()))
                        note(a, QStringLiteral("overlaps %1 by %2 px").arg(describe(b)).arg(a->geometry().intersected(b->geometry()).width()));
                }
        }
    }
    return problems;
}

struct Size {
    const char* name;
    QSize size;
};
const Size kSizes[] = {{"minimum", QSize(1000, 600)}, {"default", QSize(1200, 800)}, {"maximised", QSize(1920, 1080)}};

} // namespace

class ShellLayoutTest : public QObject
{
    Q_OBJECT
private:
    QString m_row;
    QStringList m_problems;
    // The navigation column's width on the first page walked.
    int m_navWidth = -1;

    // The navigation column keeps one width on every page, at every size, in both languages.
    void checkNavigation(MainWindow& window, const QString& name)
    {
        // The column is the central widget's child that holds the navigation buttons.
        QWidget* column = window.findChild<QWidget*>(QStringLiteral("bottomControl"));
        while (column->parentWidget() != window.centralWidget())
            column = column->parentWidget();
        const int width = column->width();
        if (m_navWidth < 0)
            m_navWidth = width;
        else if (width != m_navWidth)
            m_problems << QStringLiteral("%1: the navigation column is %2 px wide, elsewhere %3").arg(name).arg(width).arg(m_navWidth);
    }

    // A scroll area that must not need its bar of the given orientation.
    void checkNoScrolling(MainWindow& window, const char* object, Qt::Orientation orientation, const QString& name)
    {
        auto* area = window.findChild<QAbstractScrollArea*>(QLatin1String(object));
        if (!area || !area->isVisible())
            return;
        QScrollBar* bar = orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
        if (bar->maximum() <= bar->minimum())
            return;
        m_problems << QStringLiteral("%1: %2 scrolls %3 (%4 steps)").arg(name, QLatin1String(object),
                        orientation == Qt::Horizontal ? QStringLiteral("sideways") : QStringLiteral("up and down"))
                        .arg(bar->maximum() - bar->minimum());
    }

    // Walks widget (a page on show, or an open dialog) and keeps its problems under name.
    void inspect(QWidget* widget, const QString& name)
    {
        QApplication::processEvents();
        QTest::qWait(20);
        for (const QString& problem : walk(widget))
            m_problems << name + QStringLiteral(": ") + problem;
        const QString shots = qEnvironmentVariable("DRAVIK_LAYOUT_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            widget->grab().save(shots + QLatin1Char('/') + m_row + QLatin1Char('_') + name + QStringLiteral(".png"));
        }
    }

    // Opens a modal dialog with action, walks it under name and closes it.
    void inspectModal(const std::function<void()>& action, const QString& name,
                      const std::function<void(QWidget*)>& more = nullptr)
    {
        const QString seen = withModal(action, [&](QWidget* modal) {
            inspect(modal, name);
            if (more)
                more(modal);
            // A box answers as Escape would (No for a question), not with a bare reject.
            if (qobject_cast<QMessageBox*>(modal))
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                rejectModal(modal);
        });
        if (seen.isEmpty())
            m_problems << name + QStringLiteral(": did not open");
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        layOutRuntime();
        QVERIFY(!g_GlobalData.m_machines.isEmpty());
        // The Blockly pages as the build lays them out beside the program.
        for (const char* folder : {"blockly", "blockly_zh_cn"}) {
            const QString src = QStringLiteral(DRAVIK_APP_DIR "/res/") + QLatin1String(folder);
            QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const QString target = testsupport::resFile(QLatin1String(folder) + QLatin1Char('/') + QDir(src).relativeFilePath(file));
                QDir().mkpath(QFileInfo(target).absolutePath());
                QFile::remove(target);
                QVERIFY(QFile::copy(file, target));
            }
        }
        QApplication::setFont(QFont(g_Config.m_windowFont));
        qApp->setStyleSheet(readStyleFile(QStringLiteral(":/res/qss/mainstyle.qss")));
        QVERIFY(!qApp->styleSheet().isEmpty());
    }

    void everyPageAndDialog_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QSize>("size");
        // A window that was larger first: what the pages did at that size must not hold the
        // window or its pages wide.
        QTest::addColumn<QSize>("before");
        for (bool chinese : {false, true}) {
            const char* language = chinese ? "zh" : "en";
            for (const Size& s : kSizes)
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(language, s.name))) << chinese << s.size << QSize();
            QTest::newRow(qPrintable(QStringLiteral("%1_restored").arg(language)))
                << chinese << kSizes[0].size << kSizes[2].size;
        }
    }
    void everyPageAndDialog()
    {
        QFETCH(bool, chinese);
        QFETCH(QSize, size);
        QFETCH(QSize, before);
        m_row = QString::fromLatin1(QTest::currentDataTag());
        m_problems.clear();
        g_Config.m_blocklyEnable = true;
        g_Config.m_pythonEnable = true;
        g_Config.m_language = chinese ? QStringLiteral("Chinese") : QStringLiteral("English");
        QTranslator zh;
        if (chinese) {
            QVERIFY(zh.load(QStringLiteral(":res/translator/tool_zh_cn.qm")));
            QVERIFY(QCoreApplication::installTranslator(&zh));
        }
        {
            MainWindow window;
            QVERIFY(g_GlobalData.GetCurMachine());
            g_GlobalData.GetCurMachine()->SetRunMode(JointMode);
            window.move(0, 0);
            window.resize(before.isValid() ? before : size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (before.isValid()) {
                for (const char* button : {"buttonTeach", "buttonBlockly", "buttonDraw", "buttonPython", "buttonDebug"})
                    QTest::mouseClick(window.findChild<QToolButton*>(button), Qt::LeftButton);
                window.resize(size);
                QApplication::processEvents();
            }
            QCOMPARE(window.size(), size);

            const struct {
                const char* button;
                const char* name;
            } pages[] = {{"buttonDebug", "console"}, {"buttonTeach", "teach"}, {"buttonBlockly", "blockly"},
                         {"buttonDraw", "drawing"}, {"buttonPython", "python"}};
            for (const auto& page : pages) {
                QTest::mouseClick(window.findChild<QToolButton*>(page.button), Qt::LeftButton);
                g_GlobalData.GetCurMachine()->SetRunMode(JointMode);
                inspect(&window, QString::fromLatin1(page.name));
                checkNavigation(window, QString::fromLatin1(page.name));
                // From the default size up the jog panel shows all its rows and the Blockly
                // tool bar all its buttons.
                if (size.height() >= 800)
                    checkNoScrolling(window, "wdg_debug_control", Qt::Vertical, QString::fromLatin1(page.name));
                if (size.width() >= 1200)
                    checkNoScrolling(window, "toolScroll", Qt::Horizontal, QString::fromLatin1(page.name));
            }
            // A point table saved under a long path: the page shows the file it writes.
            window.findChild<QToolButton*>("buttonTeach")->click();
            const QString folder = testsupport::appDir() + QStringLiteral("/data/points of a whole week of teaching the arm");
            QVERIFY(QDir().mkpath(folder));
            const QString file = folder + QStringLiteral("/pick and place with the gripper.kvd");
            QFile::remove(file); // no question about replacing it
            const QString seen = withModal([&] { window.findChild<WndTeach*>()->findChild<QToolButton*>("BtnSaveAs")->click(); },
                                           [&](QWidget* modal) { chooseFile(modal, file); });
            QCOMPARE(seen, QString("QFileDialog"));
            inspect(&window, QStringLiteral("teach_long_file"));

            window.findChild<QToolButton*>("buttonDebug")->click();
            g_GlobalData.GetCurMachine()->SetRunMode(CartesianMode);
            inspect(&window, QStringLiteral("console_cartesian"));
            if (size.height() >= 800)
                checkNoScrolling(window, "wdg_debug_control", Qt::Vertical, QStringLiteral("console_cartesian"));
            g_GlobalData.GetCurMachine()->SetRunMode(JointMode);

            inspectModal([&] { window.OnSettings(); }, QStringLiteral("settings"), [&](QWidget* dialog) {
                // The question of a language change, answered No.
                auto* language = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxLanguage"));
                if (!language) {
                    m_problems << QStringLiteral("settings: no language box");
                    return;
                }
                inspectModal([&] { language->setCurrentIndex(language->currentIndex() == 0 ? 1 : 0); },
                             QStringLiteral("language_question"));
                // Questions answered No, which sends nothing.
                for (const char* button : {"btn_cali_start", "btn_reset_all"})
                    inspectModal([&] { dialog->findChild<QPushButton*>(QLatin1String(button))->click(); },
                                 QStringLiteral("%1_question").arg(QLatin1String(button)));
            });
            inspectModal([&] { window.OnAbout(); }, QStringLiteral("about"));
            inspectModal([&] { window.OnUpdateFirmware(); }, QStringLiteral("firmware_message"));
            // Drawing without a machine.
            window.findChild<QToolButton*>("buttonDraw")->click();
            inspectModal([&] { window.findChild<drawingpanel*>()->findChild<QToolButton*>("BtnRun")->click(); },
                         QStringLiteral("drawing_message"));
        }
        if (chinese)
            QCoreApplication::removeTranslator(&zh);
        for (const QString& problem : m_problems)
            qWarning("%s", qPrintable(problem));
        QVERIFY2(m_problems.isEmpty(), qPrintable(QStringLiteral("%1 layout problems").arg(m_problems.size())));
    }
};

QTEST_MAIN(ShellLayoutTest)
#include "tst_shell_layout.moc"
