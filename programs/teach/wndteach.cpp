// The teach page: form, table cells and the point file.
#include "wndteach.h"

#include "lastingwait.h"
#include "armrun.h"
#include "celltextdelegate.h"
#include "config.h"
#include "globaldata.h"
#include "pointfile.h"
#include "qarm.h"
#include "qcomboboxex.h"
#include "qdoublevalidatorex.h"
#include "qserial.h"
#include "qtablewidgetex.h"
#include "savefile.h"
#include "replyrules.h"
#include "ui_wndteach.h"
#include "xmlpanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextCodec>

namespace {

// Columns 0 to 5 hold the joints, 6 the speed and 7 the pause. These eight are numbers that
// OnTableItemChanged limits; the columns from kColTrigger on hold texts.
constexpr int kColumns = 13;
constexpr int kColTrigger = 8;
constexpr int kColValue = 9;
constexpr int kColAccessory = 10;
constexpr int kColAccessoryValue = 11;
constexpr int kColNote = 12;
// The rows of an opened file that get their cell widgets at once, the rest when shown.
constexpr int kWidgetRowsOnOpen = 100;
// At most about this many rows keep their cell widgets (each row's cost some 30 KB).
constexpr int kMaxWidgetRows = 1000;

// The accessory a row's accessory values were built for (none: no values) and the values,
// in the data of the accessory value cell.
constexpr int kAccessoryRole = Qt::UserRole + 1;
// A list of three texts: the move type (empty unless the accessory is the conveyor), the move
// value and the speed.
constexpr int kValuesRole = Qt::UserRole;

// Paints a cell's text only where no cell widget covers it.
class CoveredCellDelegate : public CellTextDelegate
{
public:
    explicit CoveredCellDelegate(QTableWidget* table) : CellTextDelegate(table), m_table(table) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_table->cellWidget(index.row(), index.column())) {
            CellTextDelegate::paint(painter, option, index);
            return;
        }
        // Draws the cell's background and selection as usual but without its text, which would
        // otherwise show around or through the widget on top.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    QTableWidget* m_table;
};

// Views the string's memory as bytes, two per QChar, without copying. The result is valid only as
// long as text lives unchanged, so use it within the same expression when text is a temporary.
QByteArray utf16Bytes(const QString& text)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
}

// An item the user cannot type into; its text changes through code, such as the combo box laid
// over the cell.
QTableWidgetItem* fixedItem()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The width a line edit needs to show text whole, frame and margins included.
int lineEditWidthFor(QLineEdit* edit, const QString& text)
{
    // Polishing applies the style sheet first; the font metrics below would otherwise be those of
    // the default font.
    edit->ensurePolished();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps two pixels on either side of its text, and one for the cursor.
    const QSize content(edit->fontMetrics().horizontalAdvance(text) + 5 + margins.left() + margins.right(),
                      edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, content, edit).width();
}

// The width a combo box needs to show text whole beside its arrow.
int comboWidthFor(QComboBox* box, const QString& text)
{
    box->ensurePolished();
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.currentText = text;
    opt.frame = box->hasFrame();
    // The style draws the text a pixel in from either side.
    const QSize content(box->fontMetrics().horizontalAdvance(text) + 2, box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, box).width();
}

} // namespace

