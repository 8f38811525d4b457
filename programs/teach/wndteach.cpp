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

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QTextCodec>

namespace {

constexpr int kColumns = 13;
constexpr int kColTrigger = 8;
constexpr int kColValue = 9;
constexpr int kColAccessory = 10;
constexpr int kColAccessoryValue = 11;
constexpr int kColNote = 12;

// The style sheet gives the box's text a minimum width, which Qt then sizes the box by
// instead of the text: make the minimum the text's own width.
void fitText(QMessageBox& box)
{
    box.ensurePolished();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(qMax(label->minimumWidth(), label->sizeHint().width()));
}

QTableWidgetItem* fixedItem()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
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
    table->setItemDelegateForColumn(kColValue, textDelegate);
    table->setItemDelegateForColumn(kColNote, textDelegate);

    ui->ctlTrigger->addItem(tr("None"));
    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        for (const TriggerInfo& t : arm->m_triggers)
            ui->ctlTrigger->addItem(t.name);
    }
    connect(ui->ctlTrigger, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnUITriggerChanged(ui->ctlTrigger->itemText(index)); });
    CreateUITriggerValueWidget();

    ui->boxSlider->addItems({tr("None"), tr("Slider"), tr("Conveyor")});

    m_pauseValidator = std::make_unique<QDoubleValidatorEx>(0, 20000, 2, nullptr);
    ui->edtPause->setValidator(m_pauseValidator.get());
    ui->edtPause->setText(QStringLiteral("2000"));

    m_menu = new QMenu(this);
    m_actionEdit = m_menu->addAction(tr("Edit"));
    m_actionUpdate = m_menu->addAction(tr("Update"));
    connect(m_actionEdit, &QAction::triggered, this, &WndTeach::funL2R);
    connect(m_actionUpdate, &QAction::triggered, this, &WndTeach::funR2L);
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

    ui->lineEditRepeatValue->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d|[1-9]\\d|100)$")), ui->lineEditRepeatValue));
    ui->BtnStop->hide();
    showFileName();
}

WndTeach::~WndTeach()
{
    m_timer.stop();
    armrun::release(armrun::Teach);
    disconnect(&g_QSerial, nullptr, this, nullptr);
    ui->tableWidget->blockSignals(true);
    ui->edtPause->setValidator(nullptr);
}

void WndTeach::AddXmlControl(XmlPanel* panel)
{
    m_xmlPanel = panel;
}

