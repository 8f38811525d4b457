// The compiled-in pictures and the application style sheet: every picture the windows name
// is there at four times its shown size, drawn clear of its edges; the variants differ from
// their base; the style sheet parses and names only pictures that exist.
//
// With DRAVIK_SHOTS_DIR set, sheet() also writes sheet.png (every picture on the colour it
// is shown on, at 1x and 2x) and style.png (sample widgets under the style sheet) there.

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colours that pictureSheet() paints behind the pictures, so that each is judged on the ground it
// is shown on. kCurrent lies behind every "_hover" picture and kInactive behind the "_dis" ones,
// except connect_dis, which has kWhite like its base.
const QColor kPage(247, 247, 250);
const QColor kBar(60, 63, 79);
const QColor kCurrent(125, 214, 249);
const QColor kInactive(218, 220, 232);
const QColor kWhite(255, 255, 255);

// One row of the picture table. picture() checks the file against the size, and pictureSheet()
// takes the background and the layout from it.
struct Picture
{
    // Points to a string literal, so copies of a row may be kept freely. It is also the test row's
    // name and the source of the caption on the sheet.
    const char* path;
    int width;  // shown size; the file holds four times as many pixels
    int height;
    QColor background;
};

// The single list behind the size test and the picture sheet; a picture left out here is covered
// by neither. The order of the rows is also the order in which the sheet draws them.
const QVector<Picture>& pictures()
{
    // Built on the first call and kept for the whole run, which is why a reference can be
    // returned.
    static const QVector<Picture> all = {
        // navigation column
        {":/res/images/4x/left_Icon.png", 64, 64, kBar},
        {":/res/images/4x/lefg_cmd.png", 46, 46, kBar},
        {":/res/images/4x/lefg_cmd_hover.png", 46, 46, kCurrent},
        {":/res/images/4x/left_teach.png", 46, 46, kBar},
        {":/res/images/4x/left_teach_hover.png", 46, 46, kCurrent},
        {":/res/images/4x/lefg_blockly.png", 46, 46, kBar},
        {":/res/images/4x/lefg_blockly_hover.png", 46, 46, kCurrent},
        {":/res/images/4x/left_draw.png", 46, 46, kBar},
        {":/res/images/4x/left_draw_hover.png", 46, 46, kCurrent},
        {":/res/images/4x/left_python.png", 46, 46, kBar},
        {":/res/images/4x/left_python_hover.png", 46, 46, kCurrent},
        {":/res/images/4x/left_set.png", 52, 52, kBar},
        {":/res/images/4x/left_set_hover.png", 52, 52, kCurrent},
        // title bar
        {":/res/images/4x/help.png", 24, 24, kBar},
        {":/res/images/4x/minwin.png", 24, 24, kBar},
        {":/res/images/4x/maxwin.png", 24, 24, kBar},
        {":/res/images/4x/cloaswin.png", 24, 24, kBar},
        // information and command bar
        {":/res/images/4x/connect.png", 46, 46, kWhite},
        {":/res/images/4x/connect_dis.png", 46, 46, kWhite},
        {":/res/images/4x/joint.png", 32, 32, kWhite},
        {":/res/images/4x/joint_dis.png", 32, 32, kInactive},
        {":/res/images/4x/coord.png", 32, 32, kWhite},
        {":/res/images/4x/coord_dis.png", 32, 32, kInactive},
        {":/res/images/4x/homing.png", 46, 46, QColor(125, 214, 249)},
        {":/res/images/4x/zeropos.png", 46, 46, QColor(240, 203, 98)},
        {":/res/images/4x/stop.png", 46, 46, QColor(221, 109, 103)},
        {":/res/images/4x/contnue.png", 46, 46, QColor(170, 211, 240)},
        // page tool bars
        {":/res/images/4x/newfile.png", 46, 46, kPage},
        {":/res/images/4x/open.png", 46, 46, kPage},
        {":/res/images/4x/save.png", 46, 46, kPage},
        {":/res/images/4x/saveas.png", 46, 46, kPage},
        {":/res/images/4x/run.png", 46, 46, kPage},
        {":/res/images/4x/stoppython.png", 52, 52, kPage},
        {":/res/images/4x/step.png", 52, 52, kPage},
        {":/res/images/4x/addpoint.png", 46, 46, kPage},
        {":/res/images/4x/delete.png", 46, 46, kPage},
        {":/res/images/4x/moveup.png", 46, 46, kPage},
        {":/res/images/4x/movedown.png", 46, 46, kPage},
        {":/res/images/4x/export.png", 46, 46, kPage},
        {":/res/images/4x/download.png", 46, 46, kPage},
        {":/res/images/4x/draw_edit.png", 46, 46, kWhite},
        {":/res/images/4x/draw_edit_dis.png", 46, 46, kInactive},
        {":/res/images/4x/draw_pen.png", 46, 46, kWhite},
        {":/res/images/4x/draw_pen_dis.png", 46, 46, kInactive},
        // jog panel buttons
        {":/res/images/4x/gripper_on.png", 46, 46, kWhite},
        {":/res/images/4x/gripper_off.png", 46, 46, kWhite},
        {":/res/images/4x/setpen.png", 46, 46, kWhite},
        // About dialog and home page
        {":/res/images/4x/logo.png", 128, 128, kPage},
        {":/res/image/arm.png", 400, 300, kPage},
        {":/res/image/delta.png", 400, 300, kPage},
        {":/res/image/scara.png", 400, 300, kPage},
        {":/res/image/six.png", 400, 300, kPage},
    };
    return all;
}