WndTeach::WndTeach(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_WndTeach>())
{
    ui->setupUi(this);
    connect(ui->BtnNew, &QToolButton::clicked, this, &WndTeach::OnBtnNew);
    connect(ui->BtnOpen, &QToolButton::clicked, this, &WndTeach::OnBtnOpen);
    connect(ui->BtnSave, &QToolButton::clicked, this, &WndTeach::OnBtnSave);
    connect(ui->BtnSaveAs, &QToolButton::clicked, this, &WndTeach::OnBtnSaveAs);
    connect(ui->BtnRun, &QToolButton::clicked, this, &WndTeach::OnBtnRun);
    // Run and Stop share one slot, so OnBtnRun has to tell from the run state which of the two is
    // meant.
    connect(ui->BtnStop, &QToolButton::clicked, this, &WndTeach::OnBtnRun);
    connect(ui->BtnStepRun, &QToolButton::clicked, this, &WndTeach::OnBtnStepRun);
    connect(ui->BtnDown, &QToolButton::clicked, this, &WndTeach::OnBtnDown);
    connect(ui->BtnUp, &QToolButton::clicked, this, &WndTeach::OnBtnUp);
    connect(ui->BtnDel, &QToolButton::clicked, this, &WndTeach::OnBtnDel);
    connect(ui->BtnAdd, &QToolButton::clicked, this, &WndTeach::OnBtnAdd);
    connect(ui->tableWidget, &QTableWidget::cellChanged, this, &WndTeach::OnTableItemChanged);
    connect(&m_timer, &QTimer::timeout, this, &WndTeach::OnTick);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse 10 ms timer drifts by up to 5 %

    QTableWidgetEx* table = ui->tableWidget;
    table->setColumnCount(kColumns);
    table->setHorizontalHeaderLabels({tr("Joint1"), tr("Joint2"), tr("Joint3"), tr("Joint4"), tr("Joint5"),
                                      tr("Joint6"), tr("Speed"), tr("Pause"), tr("Trigger"), tr("Value"),
                                      tr("Accessory"), tr("AccessoryValue"), tr("Note")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    auto* textDelegate = new CellTextDelegate(table);
    table->setItemDelegateForColumn(kColNote, textDelegate);
    // These columns get combo boxes and line edits laid over their items. The note column never
    // has a cell widget and does with the plain delegate.
    auto* coveredDelegate = new CoveredCellDelegate(table);
    for (int column = kColTrigger; column <= kColAccessoryValue; ++column)
        table->setItemDelegateForColumn(column, coveredDelegate);
    // The viewport, not the table, receives the paint events that eventFilter waits for.
    table->viewport()->installEventFilter(this);
    // The current row gets its widgets even when it is out of view. The row is -1 when the table
    // has no current cell, as after clearing.
    connect(table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            buildRowWidgets(row);
    });

    ui->ctlTrigger->addItem(tr("None"));
    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        for (const TriggerInfo& t : arm->m_triggers)
            ui->ctlTrigger->addItem(t.name);
    }
    // Connected after the box is filled, because adding the first entry already changes the index.
    // The value widget for that first choice is therefore made by the direct call below.
    connect(ui->ctlTrigger, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnUITriggerChanged(ui->ctlTrigger->itemText(index)); });
    CreateUITriggerValueWidget();

    ui->boxSlider->addItems({tr("None"), tr("Slider"), tr("Conveyor")});

    // Has no parent, so the unique_ptr is its sole owner; the destructor takes it off the line
    // edit before the member goes.
    m_pauseValidator = std::make_unique<QDoubleValidatorEx>(0, 20000, 2, nullptr);
    ui->edtPause->setValidator(m_pauseValidator.get());
    ui->edtPause->setText(QStringLiteral("2000"));

    m_menu = new QMenu(this);
    m_actionEdit = m_menu->addAction(tr("Edit"));
    m_actionUpdate = m_menu->addAction(tr("Update"));
    connect(m_actionEdit, &QAction::triggered, this, &WndTeach::funL2R);
    connect(m_actionUpdate, &QAction::triggered, this, &WndTeach::funR2L);
    // The table only borrows the menu, which belongs to this page.
    table->m_menu = m_menu;

    table->setColumnWidth(kColAccessoryValue, 400);
    table->setColumnWidth(kColNote, 200);
    m_waitState = CallReady;

    connect(&g_QSerial, &QSerial::sigMessage, this, &WndTeach::OnSerialMessage);
    m_lasting = new LastingWait(this);
    connect(m_lasting, &LastingWait::lasting, this, [this](QString what, QDateTime since) {
        emit lastingWait(tr("The teach run has waited since %1 for the arm's reply to \"%2\"; STOP ends the wait.")
                             .arg(LastingWait::sinceText(since), what));
    });
    m_requery = new StatusRequery(this);
    connect(m_requery, &StatusRequery::due, this, [] { g_QSerial.sendCommand(g_Config.m_gcodeQuery); });

    // Whole numbers from 0 to 100 without leading zeros: "7", "42" and "100" match, "07" and "101"
    // do not.
    ui->lineEditRepeatValue->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d|[1-9]\\d|100)$")), ui->lineEditRepeatValue));
    ui->BtnStop->hide();
    showFileName();
    // The digest of the empty table is the first saved state, so New does not ask about a table
    // nobody has touched.
    m_savedRows = rowsDigest();
    keepTextRoom();
}

