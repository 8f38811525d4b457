// The teach page: recording, deleting and moving rows, the editors under the table, and
// how a row's cells follow its trigger and accessory.
#include "wndteach.h"

#include "globaldata.h"
#include "qarm.h"
#include "qcomboboxex.h"
#include "qtablewidgetex.h"
#include "ui_wndteach.h"
#include "xmlpanel.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

namespace {

// Index i serves three ways: as the panel field's name, as the table column and as the position in
// joints.
const char* const kPanelAxes[6] = {"px", "py", "pz", "pa", "pb", "pc"};
// Columns 0 to 5 hold the axes, 6 the speed and 7 the pause, so the cells with their own editors
// start here.
constexpr int kColTrigger = 8;
constexpr int kColValue = 9;
constexpr int kColAccessory = 10;

} // namespace

// Builds a point from the panel and the editors under the table, then appends it as the last row,
// whichever row is selected. Without a panel the axes, speed and mode keep the defaults of
// ST_PointInfo.
void WndTeach::OnBtnAdd()
{
    if (m_runState == 1) {
        information(tr("running,can not add"));
        return;
    }
    ST_PointInfo point;
    if (m_xmlPanel) {
        // Empty or unreadable text becomes 0, as toFloat reports failure only through its optional
        // flag.
        for (int i = 0; i < 6; ++i)
            point.joints[i] = m_xmlPanel->GetTextByParamName(QLatin1String(kPanelAxes[i])).toFloat();
        point.speed = m_xmlPanel->GetTextByParamName(QStringLiteral("speed")).toFloat();
        point.mode = m_xmlPanel->getMode();
    }
    point.pause = ui->edtPause->text().toFloat();
    point.trigger = ui->ctlTrigger->currentText();
    point.triggerValue = GetTriggerValue();
    point.accessory = ui->boxSlider->currentText();

    QTableWidgetEx* table = ui->tableWidget;
    // The count before the insertion is the new row's index: with 3 rows, the new one is row 3.
    const int row = table->rowCount();
    table->insertRow(row);
    table->selectRow(row);
    UpdateJointPanel(point, row);
}

void WndTeach::OnBtnDel()
{
    if (m_runState == 1) {
        information(tr("running,can not del"));
        return;
    }
    // With no current cell this is -1 and nothing is deleted.
    const int row = ui->tableWidget->currentRow();
    if (row >= 0)
        DelJointPanel(row);
}

void WndTeach::OnBtnUp()
{
    if (m_runState == 1) {
        information(tr("running,can not operate"));
        return;
    }
    const int row = ui->tableWidget->currentRow();
    // On the top row the target is -1, which SwapRow refuses, so the selection moves only when the
    // row did.
    if (row >= 0 && SwapRow(row, row - 1))
        ui->tableWidget->selectRow(row - 1);
}

void WndTeach::OnBtnDown()
{
    if (m_runState == 1) {
        information(tr("running,can not operate"));
        return;
    }
    const int row = ui->tableWidget->currentRow();
    if (row >= 0 && SwapRow(row, row + 1))
        ui->tableWidget->selectRow(row + 1);
}

// Exchanges two rows by reading both into points, then deleting and rebuilding each row in place,
// so that cell widgets are created anew and never moved. Returns false, with the table untouched,
// when either index is outside it.
bool WndTeach::SwapRow(int a, int b)
{
    QTableWidgetEx* table = ui->tableWidget;
    const int rows = table->rowCount();
    if (a < 0 || b < 0 || a >= rows || b >= rows)
        return false;
    ST_PointInfo pa;
    ST_PointInfo pb;
    // Both rows must be read before the first deletion, which destroys the cells of row a.
    GetJointPanel(a, pa);
    GetJointPanel(b, pb);
    // Each deletion is followed at once by an insertion at the same index, so the other row's
    // index holds again. With a = 2 and b = 3, deleting row 2 pulls row 3 up to 2, and the
    // insertion pushes it back to 3.
    DelJointPanel(a);
    table->insertRow(a);
    UpdateJointPanel(pb, a);
    DelJointPanel(b);
    table->insertRow(b);
    UpdateJointPanel(pa, b);
    return true;
}

void WndTeach::DelJointPanel(int row)
{
    QTableWidgetEx* table = ui->tableWidget;
    if (row < 0 || row >= table->rowCount())
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        table->removeCellWidget(row, column);
        // takeItem hands ownership to the caller, so the pointer deletes the item here; for an
        // empty cell it holds null.
        std::unique_ptr<QTableWidgetItem> item(table->takeItem(row, column));
    }
    table->removeRow(row);
}

// Copies the current row's axes and speed into the panel. Pause, trigger, accessory and mode are
// not carried over, and a cell without an item is passed on as empty text.
void WndTeach::funL2R()
{
    QTableWidgetEx* table = ui->tableWidget;
    const int row = table->currentRow();
    if (row < 0 || !m_xmlPanel)
        return;
    auto text = [table, row](int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    };
    for (int i = 0; i < 6; ++i)
        m_xmlPanel->SetTextByParamName(QLatin1String(kPanelAxes[i]), text(i));
    m_xmlPanel->SetTextByParamName(QStringLiteral("speed"), text(6));
}

