/*
 * Joins the controls of the drawing page to a GraphicsView, which holds the drawing and carries
 * out its run. Clicks and keys go to the view as calls; the view answers through syncDrawing,
 * which sets the Run and Stop buttons, and notice, which opens a message box. The edit or draw
 * mode is kept in the view and not here, so the tab styles have to change together with it.
 * Samples, inserted files and text reach the drawing through AddImage and AddText.
 */
#include "drawingpanel.h"

#include "globaldata.h"
#include "graphicsview.h"
#include "qserial.h"
#include "ui_drawingpanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Edit is the left tab and Draw the right one, so they differ in which top corner is rounded. The
// active style adds the coloured bottom border.
const char kEditActive[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-bottom:4px solid "
                           "rgb(240,203,98);border-radius:0px;border-top-left-radius:10px;";
const char kEditInactive[] =
    "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-top-left-radius:10px;";
const char kDrawActive[] = "background:rgb(255,255,255);color:rgb(0,0,0);border-bottom:4px solid "
                           "rgb(240,203,98);border-radius:0px;border-top-right-radius:10px;";
const char kDrawInactive[] =
    "background:rgb(218,220,232);color:rgb(255,255,255);border-radius:0px;border-top-right-radius:10px;";

// Shared by the preview in the text box and the text put on the drawing, so that both have the
// same size.
constexpr int kTextPointSize = 13;
constexpr int kSampleSize = 60;

} // namespace

drawingpanel::drawingpanel(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_drawingpanel>())
{
    // Creates the widgets behind ui, so it has to come before any other use of them.
    ui->setupUi(this);
    setAutoFillBackground(true);
    // The form's 50 pixels, or what the caption needs in the style sheet's font.
    ui->btn_AddText->ensurePolished();
    ui->btn_AddText->setMinimumWidth(qMax(ui->btn_AddText->minimumWidth(), ui->btn_AddText->sizeHint().width()));

    m_view = new GraphicsView(ui->graphicsView);
    // The layout is looked up by its name in the form. Renaming it there still compiles, but
    // findChild then returns null and this call fails at run time.
    ui->graphicsView->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_3"))->addWidget(m_view);

    ui->listWidget->setIconSize(QSize(kSampleSize, kSampleSize));
    ui->listWidget->setResizeMode(QListView::Adjust);
    ui->listWidget->setViewMode(QListView::IconMode);
    ui->listWidget->setMovement(QListView::Static);
    ui->listWidget->setSpacing(10);
    LoadSamples();

    connect(m_view, &GraphicsView::syncDrawing, this, &drawingpanel::OnSigDrawingState);
    connect(m_view, &GraphicsView::notice, this, &drawingpanel::showNotice);
    connect(ui->BtnOpen, &QToolButton::clicked, this, &drawingpanel::OnButtonOpen);
    connect(ui->BtnSave, &QToolButton::clicked, this, &drawingpanel::OnButtonSave);
    connect(ui->BtnNew, &QToolButton::clicked, this, &drawingpanel::OnButtonClearClicked);
    connect(ui->BtnRun, &QToolButton::clicked, this, &drawingpanel::OnButtonRunClicked);
    connect(ui->BtnStop, &QToolButton::clicked, this, &drawingpanel::OnButtonStopClicked);
    connect(ui->BtnEdit, &QToolButton::clicked, this, &drawingpanel::OnButtonEditClicked);
    connect(ui->BtnDraw, &QToolButton::clicked, this, &drawingpanel::OnButtonDrawClicked);
    connect(ui->BtnInsert, &QToolButton::clicked, this, &drawingpanel::OnButtonInsertClicked);
    connect(ui->BtnDelete, &QToolButton::clicked, this, &drawingpanel::OnButtonDeleteClicked);
    connect(ui->btn_AddText, &QPushButton::clicked, this, &drawingpanel::OnBtnAddTextClicked);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &drawingpanel::changedFont);

    // currentFontChanged fires only on a change, so the preview's first font is set by hand.
    QFont font = ui->fontComboBox->currentFont();
    font.setPointSize(kTextPointSize);
    ui->plainTextEdit->setFont(font);

    ui->BtnRun->show();
    ui->BtnStop->hide();
    ui->BtnOpen->hide();
    ui->BtnSave->hide();
    ui->BtnSaveAs->hide();

    // toggleMode inverts the view's mode, so setting it to drawing and toggling once starts the
    // page in edit mode, with icons and styles to match.
    m_view->SetDrawingStatus(true);
    OnButtonDrawClicked();
}