// Widens fields to fit their texts and never narrows them: each size is the larger of the present
// one and the one measured. Called at the end of the constructor, when the boxes have their
// entries.
void WndTeach::keepTextRoom()
{
    // The form's sizes, or what the texts need in the style sheet's font.
    QLineEdit* repeat = ui->lineEditRepeatValue;
    // The maximum is raised first, and the minimum then set equal to it, which fixes the field's
    // width.
    repeat->setMaximumWidth(qMax(repeat->maximumWidth(), lineEditWidthFor(repeat, repeat->placeholderText())));
    repeat->setMinimumWidth(repeat->maximumWidth());
    // Measured with the upper limit of the pause validator.
    ui->edtPause->setMinimumWidth(qMax(ui->edtPause->minimumWidth(), lineEditWidthFor(ui->edtPause, QStringLiteral("20000"))));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->label_4, ui->label_2, ui->label_3, ui->label,
                                                       ui->labletriggerValue}) {
        w->ensurePolished();
        w->setMinimumWidth(qMax(w->minimumWidth(), w->sizeHint().width()));
    }
    // The boxes show their first entry whole; a longer one gets its room when the window has it.
    for (QComboBox* box : {ui->ctlTrigger, ui->boxSlider})
        box->setMinimumWidth(qMax(box->minimumWidth(), comboWidthFor(box, box->itemText(0))));
    ui->groupBox_2->setMinimumWidth(qMax(ui->groupBox_2->minimumWidth(), ui->groupBox_2->minimumSizeHint().width()));
    // The row below the table keeps the 90 pixels of the form, or the height its buttons and
    // fields need.
    ui->horizontalWidget->setMinimumHeight(qMax(ui->horizontalWidget->minimumHeight(), ui->horizontalWidget->minimumSizeHint().height()));
}

// The child widgets are deleted by the QWidget destructor, after this class's members are gone, so
// everything that could still call into the page or use a member is cut off here first.
WndTeach::~WndTeach()
{
    m_timer.stop();
    armrun::release(armrun::Teach);
    // g_QSerial is a global object and can go on emitting after the page has gone.
    disconnect(&g_QSerial, nullptr, this, nullptr);
    // Deleting the table's contents would otherwise emit changes to slots of an object that is
    // already half destroyed.
    ui->tableWidget->blockSignals(true);
    // The line edit outlives m_pauseValidator, which goes with the members.
    ui->edtPause->setValidator(nullptr);
}

// Only remembers the panel; showEvent puts it into the layout.
void WndTeach::AddXmlControl(XmlPanel* panel)
{
    m_xmlPanel = panel;
}

void WndTeach::showEvent(QShowEvent* event)
{
    // The panel is in the page's layout only between show and hide. Adding it makes it a child of
    // the layout's widget; hideEvent takes it out of the layout but does not change its parent.
    if (m_xmlPanel)
        ui->verticalLayout->addWidget(m_xmlPanel);
    QWidget::showEvent(event);
}

void WndTeach::hideEvent(QHideEvent* event)
{
    if (m_xmlPanel)
        ui->verticalLayout->removeWidget(m_xmlPanel);
    QWidget::hideEvent(event);
}