// Gives an empty string when the resource can't be opened. Both tests that call it must therefore
// fail on an empty sheet themselves; otherwise a missing file would look like one with nothing to
// complain about.
QString readStyleSheet()
{
    QFile file(QStringLiteral(":/res/qss/mainstyle.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Whether any pixel of the outermost ring is not fully transparent.
bool touchesEdge(const QImage& image)
{
    // Needs an image whose alpha can be read per pixel; picture() converts to ARGB32 first. The
    // slightest alpha counts, so even a faint antialiased pixel on the ring is reported as a
    // cut-off drawing.
    const int w = image.width();
    const int h = image.height();
    // Top and bottom rows together; the loop below takes the left and right columns, so the four
    // corners are looked at twice.
    for (int x = 0; x < w; ++x)
        if (qAlpha(image.pixel(x, 0)) || qAlpha(image.pixel(x, h - 1)))
            return true;
    for (int y = 0; y < h; ++y)
        if (qAlpha(image.pixel(0, y)) || qAlpha(image.pixel(w - 1, y)))
            return true;
    return false;
}

// The share of pixels that are drawn at all.
double coverage(const QImage& image)
{
    // A pixel counts only when it is more than half opaque, so soft shadows and thin antialiased
    // borders don't raise the share.
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++drawn;
    // The cast to double prevents an integer division, which would give 0 for anything but a full
    // picture. The image must not be empty. For a 184 by 184 picture the limit of 0.02 in
    // picture() means at least 678 of 33856 pixels.
    return double(drawn) / (qint64(image.width()) * image.height());
}

// Kept outside the test class because a Qt message handler is a plain function and gets no pointer
// to user data.
QStringList s_warnings;

// Stands in for Qt's message handler while styleSheetParses() runs. It keeps warnings and anything
// more severe, and drops debug and info messages. Nothing is printed meanwhile, so the test has to
// show the collected text itself.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << text;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class tst_res_pictures : public QObject
{
    Q_OBJECT

private slots:
    void picture_data();
    void picture();
    void variantsDifferFromTheirBase_data();
    void variantsDifferFromTheirBase();
    void styleSheetParses();
    void styleSheetNamesExistingPictures();
    void sheet();
};

// One row per picture, named by its path, so that a failure says which file is at fault and a
// single picture can be run by name.
void tst_res_pictures::picture_data()
{
    // Column names and types must match the QFETCH lines in picture() exactly; the link between
    // them is checked only at run time.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("shown");
    for (const Picture& p : pictures())
        QTest::newRow(p.path) << QString::fromLatin1(p.path) << QSize(p.width, p.height);
}

// The checks go from cheap to detailed, and each relies on the ones before: the pixel loops need a
// decoded image of known size.
void tst_res_pictures::picture()
{
    QFETCH(QString, path);
    QFETCH(QSize, shown);

    // Tells a picture missing from the resources apart from one that is there but can't be
    // decoded, which the next check catches.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QImage image(path);
    QVERIFY(!image.isNull());
    // A picture shown at 46 by 46 must hold 184 by 184 pixels, and one shown at 400 by 300 must
    // hold 1600 by 1200.
    QCOMPARE(image.size(), shown * 4);
    // A PNG may load as indexed or without an alpha channel. After the conversion each pixel has
    // its own alpha; a picture without transparency becomes opaque throughout and so fails the
    // edge check.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!touchesEdge(image), "the drawing is cut off at the edge");
    // Even a single stroke covers a few per cent; an empty source or one drawn far too
    // small for its view box leaves next to nothing.
    QVERIFY2(coverage(image) > 0.02, qPrintable(QString::number(coverage(image))));
}

// Pairs each base picture with its variant by file name, without folder or extension. No base is
// in both lists, so the row names stay unique.
void tst_res_pictures::variantsDifferFromTheirBase_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("variant");
    // Only the navigation pictures have a "_hover" variant; the list below holds those with a
    // "_dis" variant.
    const char* const hovers[] = {"lefg_cmd", "left_teach", "lefg_blockly", "left_draw", "left_python", "left_set"};
    for (const char* name : hovers)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name) + "_hover";
    const char* const greyed[] = {"connect", "joint", "coord", "draw_edit", "draw_pen"};
    for (const char* name : greyed)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name) + "_dis";
}