void WndTeach::showEvent(QShowEvent* event)
{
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

void WndTeach::information(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

void WndTeach::UpdateJointPanel(const ST_PointInfo& point, int row)
{
    QTableWidgetEx* table = ui->tableWidget;
    for (int i = 0; i < 6; ++i) {
        auto* item = new QTableWidgetItem(pointfile::cellText(point.joints[i]));
        if (i == 0)
            item->setData(Qt::UserRole, point.mode);
        table->setItem(row, i, item);
    }
    table->setItem(row, 6, new QTableWidgetItem(pointfile::cellText(point.speed)));
    table->setItem(row, 7, new QTableWidgetItem(pointfile::cellText(point.pause)));

    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        auto* box = new QComboBoxEx;
        box->setEditable(false);
        box->addItem(tr("None"));
        for (auto it = arm->m_triggers.cbegin(); it != arm->m_triggers.cend(); ++it)
            box->addItem(it.key());
        box->setCurrentText(point.trigger);
        connect(box, &QComboBoxEx::sigIndexChanged, this, &WndTeach::OnTableTriggerChanged);
        table->setCellWidget(row, kColTrigger, box);
    }

    if (point.accessory == tr("None"))
        table->setItem(row, kColAccessoryValue, fixedItem());

    auto* accessory = new QComboBoxEx;
    accessory->setObjectName(QStringLiteral("comBoxSlider"));
    accessory->setEditable(false);
    for (int i = 0; i < ui->boxSlider->count(); ++i)
        accessory->addItem(ui->boxSlider->itemText(i));
    accessory->setCurrentText(point.accessory);
    table->setCellWidget(row, kColAccessory, accessory);

    setSliderValue(row, point.accessory, point.accessoryValues);
    connect(accessory, &QComboBoxEx::sigIndexChanged, this, &WndTeach::OnComboBoxExSlider);

    CreateTableTriggerValueWidget(row, point.trigger, point.triggerValue);
    table->setItem(row, kColNote, new QTableWidgetItem(point.note));
}

bool WndTeach::GetJointPanel(int row, ST_PointInfo& point)
{
    QTableWidgetEx* table = ui->tableWidget;
    if (row < 0 || row >= table->rowCount())
        return false;
    auto number = [table, row](int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text().toFloat() : 0.0f;
    };
    for (int i = 0; i < 6; ++i)
        point.joints[i] = number(i);
    point.speed = number(6);
    point.pause = number(7);
    if (auto* box = qobject_cast<QComboBoxEx*>(table->cellWidget(row, kColTrigger)))
        point.trigger = box->currentText();
    if (const QTableWidgetItem* item = table->item(row, 0))
        point.mode = item->data(Qt::UserRole).toInt();

    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        if (const TriggerInfo* info = arm->GetTriggerByName(point.trigger)) {
            if (info->keytype == QLatin1String("list")) {
                if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, kColValue)))
                    point.triggerValue = box->currentText();
            } else {
                const QTableWidgetItem* item = table->item(row, kColValue);
                point.triggerValue = item ? item->text() : QString();
            }
        }
    }

    if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, kColAccessory)))
        point.accessory = box->currentText();

    QWidget* values = table->cellWidget(row, kColAccessoryValue);
    if (values && values->objectName() == QLatin1String("SliderValue")) {
        auto* type = values->findChild<QComboBox*>(QStringLiteral("comboBoxType"));
        point.accessoryValues.append(type ? type->currentText() : QString());
        if (auto* edit = values->findChild<QLineEdit*>(QStringLiteral("lineEditValue")))
            point.accessoryValues.append(edit->text());
        if (auto* edit = values->findChild<QLineEdit*>(QStringLiteral("lineEditSpeed")))
            point.accessoryValues.append(edit->text());
    }
    while (point.accessoryValues.size() < 3)
        point.accessoryValues.append(QString());

    if (const QTableWidgetItem* item = table->item(row, kColNote))
        point.note = item->text();
    return true;
}

void WndTeach::CreateTableTriggerValueWidget(int row, QString trigger, QString value)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return;
    QTableWidgetEx* table = ui->tableWidget;
    table->removeCellWidget(row, kColValue); // deleted by the table
    std::unique_ptr<QTableWidgetItem> old(table->takeItem(row, kColValue));

    const TriggerInfo* info = arm->GetTriggerByName(trigger);
    if (info && info->keytype == QLatin1String("list")) {
        auto* box = new QComboBox(this);
        for (const TriggerKey& key : info->keys)
            box->addItem(key.name);
        if (!value.isEmpty())
            box->setCurrentText(value);
        table->setCellWidget(row, kColValue, box);
    } else if (info) {
        table->setItem(row, kColValue, new QTableWidgetItem(value));
    } else {
        table->setItem(row, kColValue, fixedItem());
    }
}

void WndTeach::setSliderValue(unsigned int row, QString accessory, QStringList values)
{
    if ((accessory.isEmpty() && values.isEmpty()) || accessory == tr("None"))
        return;
    while (values.size() < 3)
        values.append(QString());

    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("SliderValue"));
    auto* layout = new QHBoxLayout(container);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    container->setProperty("gcode", QStringLiteral("M21G01"));
    ui->tableWidget->setCellWidget(int(row), kColAccessoryValue, container);

    if (accessory == tr("Conveyor")) {
        auto* type = new QComboBox(container);
        type->setObjectName(QStringLiteral("comboBoxType"));
        type->addItem(tr("Relative"), QStringLiteral("G91"));
        type->addItem(tr("Absolute"), QStringLiteral("G90"));
        type->setCurrentText(values[0]);
        layout->addWidget(type);
    }

    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.0-9]*")), container);
    auto* value = new QLineEdit(container);
    value->setObjectName(QStringLiteral("lineEditValue"));
    value->setPlaceholderText(tr("move value"));
    value->setValidator(validator);
    value->setText(values[1]);
    layout->addWidget(value);
    auto* speed = new QLineEdit(container);
    speed->setObjectName(QStringLiteral("lineEditSpeed"));
    speed->setPlaceholderText(tr("speed"));
    speed->setValidator(validator);
    speed->setText(values[2]);
    layout->addWidget(speed);
}