// Modal: returns when the user closes the box, and events, including timers and serial messages,
// are processed meanwhile.
void WndTeach::information(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

// The items come first: buildRowWidgets reads its texts from them and does nothing for a row
// without an accessory item.
void WndTeach::UpdateJointPanel(const ST_PointInfo& point, int row)
{
    fillRow(point, row);
    buildRowWidgets(row);
}

// Writes one point into the items of an existing row. It makes no widgets for a row that has none,
// which keeps loading a long file cheap; the items alone hold the row's values.
void WndTeach::fillRow(const ST_PointInfo& point, int row)
{
    QTableWidgetEx* table = ui->tableWidget;
    // The point's mode has no column of its own. It travels in the user data of the first joint's
    // item, where GetJointPanel reads it back.
    for (int i = 0; i < 6; ++i) {
        auto* item = new QTableWidgetItem(pointfile::cellText(point.joints[i]));
        if (i == 0)
            item->setData(Qt::UserRole, point.mode);
        table->setItem(row, i, item);
    }
    table->setItem(row, 6, new QTableWidgetItem(pointfile::cellText(point.speed)));
    table->setItem(row, 7, new QTableWidgetItem(pointfile::cellText(point.pause)));

    // The texts the combo boxes end on: a name not among their choices leaves the first.
    // The texts are the choices' own, shared by every row.
    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        // Without a current machine the row gets no trigger item; buildRowWidgets and
        // GetJointPanel both check for that.
        auto* trigger = fixedItem();
        const auto known = arm->m_triggers.constFind(point.trigger);
        trigger->setText(known != arm->m_triggers.cend() ? known.key() : ui->ctlTrigger->itemText(0));
        table->setItem(row, kColTrigger, trigger);
    }
    auto* accessory = fixedItem();
    // MatchFixedString alone ignores case, hence the second flag. An unknown name gives -1, which
    // qMax turns into 0, the "None" entry.
    const int choice = ui->boxSlider->findText(point.accessory, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    accessory->setText(ui->boxSlider->itemText(qMax(choice, 0)));
    table->setItem(row, kColAccessory, accessory);
    setSliderValue(row, point.accessory, point.accessoryValues);
    CreateTableTriggerValueWidget(row, point.trigger, point.triggerValue);
    table->setItem(row, kColNote, new QTableWidgetItem(point.note));
}

// Lays the editors over a row's items. The accessory box marks a row as built: buildShownRows,
// setSliderValue and CreateTableTriggerValueWidget all test for it, so a row that has it is left
// alone here.
void WndTeach::buildRowWidgets(int row)
{
    QTableWidgetEx* table = ui->tableWidget;
    const QTableWidgetItem* accessoryItem = table->item(row, kColAccessory);
    if (!accessoryItem || table->cellWidget(row, kColAccessory))
        return;
    if (const QTableWidgetItem* triggerItem = table->item(row, kColTrigger)) {
        if (QArm* arm = g_GlobalData.GetCurMachine()) {
            auto* box = new QComboBoxEx;
            box->setEditable(false);
            box->addItem(tr("None"));
            for (auto it = arm->m_triggers.cbegin(); it != arm->m_triggers.cend(); ++it)
                box->addItem(it.key());
            // The item's text is selected before the signal is connected, so that building a row
            // does not count as a change by the user and run OnTableTriggerChanged.
            box->setCurrentText(triggerItem->text());
            connect(box, &QComboBoxEx::sigIndexChanged, this, &WndTeach::OnTableTriggerChanged);
            table->setCellWidget(row, kColTrigger, box);
        }
    }
    auto* accessory = new QComboBoxEx;
    accessory->setObjectName(QStringLiteral("comBoxSlider"));
    accessory->setEditable(false);
    for (int i = 0; i < ui->boxSlider->count(); ++i)
        accessory->addItem(ui->boxSlider->itemText(i));
    // Again before connecting, so that OnComboBoxExSlider does not run for the value the row
    // already has.
    accessory->setCurrentText(accessoryItem->text());
    table->setCellWidget(row, kColAccessory, accessory);
    connect(accessory, &QComboBoxEx::sigIndexChanged, this, &WndTeach::OnComboBoxExSlider);
    buildAccessoryValueWidget(row);
    buildValueWidget(row);
    // Counts built rows, so that buildShownRows knows when to take widgets away again.
    ++m_widgetRows;
}

// Gives the rows in view and the current row their widgets, then, once more than kMaxWidgetRows
// rows have them, removes those of the other rows. The items keep the values, and a later paint
// brings the widgets back.
void WndTeach::buildShownRows()
{
    QTableWidgetEx* table = ui->tableWidget;
    const int rows = table->rowCount();
    if (rows == 0)
        return;
    // rowAt gives -1 where no row lies; last then stays one below first, so the range is empty.
    const int first = table->rowAt(0);
    int last = first - 1;
    if (first >= 0) {
        // No row at the bottom edge means that the table ends above it, so the view reaches to the
        // last row.
        last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        // At most 200 rows in one pass: with first at 40, last is 239 at most.
        last = qMin(last, first + 199);
        for (int row = first; row <= last; ++row)
            buildRowWidgets(row);
    }
    const int current = table->currentRow();
    if (current >= 0)
        buildRowWidgets(current);
    if (m_widgetRows <= kMaxWidgetRows)
        return;

    // The items hold the values: a row out of view loses nothing with its widgets, unless
    // one of them has the focus.
    const QWidget* focus = QApplication::focusWidget();
    // Counted anew from the table rather than adjusted, so that rows deleted since then no longer
    // weigh in.
    m_widgetRows = 0;
    for (int row = 0; row < rows; ++row) {
        if (!table->cellWidget(row, kColAccessory))
            continue;
        // A row in view or the current one is kept outright, and the column loop then ends at
        // once. For the others, the loop looks for the focus in one of the four widgets or in a
        // child, such as a line edit inside the accessory container.
        bool keep = (row >= first && row <= last) || row == current;
        for (int column = kColTrigger; !keep && column <= kColAccessoryValue; ++column) {
            QWidget* widget = table->cellWidget(row, column);
            keep = widget && focus && (widget == focus || widget->isAncestorOf(focus));
        }
        if (keep) {
            ++m_widgetRows;
            continue;
        }
        for (int column = kColTrigger; column <= kColAccessoryValue; ++column)
            table->removeCellWidget(row, column);
    }
}

// Only watches: the event goes on to the base class in every case. m_buildQueued merges many
// paints into one queued pass.
bool WndTeach::eventFilter(QObject* watched, QEvent* event)
{
    // Rows come into view by scrolling, resizing or loading: build their widgets after the
    // paint that shows them (their items' texts meanwhile).
    if (event->type() == QEvent::Paint && watched == ui->tableWidget->viewport() && !m_buildQueued) {
        m_buildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the work, so that later paints can queue the next pass. The
                // repaints caused by new widgets soon come to rest, because rows already built are
                // skipped.
                m_buildQueued = false;
                buildShownRows();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Reads a row back from its items alone, so it works the same for rows without widgets. Returns
// false for a row outside the table. A field whose item is missing keeps what the caller's point
// held, except the numbers, which become 0.
bool WndTeach::GetJointPanel(int row, ST_PointInfo& point)
{
    QTableWidgetEx* table = ui->tableWidget;
    if (row < 0 || row >= table->rowCount())
        return false;
    // Text that is no number also reads as 0, the result of a failed toFloat.
    auto number = [table, row](int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text().toFloat() : 0.0f;
    };
    for (int i = 0; i < 6; ++i)
        point.joints[i] = number(i);
    point.speed = number(6);
    point.pause = number(7);
    if (const QTableWidgetItem* item = table->item(row, kColTrigger))
        point.trigger = item->text();
    if (const QTableWidgetItem* item = table->item(row, 0))
        point.mode = item->data(Qt::UserRole).toInt();

    // The value is read only for a trigger the machine knows; for "None" the point keeps the value
    // it came with.
    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        if (arm->GetTriggerByName(point.trigger)) {
            const QTableWidgetItem* item = table->item(row, kColValue);
            point.triggerValue = item ? item->text() : QString();
        }
    }

    if (const QTableWidgetItem* item = table->item(row, kColAccessory))
        point.accessory = item->text();
    // Without the role the cell has no accessory values, and the list is only padded to three
    // below, so that parts 0 to 2 can be indexed.
    const QTableWidgetItem* values = table->item(row, kColAccessoryValue);
    if (values && values->data(kAccessoryRole).isValid())
        point.accessoryValues = values->data(kValuesRole).toStringList();
    while (point.accessoryValues.size() < 3)
        point.accessoryValues.append(QString());

    if (const QTableWidgetItem* item = table->item(row, kColNote))
        point.note = item->text();
    return true;
}

// Replaces the value item of a row to suit the trigger. The combo box for it is made only when the
// row already has its widgets; otherwise buildRowWidgets adds it later from the item.
void WndTeach::CreateTableTriggerValueWidget(int row, QString trigger, QString value)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return;
    QTableWidgetEx* table = ui->tableWidget;
    // The old box has to go first, since buildValueWidget skips a cell that still has one.
    table->removeCellWidget(row, kColValue); // deleted by the table

    const TriggerInfo* info = arm->GetTriggerByName(trigger);
    QTableWidgetItem* item = nullptr;
    if (info && info->keytype == QLatin1String("list")) {
        // The list's combo box edits it, ending on the first key for a value not among them.
        item = fixedItem();
        // With the keys A and B, the value "B" stays "B", while "C" becomes "A". The item thus
        // agrees with what the combo box will show.
        QString text = info->keys.isEmpty() ? QString() : info->keys.first().name;
        for (const TriggerKey& key : info->keys) {
            if (key.name == value) {
                text = key.name;
                break;
            }
        }
        item->setText(text);
    } else if (info) {
        // A trigger of another key type takes typed text, so this item stays editable, unlike the
        // other two.
        item = new QTableWidgetItem(value);
    } else {
        // No such trigger, as for "None": an empty cell that cannot be edited.
        item = fixedItem();
    }
    table->setItem(row, kColValue, item);
    if (table->cellWidget(row, kColAccessory))
        buildValueWidget(row);
}

// Needs the trigger and value items in place. Only a trigger of the "list" type gets a box here;
// other values are typed into the item itself.
void WndTeach::buildValueWidget(int row)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    QTableWidgetEx* table = ui->tableWidget;
    const QTableWidgetItem* trigger = table->item(row, kColTrigger);
    QTableWidgetItem* item = table->item(row, kColValue);
    if (!arm || !trigger || !item || table->cellWidget(row, kColValue))
        return;
    const TriggerInfo* info = arm->GetTriggerByName(trigger->text());
    if (!info || info->keytype != QLatin1String("list"))
        return;
    auto* box = new QComboBox(this);
    for (const TriggerKey& key : info->keys)
        box->addItem(key.name);
    box->setCurrentText(item->text());
    // The row is looked up when the choice changes. A row number captured here would point at the
    // wrong row once rows above were added or deleted.
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, box](int) {
        const int at = rowOfCellWidget(kColValue, box);
        if (QTableWidgetItem* value = at < 0 ? nullptr : ui->tableWidget->item(at, kColValue))
            value->setText(box->currentText());
    });
    table->setCellWidget(row, kColValue, box);
}