// Defined here, where ui_drawingpanel.h makes Ui_drawingpanel complete, as unique_ptr needs to
// delete it. m_view is freed by Qt through its parent.
drawingpanel::~drawingpanel() = default;

// Can be called again: the old entries are cleared first. A missing folder leaves the list empty
// without a message.
void drawingpanel::LoadSamples()
{
    ui->listWidget->clear();
    const QString folder = globalData::GetResPath() + QStringLiteral("samples/svg");
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.svg")},
                                            QDir::Files | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        auto* item = new QListWidgetItem;
        item->setSizeHint(QSize(kSampleSize, kSampleSize));
        // The item must be in the list before setItemWidget below can attach a cell to it.
        ui->listWidget->addItem(item);

        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("buttonDrawIconWidget"));
        // The cell carries the file's path in its window icon text, and On_listWidgetItem reads it
        // from there; the text is not shown.
        cell->setWindowIconText(path);
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* label = new QLabel(cell);
        QPixmap picture(path);
        // Only larger pictures are scaled, with their proportions kept: 120 x 30 becomes 60 x 15.
        // A file that cannot be read gives a null pixmap of width 0, so its entry stays in the
        // list without a picture.
        if (picture.width() > kSampleSize || picture.height() > kSampleSize)
            picture = picture.scaled(kSampleSize, kSampleSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        label->setPixmap(picture);
        layout->addWidget(label);
        ui->listWidget->setItemWidget(item, cell);
    }
    ui->listWidget->setSizeIncrement(kSampleSize, kSampleSize);
    // Without UniqueConnection a second LoadSamples would connect the slot again, and one click
    // would add the image twice.
    if (ui->listWidget->count() > 0)
        connect(ui->listWidget, &QListWidget::itemClicked, this, &drawingpanel::On_listWidgetItem,
                Qt::UniqueConnection);
}

void drawingpanel::On_listWidgetItem(QListWidgetItem* item)
{
    if (QWidget* cell = ui->listWidget->itemWidget(item))
        m_view->AddImage(cell->windowIconText());
}

// Flips the mode instead of selecting one, and both tab buttons end up here. It relies on
// SetDrawingStatus updating m_drawingMode, which the next call reads.
void drawingpanel::toggleMode()
{
    const bool drawing = !m_view->m_drawingMode;
    m_view->SetDrawingStatus(drawing);
    if (drawing) {
        ui->BtnEdit->setIcon(QIcon(QStringLiteral(":/res/images/4x/draw_edit_dis.png")));
        ui->BtnEdit->setStyleSheet(QLatin1String(kEditInactive));
        ui->BtnDraw->setIcon(QIcon(QStringLiteral(":/res/images/4x/draw_pen.png")));
        ui->BtnDraw->setStyleSheet(QLatin1String(kDrawActive));
    } else {
        ui->BtnEdit->setIcon(QIcon(QStringLiteral(":/res/images/4x/draw_edit.png")));
        ui->BtnEdit->setStyleSheet(QLatin1String(kEditActive));
        ui->BtnDraw->setIcon(QIcon(QStringLiteral(":/res/images/4x/draw_pen_dis.png")));
        ui->BtnDraw->setStyleSheet(QLatin1String(kDrawInactive));
    }
}