void WndTeach::OnTableItemChanged(int row, int column)
{
    QTableWidgetItem* item = ui->tableWidget->item(row, column);
    if (!item || column < 0 || column > 7)
        return;
    item->setText(pointfile::cellText(pointfile::limitCell(column, item->text().toFloat())));
}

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
    clearTable();

    QTableWidgetEx* table = ui->tableWidget;
    // Fitting column 0 to its contents on every new row walks every row: fit it once at the end.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    table->setUpdatesEnabled(false);
    const bool chinese = g_Config.isChinese();
    bool complete = true;
    pointfile::LineReader reader(&file);
    QByteArray raw;
    while (reader.next(raw)) {
        const QStringList fields = pointfile::splitLine(raw);
        if (pointfile::isHeader(fields)) {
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
        if (!pointfile::decodeRow(fields, chinese, point))
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        UpdateJointPanel(point, row);
        // Every new cell widget posts its polish and layout requests, and each post scans
        // the queue for one to merge with: hand them out now and then, or a long file
        // loads in quadratic time.
        if (row % 200 == 199)
            QCoreApplication::sendPostedEvents();
    }
    if (table->rowCount() > 0)
        table->selectRow(table->rowCount() - 1);
    table->setUpdatesEnabled(true);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_savedRows = rowsText();
    return complete;
}

bool WndTeach::checkHeaders(QFile& file, const QString& machine)
{
    pointfile::LineReader reader(&file);
    QByteArray raw;
    while (reader.next(raw)) {
        // Only a line of one comma can be a header (GBK has no "," inside a character).
        const int nul = raw.indexOf('\0');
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
        case pointfile::HeaderCheck::Malformed:
            return false;
        }
    }
    return true;
}

bool WndTeach::SaveFile(QString path)
{
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!arm)
        return false;
    const QString rows = rowsText();
    if (!saveFileWhole(path, pointfile::codec()->fromUnicode(pointfile::headerLine(arm->m_name) + '\n' + rows)))
        return false;
    m_savedRows = rows;
    return true;
}

QString WndTeach::rowsText()
{
    QString text;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        ST_PointInfo point;
        GetJointPanel(row, point);
        text += pointfile::rowLine(point) + QLatin1Char('\n');
    }
    return text;
}

void WndTeach::showFileName()
{
    const QString name = m_fileName.isEmpty() ? tr("Untitled") : QDir::toNativeSeparators(m_fileName);
    ui->labelFileName->setText(tr("File: %1").arg(name));
    ui->labelFileName->setToolTip(name);
}

void WndTeach::OnBtnNew()
{
    if (m_runState == 1) {
        information(tr("running,stop first"));
        return;
    }
    if (rowsText() != m_savedRows) {
        QMessageBox box(QMessageBox::Question, QString(), tr("Save the point table before New clears it?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setInformativeText(tr("The table has changed since it was last opened or saved."));
        fitText(box);
        box.button(QMessageBox::Save)->setText(tr("Save"));
        box.button(QMessageBox::Discard)->setText(tr("Discard"));
        box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Save) {
            if (!save())
                return;
        } else if (answer != QMessageBox::Discard) {
            return;
        }
    }
    clearTable();
}

void WndTeach::clearTable()
{
    QTableWidgetEx* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        table->removeCellWidget(row, kColTrigger);
        table->removeCellWidget(row, kColValue);
    }
    table->clearContents();
    table->setRowCount(0);
    m_savedRows.clear();
    m_fileName.clear();
    showFileName();
    ui->ctlTrigger->setCurrentIndex(0);
    ui->edtPause->setText(QStringLiteral("0"));
    g_QSerial.sendCommand(g_Config.m_gcodeQuery);
}

void WndTeach::OnBtnOpen()
{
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

bool WndTeach::save()
{
    if (m_fileName.isEmpty())
        return saveAs();
    if (SaveFile(m_fileName))
        return true;
    information(tr("The file %1 could not be saved.").arg(QDir::toNativeSeparators(m_fileName)));
    return false;
}

bool WndTeach::saveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save File"),
                                                QCoreApplication::applicationDirPath() + "/data/",
                                                tr("Data Files(*.kvd)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return false;
    path = pointfile::withSuffix(path);
    if (!SaveFile(path)) {
        information(tr("The file %1 could not be saved.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    m_fileName = path;
    showFileName();
    return true;
}