// Stores the accessory's values in the item and, for a row with widgets, builds the editors anew.
// "None", or an empty accessory without values, leaves a blank item without the roles, which means
// no editors.
void WndTeach::setSliderValue(unsigned int row, QString accessory, QStringList values)
{
    QTableWidgetEx* table = ui->tableWidget;
    // Removed first, because buildAccessoryValueWidget leaves a cell that has a widget as it is.
    table->removeCellWidget(int(row), kColAccessoryValue);
    auto* item = fixedItem();
    if (!((accessory.isEmpty() && values.isEmpty()) || accessory == tr("None"))) {
        // Exactly three parts from here on: ["", "10"] gains an empty speed, and a fourth part
        // would be dropped.
        while (values.size() < 3)
            values.append(QString());
        values = values.mid(0, 3);
        // What the editors end on: the type's combo box keeps Relative for an unknown type.
        if (accessory == tr("Conveyor"))
            values[0] = values[0] == tr("Absolute") ? tr("Absolute") : tr("Relative");
        else
            values[0].clear();
        // For a listed accessory the choice's own string is stored, so that the rows share its
        // text; a name not in the list is kept as given.
        const int choice = ui->boxSlider->findText(accessory, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        item->setData(kAccessoryRole, choice >= 0 ? ui->boxSlider->itemText(choice) : accessory);
        item->setData(kValuesRole, values);
    }
    table->setItem(int(row), kColAccessoryValue, item);
    if (table->cellWidget(int(row), kColAccessory))
        buildAccessoryValueWidget(int(row));
}

// Builds the editors for the values kept in the item: a type box for the conveyor, then the move
// value and the speed. The item remains the place the values are read from.
void WndTeach::buildAccessoryValueWidget(int row)
{
    QTableWidgetEx* table = ui->tableWidget;
    const QTableWidgetItem* item = table->item(row, kColAccessoryValue);
    if (!item || !item->data(kAccessoryRole).isValid() || table->cellWidget(row, kColAccessoryValue))
        return;
    const QString accessory = item->data(kAccessoryRole).toString();
    const QStringList values = item->data(kValuesRole).toStringList();

    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("SliderValue"));
    auto* layout = new QHBoxLayout(container);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    container->setProperty("gcode", QStringLiteral("M21G01"));
    // The table takes ownership of the container and, through it, of the editors and the
    // validator.
    table->setCellWidget(row, kColAccessoryValue, container);

    // Each editor writes its part of the values back into the item.
    auto store = [this, container](int part, const QString& text) {
        // Looked up at each edit, as rows can have moved since the container was made. An edit
        // that finds no row or item is dropped.
        const int at = rowOfCellWidget(kColAccessoryValue, container);
        QTableWidgetItem* cell = at < 0 ? nullptr : ui->tableWidget->item(at, kColAccessoryValue);
        if (!cell)
            return;
        // Only the one part is replaced, and the other two are written back as stored. The
        // resulting cellChanged has no effect in OnTableItemChanged, which ignores columns above
        // 7.
        QStringList stored = cell->data(kValuesRole).toStringList();
        while (stored.size() < 3)
            stored.append(QString());
        stored[part] = text;
        cell->setData(kValuesRole, stored);
    };

    if (accessory == tr("Conveyor")) {
        auto* type = new QComboBox(container);
        type->setObjectName(QStringLiteral("comboBoxType"));
        type->addItem(tr("Relative"), QStringLiteral("G91"));
        type->addItem(tr("Absolute"), QStringLiteral("G90"));
        // Part 0 of the values. Selected before connecting, so that showing the stored type does
        // not write it back.
        type->setCurrentText(values.value(0));
        layout->addWidget(type);
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [store, type](int) { store(0, type->currentText()); });
    }

    // One validator serves both fields and is deleted with the container.
    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.0-9]*")), container);
    auto* value = new QLineEdit(container);
    value->setObjectName(QStringLiteral("lineEditValue"));
    value->setPlaceholderText(tr("move value"));
    value->setValidator(validator);
    value->setText(values.value(1));
    layout->addWidget(value);
    auto* speed = new QLineEdit(container);
    speed->setObjectName(QStringLiteral("lineEditSpeed"));
    speed->setPlaceholderText(tr("speed"));
    speed->setValidator(validator);
    speed->setText(values.value(2));
    layout->addWidget(speed);
    // Connected after setText, so that only later edits are stored: the move value as part 1, the
    // speed as part 2.
    connect(value, &QLineEdit::textChanged, this, [store](const QString& text) { store(1, text); });
    connect(speed, &QLineEdit::textChanged, this, [store](const QString& text) { store(2, text); });
}