// Guards against a variant that is merely a copy of its base, in which case a button would not
// show its change of state.
void tst_res_pictures::variantsDifferFromTheirBase()
{
    QFETCH(QString, base);
    QFETCH(QString, variant);
    const QImage a(":/res/images/4x/" + base + ".png");
    const QImage b(":/res/images/4x/" + variant + ".png");
    // Needed before the comparison: a null image differs from a loaded one, so a missing variant
    // would otherwise pass.
    QVERIFY(!a.isNull() && !b.isNull());
    // Images in different formats compare as unequal whatever they show. Bringing both to one
    // format makes the result depend on the pixels.
    QVERIFY(a.convertToFormat(QImage::Format_ARGB32) != b.convertToFormat(QImage::Format_ARGB32));
}

// Qt reports style sheet errors only as warnings, not through a return value, so the test collects
// the messages while the sheet is put to use.
void tst_res_pictures::styleSheetParses()
{
    const QString sheet = readStyleSheet();
    QVERIFY(!sheet.isEmpty());

    // The list outlives a single test, so text from an earlier use has to go first.
    s_warnings.clear();
    // No check that can fail may stand between this line and the one that restores the handler. A
    // failing QVERIFY returns from the function and would leave the collector installed for the
    // tests that follow.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(sheet);
    // Setting the sheet alone is not enough, as Qt parses it when a widget is polished. The probe
    // is never shown; ensurePolished() forces that step.
    QWidget probe;
    auto* button = new QToolButton(&probe);
    // With a class and an object name of its own, the button also draws in rules that select by
    // either of them.
    button->setObjectName(QStringLiteral("btn_reset"));
    probe.ensurePolished();
    button->ensurePolished();
    qInstallMessageHandler(previous);
    // Taken off before the verdict, so that the other tests run without the sheet whether or not
    // this one passes.
    qApp->setStyleSheet(QString());

    QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join('\n')));
}

void tst_res_pictures::styleSheetNamesExistingPictures()
{
    const QString sheet = readStyleSheet();
    // Captures what stands between the brackets without surrounding blanks: "url(
    // :/res/images/4x/logo.png )" gives ":/res/images/4x/logo.png". A path can therefore contain
    // neither a blank nor a closing bracket.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*([^)\\s]+)\\s*\\)"));
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // Also keeps the loop honest: with an empty sheet it would find no match and check nothing.
    QVERIFY(sheet.contains(QStringLiteral("url(:/res/images/4x/logo.png)")));
}