void drawingpanel::OnButtonEditClicked()
{
    toggleMode();
}

void drawingpanel::OnButtonDrawClicked()
{
    toggleMode();
}

void drawingpanel::OnButtonRunClicked()
{
    if (!g_QSerial.IsConnected()) {
        QMessageBox::information(this, tr("Warning"), tr("No machine connected"), QMessageBox::Ok);
        return;
    }
    // The buttons change before SyncData so that a syncDrawing signal sent during that call has
    // the last word on them.
    ui->BtnRun->hide();
    ui->BtnStop->show();
    m_view->SyncData();
}

void drawingpanel::OnButtonStopClicked()
{
    ui->BtnRun->show();
    ui->BtnStop->hide();
    m_view->Stop();
}

void drawingpanel::StopDrawing()
{
    OnButtonStopClicked();
}

// Unlike StopDrawing, leaves the view and the buttons alone when nothing is running.
void drawingpanel::StopOnWindowClose()
{
    if (m_view->isRunning())
        OnButtonStopClicked();
}

// Only sets the buttons and does not call the view, so a signal from the view cannot lead back
// into Stop.
void drawingpanel::OnSigDrawingState(bool running)
{
    ui->BtnRun->setVisible(!running);
    ui->BtnStop->setVisible(running);
}

// show() and hide() come through this virtual method, so leaving the page ends its run. Only the
// change from visible to hidden stops the view; hiding an enclosing widget does not call it.
void drawingpanel::setVisible(bool visible)
{
    if (isVisible() && !visible) {
        ui->BtnRun->show();
        ui->BtnStop->hide();
        m_view->Stop();
    }
    QWidget::setVisible(visible);
}

// Receives keys that the focused child has not used, so a D typed into the text box stays text.
// The base class is not called, so other keys do not travel on to the parent.
void drawingpanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_D)
        m_view->DeleteSelected();
}

void drawingpanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->resize(ui->graphicsView->size());
}

void drawingpanel::OnButtonInsertClicked()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Image File"), QCoreApplication::applicationDirPath() + QStringLiteral("/data/"),
        tr("Image Files(*.jpg *.png *.bmp *.svg);; JPEG Files(*.jpg);; PNG Files(*.png);; BMP Files(*.bmp);; SVG "
           "Files(*.svg)"));
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        m_view->AddImage(path);
}

void drawingpanel::OnButtonClearClicked()
{
    m_view->clear();
}

void drawingpanel::OnButtonDeleteClicked()
{
    m_view->DeleteSelected();
}

void drawingpanel::OnBtnAddTextClicked()
{
    const QString text = ui->plainTextEdit->toPlainText();
    if (text.isEmpty())
        return;
    QFont font = ui->fontComboBox->currentFont();
    font.setPointSize(kTextPointSize);
    m_view->AddText(text, font);
}

// font is a copy, so forcing the point size does not touch the combo box's own font.
void drawingpanel::changedFont(QFont font)
{
    font.setPointSize(kTextPointSize);
    ui->plainTextEdit->setFont(font);
}

void drawingpanel::OpenDrawingFile(QString path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "a/part.nc" gives "nc". Without a dot the whole path is compared instead. The comparison is
    // case-sensitive, so "part.NC" goes to OpenDrawingFile.
    const QString suffix = dot < 0 ? path : path.mid(dot + 1);
    if (suffix == QLatin1String("nc"))
        m_view->OpenNCFile(path);
    else
        m_view->OpenDrawingFile(path);
}

// No control shows the Open and Save buttons; the page writes no drawing files.
void drawingpanel::OnButtonOpen() {}
void drawingpanel::OnButtonSave() {}

// Shown without blocking, unlike the box in OnButtonRunClicked, so the view's signal returns at
// once and several notices can be open together. The box is on the heap and deletes itself when
// closed.
void drawingpanel::showNotice(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