// Brings an edited number within its column's limits and into the file's format. Text that is no
// number counts as 0 before the limits apply.
void WndTeach::OnTableItemChanged(int row, int column)
{
    QTableWidgetItem* item = ui->tableWidget->item(row, column);
    if (!item || column < 0 || column > 7)
        return;
    // A changed text raises cellChanged again and so re-enters this slot. It ends there as soon as
    // the text comes out the same, because an item ignores data equal to its own.
    item->setText(pointfile::cellText(pointfile::limitCell(column, item->text().toFloat())));
}

// Reads the file twice: once for the headers alone, then for the rows. False with the old table
// intact means that the file was refused up front; false after clearTable leaves the rows read so
// far. The caller sets the file name on true.
bool WndTeach::LoadFile(QString path)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (pointfile::tooLarge(file.size())) {
        information(tr("The point file %1 has %2 bytes; at most %3 are opened.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(file.size())
                        .arg(pointfile::kMaxFileBytes));
        return false;
    }
    // The headers are checked before the table is touched: a file that fails keeps it.
    if (!checkHeaders(file, arm->m_name) || !file.seek(0))
        return false;
    // Also forgets the current file name, so a load that breaks off below leaves the table without
    // a file that Save would overwrite.
    clearTable();

    QTableWidgetEx* table = ui->tableWidget;
    // Fitting column 0 to its contents on every new row walks every row: fit it once at the end.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    // No painting while the rows go in; updates are switched on again after the last row is
    // selected.
    table->setUpdatesEnabled(false);
    const bool chinese = g_Config.isChinese();
    bool complete = true;
    pointfile::LineReader reader(&file);
    QByteArray raw;
    while (reader.next(raw)) {
        const QStringList fields = pointfile::splitLine(raw);
        if (pointfile::isHeader(fields)) {
            // The second pass checks each header again as it comes to it, and stops at one that is
            // not accepted.
            const pointfile::HeaderCheck check = pointfile::checkHeader(fields, arm->m_name);
            if (check == pointfile::HeaderCheck::Accepted)
                continue;
            complete = false;
            if (check == pointfile::HeaderCheck::OtherMachine)
                information(tr("device is not compatible"));
            else if (check == pointfile::HeaderCheck::OldVersion)
                information(tr("version is not compatible"));
            break;
        }
        ST_PointInfo point;
        // A line that does not decode is left out without a message and does not make the load
        // incomplete.
        if (!pointfile::decodeRow(fields, chinese, point))
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        fillRow(point, row);
        // The rows further down get their widgets when they come into view.
        if (row < kWidgetRowsOnOpen)
            buildRowWidgets(row);
        // Every new cell widget posts its polish and layout requests, and each post scans
        // the queue for one to merge with: hand them out now and then, or a long file
        // loads in quadratic time.
        if (row % 200 == 199)
            QCoreApplication::sendPostedEvents();
    }
    // Selecting makes the last row current, and currentCellChanged then builds its widgets.
    if (table->rowCount() > 0)
        table->selectRow(table->rowCount() - 1);
    table->setUpdatesEnabled(true);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Taken from the table, not from the file: limits and formatting may have changed the texts,
    // and that alone should not count as an edit.
    m_savedRows = rowsDigest();
    return complete;
}