namespace {

// Draws all pictures of the table into one image: those up to 64 wide in a grid of eight columns,
// the wider ones below it, three to a row. Both parts are 1200 pixels wide, 8 times 150 and 3
// times 400.
QImage pictureSheet()
{
    const int cell = 150;
    const int columns = 8;
    const QVector<Picture>& all = pictures();
    QVector<Picture> icons;
    QVector<Picture> large;
    // The width alone decides: left_Icon at 64 still goes into the grid, logo at 128 to the large
    // ones.
    for (const Picture& p : all)
        (p.width > 64 ? large : icons) << p;

    // Rounds up, so that a last row that is only partly filled gets its space: 47 icons give (47 +
    // 7) / 8 = 6 rows. The term with large.size() + 2 does the same for three columns.
    const int iconRows = (icons.size() + columns - 1) / columns;
    QImage sheet(columns * cell, iconRows * cell + 320 * ((large.size() + 2) / 3), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the gaps between the boxes need a fill.
    sheet.fill(QColor(200, 200, 205));
    QPainter painter(&sheet);
    // The files hold four times the shown size, so each icon is scaled down here; without
    // smoothing the edges would look ragged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    // A size in pixels keeps the captions the same whatever the resolution of the screen.
    font.setPixelSize(11);
    painter.setFont(font);

    for (int i = 0; i < icons.size(); ++i) {
        const Picture& p = icons.at(i);
        // Each box leaves 2 pixels free on every side of its cell. Icon 10 falls in column 2, row
        // 1, so its box starts at 302, 152 and measures 146 by 146.
        const QRect box((i % columns) * cell + 2, (i / columns) * cell + 2, cell - 4, cell - 4);
        painter.fillRect(box, p.background);
        // The 1x copy is left out where both would not fit side by side: a width of 32 needs 3 *
        // 32 + 16 = 112 of the 146 pixels, but 46 needs 154, so from there on only the 2x copy is
        // drawn.
        const QImage image(p.path);
        // as shown, and as shown at a scale factor of 2
        if (3 * p.width + 16 <= box.width())
            painter.drawImage(QRect(box.left() + 6, box.top() + 6, p.width, p.height), image);
        // Placed from the right edge, so it stays clear of the 1x copy at the left.
        painter.drawImage(QRect(box.right() - 2 * p.width - 4, box.top() + 6, 2 * p.width, 2 * p.height), image);
        // Picks a caption that can be read on the ground: kBar has a lightness of 69 and gets
        // white, kCurrent has 187 and gets black.
        painter.setPen(p.background.lightness() < 140 ? Qt::white : Qt::black);
        painter.drawText(box.adjusted(4, 0, -4, -4), Qt::AlignBottom | Qt::AlignLeft,
                         QString::fromLatin1(p.path).section('/', -1));
    }
    const int top = iconRows * cell;
    for (int i = 0; i < large.size(); ++i) {
        const Picture& p = large.at(i);
        const QRect box((i % 3) * 400, top + (i / 3) * 320, 400, 320);
        painter.fillRect(box.adjusted(2, 2, -2, -2), p.background);
        // Fits the picture into 396 by 300 and leaves the strip below for the caption. A 400 by
        // 300 picture becomes 396 by 297, while the 128 by 128 logo is enlarged to 300 by 300.
        const QSize shown = QSize(p.width, p.height).scaled(396, 300, Qt::KeepAspectRatio);
        painter.drawImage(QRect(box.topLeft() + QPoint(2, 2), shown), QImage(p.path));
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(6, 0, -6, -4), Qt::AlignBottom | Qt::AlignLeft,
                         QString::fromLatin1(p.path).section('/', -1));
    }
    return sheet;
}

// Captions of the sample in Chinese, to see the CJK glyphs in the narrow buttons.
bool s_chinese = false;

// The lookup is exact, including case, line breaks and spelling: "STOP" and "Stop" are separate
// keys, and "COMMOND" has to be written the same way where the button is made.
QString caption(const QString& english)
{
    static const QHash<QString, QString> chinese = {
        {"COMMOND", "命令"}, {"TEACHING", "示教"}, {"BLOCKLY", "积木"}, {"DRAWING", "绘图"},
        {"PYTHON", "编程"}, {"SETTING", "设置"}, {"CONNECTED", "已连接"}, {"UNNNECTED", "未连接"},
        {"JOINT MODE", "关节模式"}, {"COORD MODE", "坐标模式"}, {"HOMING", "回零"},
        {"ZERO POS", "零位"}, {"STOP", "停止"}, {"CONTINUE", "继续"}, {"New", "新建"},
        {"Open", "打开"}, {"Save", "保存"}, {"SaveAs", "另存为"}, {"Export", "导出"},
        {"Download", "下载"}, {"Run", "运行"}, {"Stop", "停止"}, {"Step", "单步"},
        {"Add", "添加"}, {"Delete", "删除"}, {"Move\nup", "上移"}, {"Move\ndown", "下移"},
        {"Edit", "编辑"}, {"Draw", "绘制"}, {"Examples", "示例"}, {"Checked", "已选"},
        {"Unchecked", "未选"}, {"Grip", "夹紧"}, {"Release", "松开"}, {"Pen", "笔高"}};
    // A text without an entry comes back in English instead of empty.
    return s_chinese ? chinese.value(english, english) : english;
}

// Builds one button the way the sample needs it. The parent owns it, but the caller still has to
// add it to a layout.
QToolButton* toolButton(const QString& name, const QString& text, const QString& icon, int size,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption(text));
    // An empty icon name leaves the button without a picture, for callers that put together an
    // icon with several states themselves.
    if (!icon.isEmpty())
        button->setIcon(QIcon(":/res/images/4x/" + icon + ".png"));
    button->setIconSize(QSize(size, size));
    // Decided by the English text that was passed in: the title bar buttons pass none and show
    // only their icon.
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    return button;
}