// The reverse of funL2R: the panel's axes and speed overwrite the current row. An existing item is
// reused; a new one belongs to the table once it is set.
void WndTeach::funR2L()
{
    QTableWidgetEx* table = ui->tableWidget;
    const int row = table->currentRow();
    if (row < 0 || !m_xmlPanel)
        return;
    auto set = [table, row](int column, const QString& text) {
        if (QTableWidgetItem* item = table->item(row, column))
            item->setText(text);
        else
            table->setItem(row, column, new QTableWidgetItem(text));
    };
    for (int i = 0; i < 6; ++i)
        set(i, m_xmlPanel->GetTextByParamName(QLatin1String(kPanelAxes[i])));
    set(6, m_xmlPanel->GetTextByParamName(QStringLiteral("speed")));
}

// Replaces the value editor by one that fits the selected trigger: a combo box for a "list"
// trigger, a number field for other known ones. With no machine or an unknown trigger there is no
// editor, and its label is hidden.
void WndTeach::CreateUITriggerValueWidget()
{
    if (m_triggerValueWidget) {
        ui->triggerValueLayout->removeWidget(m_triggerValueWidget);
        // deleteLater takes effect only back in the event loop, so the old editor is hidden now.
        // The cleared pointer lets the check further down tell whether a new one was made.
        m_triggerValueWidget->hide();
        m_triggerValueWidget->deleteLater();
        m_triggerValueWidget = nullptr;
    }
    if (QArm* arm = g_GlobalData.GetCurMachine()) {
        if (const TriggerInfo* info = arm->GetTriggerByName(ui->ctlTrigger->currentText())) {
            if (info->keytype == QLatin1String("list")) {
                auto* box = new QComboBox(this);
                for (const TriggerKey& key : info->keys)
                    box->addItem(key.name);
                m_triggerValueWidget = box;
            } else {
                auto* edit = new QLineEdit(this);
                // The field owns the validator, so both go together. Standard notation refuses
                // input such as 1e3.
                auto* validator = new QDoubleValidator(-1800, 1800, 4, edit);
                validator->setNotation(QDoubleValidator::StandardNotation);
                // The value goes into the point file as typed: no "," as a group separator.
                QLocale c = QLocale::c();
                c.setNumberOptions(QLocale::RejectGroupSeparator);
                validator->setLocale(c);
                edit->setValidator(validator);
                edit->setText(QStringLiteral("0"));
                m_triggerValueWidget = edit;
            }
        }
    }
    if (!m_triggerValueWidget) {
        ui->labletriggerValue->hide();
        return;
    }
    m_triggerValueWidget->setFixedSize(ui->ctlTrigger->minimumWidth(), ui->ctlTrigger->minimumHeight());
    m_triggerValueWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ui->labletriggerValue->show();
    ui->triggerValueLayout->insertWidget(0, m_triggerValueWidget);
}

QString WndTeach::GetTriggerValue()
{
    // qobject_cast gives null for a null pointer, so a trigger without an editor yields an empty
    // string.
    if (auto* box = qobject_cast<QComboBox*>(m_triggerValueWidget))
        return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(m_triggerValueWidget))
        return edit->text();
    return QString();
}

void WndTeach::OnUITriggerChanged(const QString&)
{
    CreateUITriggerValueWidget();
}

// Finds a cell widget's row at the time of the signal, since deletions and moves shift rows under
// their widgets. Returns -1 when the widget is not in that column.
int WndTeach::rowOfCellWidget(int column, QWidget* widget) const
{
    QTableWidgetEx* table = ui->tableWidget;
    // Where the widget sits, unless the table has not placed it yet.
    const int at = table->indexAt(widget->geometry().center()).row();
    // A hit counts only if that cell really holds the widget; a stale geometry could point at
    // another row.
    if (at >= 0 && table->cellWidget(at, column) == widget)
        return at;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->cellWidget(row, column) == widget)
            return row;
    }
    return -1;
}

// The item behind the combo box still holds the previous trigger, which is how the old and new
// kinds are compared.
void WndTeach::OnTableTriggerChanged(QComboBoxEx* box, const QString& text)
{
    const int row = rowOfCellWidget(kColTrigger, box);
    QTableWidgetEx* table = ui->tableWidget;
    QTableWidgetItem* trigger = row < 0 ? nullptr : table->item(row, kColTrigger);
    QArm* arm = g_GlobalData.GetCurMachine();
    if (!trigger || !arm)
        return;
    table->selectRow(row);
    // The value carries over between two list triggers or two others.
    auto isList = [arm](const QString& name) {
        const TriggerInfo* info = arm->GetTriggerByName(name);
        return info && info->keytype == QLatin1String("list");
    };
    const QTableWidgetItem* valueItem = table->item(row, kColValue);
    // Must be read before the item's text is replaced. Going from a list trigger to a numeric one
    // gives an empty value; between two numeric ones, 12.5 stays 12.5.
    const QString value = valueItem && isList(trigger->text()) == isList(text) ? valueItem->text() : QString();
    trigger->setText(text);
    CreateTableTriggerValueWidget(row, text, value);
}

void WndTeach::OnComboBoxExSlider(QComboBoxEx* box, const QString& text)
{
    const int row = rowOfCellWidget(kColAccessory, box);
    QTableWidgetItem* accessory = row < 0 ? nullptr : ui->tableWidget->item(row, kColAccessory);
    if (!accessory)
        return;
    accessory->setText(text);
    // The old values belong to the previous accessory, so all three start empty.
    setSliderValue(row, text, {QString(), QString(), QString()});
}