// Reads on to the end of the file, or to the first header that is refused, and leaves the position
// there, so the caller has to seek back. Every header has to be accepted, not just the first.
bool WndTeach::checkHeaders(QFile& file, const QString& machine)
{
    pointfile::LineReader reader(&file);
    QByteArray raw;
    while (reader.next(raw)) {
        // Only a line of one comma can be a header (GBK has no "," inside a character).
        const int nul = raw.indexOf('\0');
        // Counts commas before the first NUL, if there is one. "a,b" is looked at further; "a,b,c"
        // and a line without a comma are skipped without being decoded.
        if ((nul < 0 ? raw : raw.left(nul)).count(',') != 1)
            continue;
        switch (pointfile::checkHeader(pointfile::splitLine(raw), machine)) {
        case pointfile::HeaderCheck::Accepted:
            continue;
        case pointfile::HeaderCheck::OtherMachine:
            information(tr("device is not compatible"));
            return false;
        case pointfile::HeaderCheck::OldVersion:
            information(tr("version is not compatible"));
            return false;
        // Refused without a message, unlike the two cases above.
        case pointfile::HeaderCheck::Malformed:
            return false;
        }
    }
    // Also the result for a file in which no line has exactly one comma.
    return true;
}

// Writes the header line and the rows, and on success makes these rows the saved state. After a
// failed write the table still counts as changed.
bool WndTeach::SaveFile(QString path)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return false;
    // Fetched once and used for both the file and the digest, so the two describe the same rows.
    const QString rows = rowsText();
    if (!saveFileWhole(path, pointfile::codec()->fromUnicode(pointfile::headerLine(arm->m_name) + '\n' + rows)))
        return false;
    // Hashes the UTF-16 text, not the encoded file bytes, because rowsDigest compares on that
    // form.
    m_savedRows = QCryptographicHash::hash(utf16Bytes(rows), QCryptographicHash::Sha1);
    return true;
}