// A stand-in of the window's bars and of the widgets the pages use, to see the sheet at work.
QWidget* styleSample()
{
    // Has no parent, so the caller owns it and, through it, the widgets and layouts built below.
    auto* window = new QWidget;
    // The object names matter throughout this function: they are what the id selectors of a style
    // sheet match.
    window->setObjectName(QStringLiteral("centralwidget"));
    // The selector limits the background to this widget; without it the rule would reach the
    // children as well.
    window->setStyleSheet(QStringLiteral("QWidget#centralwidget { background: rgb(247,247,250); }"));
    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    auto* title = new QWidget(window);
    title->setObjectName(QStringLiteral("widgetTitel"));
    // Has the style paint the background of this plain widget, so that a colour set in the sheet
    // becomes visible. The other bars set it for the same reason.
    title->setAttribute(Qt::WA_StyledBackground);
    title->setMinimumHeight(45);
    auto* titleRow = new QHBoxLayout(title);
    auto* brand = new QLabel(QStringLiteral("<span style='color:#00bde3;font-size:18pt'>DR</span>"
                                            "<span style='color:#00bde3;font-size:12pt'>AVIK</span> "
                                            "<span style='font-size:12pt;color:#f2f2f2'>Studio</span>"),
                             title);
    brand->setObjectName(QStringLiteral("labelTitleIcon"));
    titleRow->addWidget(brand);
    auto* version = new QLabel(QStringLiteral(" V1.013"), title);
    version->setObjectName(QStringLiteral("labelTitleVersion"));
    titleRow->addWidget(version);
    titleRow->addStretch();
    // One word gives both the object name and the picture: "help" becomes btnTitlehelp and
    // help.png.
    for (const char* name : {"help", "minwin", "maxwin", "cloaswin"})
        titleRow->addWidget(toolButton(QStringLiteral("btnTitle") + name, QString(), name, 24, title));
    // Spans both columns; the row below holds the navigation at the left and the main part at the
    // right.
    grid->addWidget(title, 0, 0, 1, 2);

    auto* nav = new QWidget(window);
    nav->setObjectName(QStringLiteral("bottomControl"));
    nav->setAttribute(Qt::WA_StyledBackground);
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(0, 0, 0, 0);
    navColumn->setSpacing(0);
    auto* logo = new QPushButton(nav);
    logo->setObjectName(QStringLiteral("buttonIcon"));
    QIcon logoIcon(QStringLiteral(":/res/images/4x/left_Icon.png"));
    // The button is disabled, and Qt would grey its picture. Registering the same file for the
    // disabled state keeps the colours.
    logoIcon.addFile(QStringLiteral(":/res/images/4x/left_Icon.png"), QSize(), QIcon::Disabled);
    logo->setIcon(logoIcon);
    logo->setIconSize(QSize(64, 64));
    logo->setMinimumSize(90, 90);
    logo->setEnabled(false);
    navColumn->addWidget(logo);
    const struct { const char* name; const char* text; const char* icon; int size; } navButtons[] = {
        {"buttonDebug", "COMMOND", "lefg_cmd", 46}, {"buttonTeach", "TEACHING", "left_teach", 46},
        {"buttonBlockly", "BLOCKLY", "lefg_blockly", 46}, {"buttonDraw", "DRAWING", "left_draw", 46},
        {"buttonPython", "PYTHON", "left_python", 46}, {"buttonSetting", "SETTING", "left_set", 52}};
    for (const auto& b : navButtons) {
        // No icon name is passed, because the icon set below needs two pictures.
        QToolButton* button = toolButton(b.name, b.text, QString(), b.size, nav);
        QIcon icon(QStringLiteral(":/res/images/4x/%1.png").arg(b.icon));
        // The disabled state carries the "_hover" picture, so disabling a navigation button is
        // what marks it as the current page.
        icon.addFile(QStringLiteral(":/res/images/4x/%1_hover.png").arg(b.icon), QSize(), QIcon::Disabled);
        button->setIcon(icon);
        // qstrcmp() gives 0 on a match, so buttonDebug alone is disabled and shows
        // lefg_cmd_hover.png; the others show their base picture.
        button->setEnabled(qstrcmp(b.name, "buttonDebug") != 0);
        navColumn->addWidget(button);
    }
    navColumn->addStretch();
    grid->addWidget(nav, 1, 0);

    auto* main = new QWidget(window);
    auto* mainColumn = new QVBoxLayout(main);
    auto* info = new QWidget(main);
    info->setObjectName(QStringLiteral("infoWidget"));
    info->setAttribute(Qt::WA_StyledBackground);
    auto* infoRow = new QHBoxLayout(info);
    // The two states of the connection button side by side. Both have the same object name and so
    // get the same rules.
    infoRow->addWidget(toolButton(QStringLiteral("btn_connect"), QStringLiteral("CONNECTED"), QStringLiteral("connect"), 46, info));
    infoRow->addWidget(toolButton(QStringLiteral("btn_connect"), QStringLiteral("UNNNECTED"), QStringLiteral("connect_dis"), 46, info));
    auto* machine = new QComboBox(info);
    machine->setObjectName(QStringLiteral("comboBox"));
    machine->addItem(QStringLiteral("Pelkorn"));
    infoRow->addWidget(machine);
    infoRow->addWidget(new QLabel(QStringLiteral("Firmware 1.0  Com："), info));
    auto* port = new QComboBox(info);
    port->setObjectName(QStringLiteral("comPort"));
    port->addItem(QStringLiteral("ttyS0"));
    infoRow->addWidget(port);
    infoRow->addStretch();
    auto* modes = new QWidget(info);
    modes->setObjectName(QStringLiteral("widget_4"));
    modes->setAttribute(Qt::WA_StyledBackground);
    modes->setMinimumSize(180, 90);
    auto* modeColumn = new QVBoxLayout(modes);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(0);
    QToolButton* joint = toolButton(QStringLiteral("btn_mode_joint"), QStringLiteral("JOINT MODE"), QStringLiteral("joint"), 32, modes);
    // Replaces the text-under-icon style that toolButton() has set.
    joint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Lets the two mode buttons share the height of the field evenly, without gaps between them.
    joint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A widget's own sheet wins over the application's. Joint mode is drawn as chosen, with a
    // white ground and a coloured bar; the other button is drawn as inactive. The upper one rounds
    // the top right corner and the lower one the bottom right.
    joint->setStyleSheet(QStringLiteral("background:rgb(255,255,255);color:rgb(0,0,0);border-left:4px solid rgb(240,203,98);border-radius:0px;border-top-right-radius:10px;"));
    QToolButton* coord = toolButton(QStringLiteral("btn_mode_coord"), QStringLiteral("COORD MODE"), QStringLiteral("coord_dis"), 32, modes);
    coord->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    coord->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    coord->setStyleSheet(QStringLiteral("background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-bottom-right-radius:10px;"));
    modeColumn->addWidget(joint);
    modeColumn->addWidget(coord);
    infoRow->addWidget(modes);
    const struct { const char* name; const char* text; const char* icon; } commands[] = {
        {"btn_reset", "HOMING", "homing"}, {"btn_zeropos", "ZERO POS", "zeropos"},
        {"btn_stop", "STOP", "stop"}, {"btn_continue", "CONTINUE", "contnue"}};
    for (const auto& c : commands)
        infoRow->addWidget(toolButton(c.name, c.text, c.icon, 46, info));
    mainColumn->addWidget(info);

    auto* content = new QWidget(main);
    content->setObjectName(QStringLiteral("ContentWidget"));
    content->setAttribute(Qt::WA_StyledBackground);
    auto* contentRow = new QHBoxLayout(content);
    auto* page = new QWidget(content);
    auto* pageColumn = new QVBoxLayout(page);
    // Made without a parent; addLayout() further down hands it to the page's column.
    auto* toolbar = new QHBoxLayout;
    const struct { const char* text; const char* icon; } tools[] = {
        {"New", "newfile"}, {"Open", "open"}, {"Save", "save"}, {"SaveAs", "saveas"}, {"Export", "export"},
        {"Download", "download"}, {"Run", "run"}, {"Stop", "stoppython"}, {"Step", "step"}, {"Add", "addpoint"},
        {"Delete", "delete"}, {"Move\nup", "moveup"}, {"Move\ndown", "movedown"}};
    // These buttons get no object name, so only rules that don't ask for one apply to them.
    for (const auto& t : tools)
        toolbar->addWidget(toolButton(QString(), t.text, t.icon, 46, page));
    QToolButton* edit = toolButton(QStringLiteral("BtnEdit"), QStringLiteral("Edit"), QStringLiteral("draw_edit"), 46, page);
    // Same pairing as for the modes: Edit is drawn as the active tab and Draw, with its "_dis"
    // picture, as the inactive one.
    edit->setStyleSheet(QStringLiteral("background:rgb(255,255,255);color:rgb(0,0,0);border-bottom:4px solid rgb(240,203,98);border-radius:0px;border-top-left-radius:10px;"));
    QToolButton* draw = toolButton(QStringLiteral("BtnDraw"), QStringLiteral("Draw"), QStringLiteral("draw_pen_dis"), 46, page);
    draw->setStyleSheet(QStringLiteral("background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-top-right-radius:10px;"));
    toolbar->addSpacing(12);
    toolbar->addWidget(edit);
    toolbar->addWidget(draw);
    toolbar->addStretch();
    pageColumn->addLayout(toolbar);

    auto* body = new QHBoxLayout;
    auto* console = new QTextBrowser(page);
    console->setObjectName(QStringLiteral("consoleInfo"));
    console->append(QStringLiteral("<font color='#DD6D67'>open serial success!</font>"));
    console->append(QStringLiteral("<font color='#3C3F4F'>$H</font>"));
    console->append(QStringLiteral("<font color='#E6AA46'>ok</font>"));
    // append() takes the text as HTML here, so the angle brackets of the status line have to be
    // escaped to appear.
    console->append(QStringLiteral("<font color='#E6AA46'>&lt;Idle,Angle(ABCDEFG):0.00,90.00,0.00,...&gt;</font>"));
    body->addWidget(console, 2);

    auto* middle = new QVBoxLayout;
    auto* group = new QGroupBox(caption(QStringLiteral("Examples")), page);
    auto* groupColumn = new QVBoxLayout(group);
    auto* check = new QCheckBox(caption(QStringLiteral("Checked")), group);
    check->setChecked(true);
    groupColumn->addWidget(check);
    groupColumn->addWidget(new QCheckBox(caption(QStringLiteral("Unchecked")), group));
    auto* progress = new QProgressBar(group);
    // The bar's default range is 0 to 100, so this fills 60 per cent of it.
    progress->setValue(60);
    groupColumn->addWidget(progress);
    auto* line = new QLineEdit(QStringLiteral("G0 X10"), group);
    groupColumn->addWidget(line);
    // Gets neither text nor picture here; what it shows has to come from the style sheet.
    auto* logoLabel = new QLabel(group);
    logoLabel->setObjectName(QStringLiteral("logo"));
    logoLabel->setFixedSize(128, 128);
    groupColumn->addWidget(logoLabel);
    middle->addWidget(group);
    auto* tabs = new QTabWidget(page);
    auto* table = new QTableWidget(6, 4, tabs);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("Pause")});
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
    // Shows the colours of a selected row next to those of ordinary ones.
    table->selectRow(1);
    tabs->addTab(table, QStringLiteral("Table"));
    auto* tree = new QTreeWidget(tabs);
    tree->setHeaderHidden(true);
    auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Snippets")});
    new QTreeWidgetItem(top, {QStringLiteral("move")});
    // Has to come after the items are added, as it opens only those that exist.
    tree->expandAll();
    tabs->addTab(tree, QStringLiteral("Tree"));
    middle->addWidget(tabs);
    body->addLayout(middle, 2);

    auto* jog = new QListWidget(page);
    jog->setObjectName(QStringLiteral("wdg_debug_control"));
    const struct { const char* text; const char* icon; } jogButtons[] = {
        {"Grip", "gripper_on"}, {"Release", "gripper_off"}, {"Pen", "setpen"}};
    // Made without a parent; setItemWidget() below passes it to the list.
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    for (const auto& j : jogButtons)
        rowLayout->addWidget(toolButton(QString(), j.text, j.icon, 46, row));
    auto* item = new QListWidgetItem(jog);
    // A list item doesn't take its height from the widget placed on it. Without the hint the row
    // would be too low for the buttons.
    item->setSizeHint(QSize(260, 90));
    jog->setItemWidget(item, row);
    for (int i = 0; i < 12; ++i)
        jog->addItem(QStringLiteral("row %1").arg(i));
    jog->setMaximumWidth(280);
    body->addWidget(jog, 1);
    pageColumn->addLayout(body);
    contentRow->addWidget(page);
    // The stretch gives the content all height that the information bar doesn't need.
    mainColumn->addWidget(content, 1);
    grid->addWidget(main, 1, 1);

    window->resize(1400, 800);
    return window;
}

}  // namespace