QString WndTeach::rowsText()
{
    QString text;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        // A fresh point for each row: GetJointPanel leaves some fields untouched, and a reused one
        // would carry values over from the row before.
        ST_PointInfo point;
        GetJointPanel(row, point);
        text += pointfile::rowLine(point) + QLatin1Char('\n');
    }
    return text;
}

// Tells whether the table has changed since m_savedRows was set. It must feed the same characters
// in the same order as rowsText(), or a table just saved would look changed.
QByteArray WndTeach::rowsDigest()
{
    // rowsText() piece by piece, without holding it whole.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QString newline(QLatin1Char('\n'));
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        ST_PointInfo point;
        GetJointPanel(row, point);
        // The temporary line lives until the end of this statement, which is as long as utf16Bytes
        // needs it.
        hash.addData(utf16Bytes(pointfile::rowLine(point)));
        hash.addData(utf16Bytes(newline));
    }
    return hash.result();
}

void WndTeach::showFileName()
{
    const QString name = m_fileName.isEmpty() ? tr("Untitled") : QDir::toNativeSeparators(m_fileName);
    // A long path loses its middle; the tool tip has it whole.
    ui->labelFileName->setFullText(tr("File: %1").arg(name));
    ui->labelFileName->setToolTip(name);
}

void WndTeach::OnBtnNew()
{
    if (m_runState == 1) {
        information(tr("running,stop first"));
        return;
    }
    // Compares contents, so an edit that has been undone by hand does not bring up the question.
    if (rowsDigest() != m_savedRows) {
        QMessageBox box(QMessageBox::Question, QString(), tr("Save the point table before New clears it?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setInformativeText(tr("The table has changed since it was last opened or saved."));
        box.button(QMessageBox::Save)->setText(tr("Save"));
        box.button(QMessageBox::Discard)->setText(tr("Discard"));
        box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
        box.setDefaultButton(QMessageBox::Save);
        // Closing the box or pressing Escape counts as Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Save) {
            // A save that failed, or whose file dialog was cancelled, keeps the table.
            if (!save())
                return;
        } else if (answer != QMessageBox::Discard) {
            return;
        }
    }
    clearTable();
}

// Empties the table and puts the page back to having no file. It does not ask, so OnBtnNew does
// that first; LoadFile calls it once the headers have passed.
void WndTeach::clearTable()
{
    QTableWidgetEx* table = ui->tableWidget;
    // While the rows still exist, since a widget is addressed by its row.
    for (int row = 0; row < table->rowCount(); ++row) {
        table->removeCellWidget(row, kColTrigger);
        table->removeCellWidget(row, kColValue);
    }
    table->clearContents();
    table->setRowCount(0);
    // Neither rows nor widgets are left, so the count starts over, and the digest below is that of
    // an empty table.
    m_widgetRows = 0;
    m_savedRows = rowsDigest();
    m_fileName.clear();
    showFileName();
    // If another trigger was chosen, this also runs OnUITriggerChanged through the index signal.
    ui->ctlTrigger->setCurrentIndex(0);
    ui->edtPause->setText(QStringLiteral("0"));
    g_QSerial.sendCommand(g_Config.m_gcodeQuery);
}

void WndTeach::OnBtnOpen()
{
    // Loading replaces the rows, so it has to wait until the run has been stopped.
    if (m_runState == 1) {
        information(tr("running,stop first"));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"),
                                                      QCoreApplication::applicationDirPath() + "/data/",
                                                      tr("Data Files(*.kvd)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // The name is taken only for a file loaded in full. After a partial load the page shows
    // "Untitled", and Save asks for a path.
    if (LoadFile(path)) {
        m_fileName = path;
        showFileName();
    }
}

void WndTeach::OnBtnSave()
{
    save();
}

void WndTeach::OnBtnSaveAs()
{
    saveAs();
}

// True only when the rows have been written, which OnBtnNew relies on before it clears the table.
// A page without a file name goes through the file dialog.
bool WndTeach::save()
{
    if (m_fileName.isEmpty())
        return saveAs();
    if (SaveFile(m_fileName))
        return true;
    information(tr("The file %1 could not be saved.").arg(QDir::toNativeSeparators(m_fileName)));
    return false;
}

// A cancelled dialog returns false without a message; a failed write is reported.
bool WndTeach::saveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save File"),
                                                QCoreApplication::applicationDirPath() + "/data/",
                                                tr("Data Files(*.kvd)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return false;
    // Done before writing, so that m_fileName below is the path actually written.
    path = pointfile::withSuffix(path);
    if (!SaveFile(path)) {
        information(tr("The file %1 could not be saved.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Set after success only: when the write fails, Save still goes to the previous file.
    m_fileName = path;
    showFileName();
    return true;
}