// Output for the eye rather than a check of looks: it fails only if a folder, a window or a file
// can't be made, and is skipped unless a target folder is given.
void tst_res_pictures::sheet()
{
    const QString dir = qEnvironmentVariable("DRAVIK_SHOTS_DIR");
    if (dir.isEmpty())
        QSKIP("DRAVIK_SHOTS_DIR is not set");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(pictureSheet().save(dir + "/sheet.png"));

    // From here on the windows need the sheet; the picture sheet above is drawn without any
    // widget.
    qApp->setStyleSheet(readStyleSheet());
    for (bool chinese : {false, true}) {
        // Set before styleSample() builds the captions.
        s_chinese = chinese;
        // Destroyed at the end of each pass, so the two language versions are never open together.
        std::unique_ptr<QWidget> sample(styleSample());
        sample->show();
        // A window that is not exposed yet may not have its final layout, so the picture is taken
        // only afterwards.
        QVERIFY(QTest::qWaitForWindowExposed(sample.get()));
        QVERIFY(sample->grab().save(dir + (chinese ? "/style_zh.png" : "/style.png")));
    }
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("No machine connected"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // show() returns at once, whereas exec() would wait for somebody to press a button.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.grab().save(dir + "/messagebox.png"));
    s_chinese = false;
    qApp->setStyleSheet(QString());
}

// Creates the QApplication that the widgets and qApp need. The moc output is included after it
// because the test class is declared in this source file itself.
QTEST_MAIN(tst_res_pictures)
#include "tst_res_pictures.moc"
