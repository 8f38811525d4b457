/*
 * Builds one row's widgets and turns clicks on its buttons and check boxes into command lines for
 * g_QSerial. The type-specific Add methods create the widget, put it and its command texts into
 * the ItemData and pass that to AddWidget, which lays it out and records it in m_items. A click
 * finds its record there through sender(), and the command text or the parameter name decides how
 * it is handled. Fields in other rows are reached through m_panel, which the panel sets once the
 * row is filled.
 */
#include "xmlcontroler.h"

#include "globaldata.h"
#include "logger.h"
#include "panelnumbers.h"
#include "qarm6.h"
#include "qserial.h"
#include "xmlpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <exception>
#include <set>

namespace {

// Comparing meta objects, unlike a cast, also turns away subclasses of QLineEdit. Null gives null.
QLineEdit* lineEdit(QWidget* w)
{
    // Only a plain line edit counts, as everywhere in the panel.
    return w && w->metaObject() == &QLineEdit::staticMetaObject ? static_cast<QLineEdit*>(w) : nullptr;
}

QIcon buttonIcon(const QString& name)
{
    if (name == QLatin1String("btn_gripper_on"))
        return QIcon(QStringLiteral(":/res/images/4x/gripper_on.png"));
    if (name == QLatin1String("btn_gripper_off"))
        return QIcon(QStringLiteral(":/res/images/4x/gripper_off.png"));
    if (name == QLatin1String("btn_setPenHeight"))
        return QIcon(QStringLiteral(":/res/images/4x/setpen.png"));
    return QIcon();
}

} // namespace

XmlControler::XmlControler(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setMargin(2);
    m_layout->setSpacing(0);
}

XmlControler::~XmlControler() = default; // the widgets are children of the row

// data.widget must be set before the call. The record is copied into m_items, so later changes to
// the caller's data do not reach the row.
QWidget* XmlControler::AddWidget(ItemData& data, int width, int height, int stretch)
{
    QWidget* w = data.widget;
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    w->resize(width, height);
    w->setMinimumSize(width, height);
    // The count before adding is the index that the new widget gets, which setStretch needs.
    const int index = m_layout->count();
    m_layout->addWidget(w);
    m_layout->setStretch(index, stretch);
    m_items.insert(w, data);
    return w;
}

void XmlControler::fitCaption(QWidget* w)
{
    // A field's text is the user's and scrolls.
    if (qobject_cast<QLineEdit*>(w))
        return;
    // Polishing applies the style sheet's font first; measured earlier, the size hint could go by
    // another font.
    w->ensurePolished();
    QSize need = w->sizeHint();
    // A box shows its current entry whole; a longer one gets its room when the row has it.
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        // The box's own size hint would make room for its longest entry, so the size is worked out
        // from the current text alone.
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.currentText = box->currentText();
        opt.frame = box->hasFrame();
        // The style draws the text a pixel in from either side.
        const QSize text(box->fontMetrics().horizontalAdvance(opt.currentText) + 2, box->fontMetrics().height());
        need = box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box);
    }
    // Takes the larger value in either direction: 60x40 from the file and a need of 75x30 give
    // 75x40.
    w->setMinimumSize(w->minimumSize().expandedTo(need));
}

QWidget* XmlControler::AddLabel(ItemData& data, int width, int height, int stretch)
{
    auto* label = new QLabel(this);
    // Plain text shows a caption with "<" in it as written instead of reading it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(data.text);
    label->setAlignment(Qt::AlignCenter);
    data.widget = label;
    data.params.clear();
    return AddWidget(data, width, height, stretch);
}

QWidget* XmlControler::AddButton(ItemData& data, int width, int height, QString gcode, int stretch)
{
    auto* button = new QToolButton(this);
    button->setText(data.text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(46, 46));
    connect(button, &QToolButton::clicked, this, &XmlControler::OnButtonClicked);
    data.widget = button;
    data.params = {gcode};
    return AddWidget(data, width, height, stretch);
}

QWidget* XmlControler::AddCheckBox(ItemData& data, int width, int height, QString checked, QString uncheck, int stretch)
{
    auto* box = new QCheckBox(this);
    box->setText(data.text);
    // clicked, unlike toggled, is not emitted by setChecked, so a state set from code sends no
    // command.
    connect(box, &QCheckBox::clicked, this, &XmlControler::OnClickCheckBox);
    data.widget = box;
    data.params = {checked, uncheck};
    return AddWidget(data, width, height, stretch);
}

QWidget* XmlControler::AddComBox(ItemData& data, int width, int height, QMap<QString, QString> items, int stretch)
{
    // The command text is kept as the entry's user data, since the shown text may be translated;
    // sendRail reads it back with currentData.
    auto* box = new QComboBox(this);
    // Sorted by the file's text; shown translated, as the panel's captions are.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        box->addItem(QCoreApplication::translate("XmlPanel", it.key().toUtf8().constData()), it.value());
    if (box->count() > 0)
        box->setCurrentIndex(0);
    data.widget = box;
    data.params.clear();
    return AddWidget(data, width, height, stretch);
}

QWidget* XmlControler::AddEditBox(ItemData& data, int width, int height, int stretch)
{
    auto* edit = new QLineEdit(this);
    edit->setText(data.text);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The range and the two decimals bind typing; text set from code, such as a jog step, is not
    // checked against them.
    auto* validator = new QDoubleValidator(-1800, 1800, 2, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    data.widget = edit;
    data.params.clear();
    return AddWidget(data, width, height, stretch);
}

void XmlControler::setButtonIcon(QAbstractButton* button, const QString& name)
{
    button->setIcon(buttonIcon(name));
}

// The link's answer is not used here, so the parts after a refused one are still handed over.
void XmlControler::SendCommand(QString text)
{
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts)
        g_QSerial.sendCommand(part);
}

// "X%1 F%3" with the values 50 and 2000 becomes "X50 F2000": the values go by the rank of the
// markers, not by their numbers.
QString XmlControler::FillMarkers(const QString& text, const QStringList& values)
{
    // Markers as QString::arg sees them: "%" and one or two digits, 1..99.
    auto markerAt = [&text](int i, int* length) {
        // Gives 0 where no marker starts; "%0" gives 0 as well and so stays plain text. Two digits
        // are taken together, so "%10" is marker 10 and not marker 1 followed by a 0.
        if (text.at(i) != QLatin1Char('%') || i + 1 >= text.size() || !text.at(i + 1).isDigit())
            return 0;
        int n = text.at(i + 1).digitValue();
        *length = 2;
        if (i + 2 < text.size() && text.at(i + 2).isDigit()) {
            n = n * 10 + text.at(i + 2).digitValue();
            *length = 3;
        }
        return n;
    };
    // The set counts a repeated marker once and runs in ascending order, which pairs the lowest
    // marker with the first value.
    std::set<int> present;
    for (int i = 0; i < text.size(); ++i) {
        int length = 0;
        const int n = markerAt(i, &length);
        if (n > 0)
            present.insert(n);
    }
    QMap<int, QString> fill;
    int k = 0;
    for (int n : present) {
        // With fewer values than markers, the highest markers stay in the text; surplus values are
        // ignored.
        if (k >= values.size())
            break;
        fill.insert(n, values.at(k++));
    }
    QString out;
    out.reserve(text.size());
    // Reads text and writes out, so an inserted value is not itself searched for markers.
    for (int i = 0; i < text.size();) {
        int length = 0;
        const int n = markerAt(i, &length);
        if (n > 0 && fill.contains(n)) {
            out += fill.value(n);
            i += length;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

void XmlControler::OnButtonClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_items.contains(button))
        return;
    const ItemData item = m_items.value(button);
    const QString raw = item.params.empty() ? QString() : item.params.front();
    // The trimmed text serves the tests and the "@" and "#" forms; the other sending forms use the
    // raw text.
    const QString g = raw.trimmed();

    if (g.startsWith(QLatin1Char('@'))) {
        sendPreset(item, g);
    } else if (g.startsWith(QLatin1Char('#'))) {
        try {
            sendTemplate(g);
        } catch (const std::exception&) {
            g_Logger.errorLog(QStringLiteral("xml param define error:") + g);
        }
    } else if (item.pname == QLatin1String("SetPenHeight")) {
        // Needs a QArm6 as the current machine and a plain edit named "pz" on the panel; otherwise
        // the click does nothing.
        auto* arm = dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine());
        QLineEdit* pz = m_panel ? lineEdit(m_panel->FindWidgetByParamName(QStringLiteral("pz"))) : nullptr;
        if (arm && pz)
            arm->SetPenHeight(panelnumbers::toNumber(pz->text()));
    } else if (item.pname == QLatin1String("ZeroPosition")) {
        for (const QString& part : raw.split(QLatin1Char(';'), Qt::KeepEmptyParts))
            SendCommand(part);
        // The fields are reset after the commands have been handed over, and just for a QArm6.
        if (m_panel && dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine()))
            m_panel->toZeroStatus();
    } else if (item.pname == QLatin1String("slide")) {
        sendRail(item);
    } else {
        for (const QString& part : raw.split(QLatin1Char(';'), Qt::KeepEmptyParts))
            SendCommand(part);
    }
}

// Sets a field and sends nothing: a button captioned "10" with the text "@precision" writes 10
// into the entry of that name. The search covers this row alone and ends at the first match, even
// if that is not a plain edit.
void XmlControler::sendPreset(const ItemData& item, const QString& g)
{
    const QString name = g.mid(1);
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.value().pname != name)
            continue;
        if (QLineEdit* edit = lineEdit(it.key()))
            edit->setText(panelnumbers::general(panelnumbers::toNumber(item.text)));
        return;
    }
}

void XmlControler::sendTemplate(const QString& g)
{
    // The text "#x '{G0 X%1}' '($px)'" sends "G0 X50" while the field px shows 50. The part before
    // the braces is not used, and a text of another shape sends nothing.
    QRegExp form(QStringLiteral("^#(.*)\\s+'\\{(.*)\\}'\\s+'\\((.*)\\)'$"));
    if (!form.exactMatch(g))
        return;
    const QString pattern = form.cap(2);
    QStringList values;
    for (const QString& part : form.cap(3).split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        // Names follow the commas without a space, since a part has to begin with "$". A skipped
        // part leaves no gap: the next value moves down to the lower marker.
        if (part.isEmpty() || !part.startsWith(QLatin1Char('$')) || !m_panel)
            continue;
        if (QLineEdit* edit = lineEdit(m_panel->FindWidgetByParamName(part.mid(1))))
            values << edit->text();
    }
    g_QSerial.sendCommand(FillMarkers(pattern, values));
}

void XmlControler::sendRail(const ItemData& item)
{
    if (!m_panel)
        return;
    QString cmd = item.params.empty() ? QString() : item.params.front();
    // The mode's text goes directly before the button's, so a space between them has to come from
    // the panel file.
    if (auto* mode = qobject_cast<QComboBox*>(m_panel->FindWidgetByParamName(QStringLiteral("slideMode"))))
        cmd.prepend(mode->currentData().toString());

    bool ok = false;
    int speed = m_panel->GetTextByParamName(QStringLiteral("speed")).trimmed().toInt(&ok);
    // An empty, zero or fractional speed such as "1500.5" falls back to 2000.
    if (!ok || speed == 0)
        speed = 2000;

    QLineEdit* slide = lineEdit(m_panel->FindWidgetByParamName(QStringLiteral("slideEdit")));
    // As a step button: a move that cannot reach the arm leaves the rail position alone.
    if (!slide || !g_QSerial.IsConnected())
        return;
    // The console writes reported positions such as 57.32: round, do not drop them to 0.
    const qint64 pos = qint64(panelnumbers::toRoundedInt(slide->text().trimmed()))
                       + qint64(panelnumbers::toRoundedInt(item.text));
    // The sum is formed in 64 bits, as two ints can exceed the int range, and then bounded. A
    // field of 57.32 and a caption of "10" give 57 + 10 = 67.
    const int target = int(qBound<qint64>(INT_MIN, pos, INT_MAX));
    // The lower marker takes the position and the higher one the speed, so "X%1 F%2" becomes "X67
    // F2000".
    cmd = FillMarkers(cmd, {QString::number(target), QString::number(speed)});
    // The field holds the position that the next click starts from.
    slide->setText(QString::number(target));
    SendCommand(cmd);
}

void XmlControler::OnClickCheckBox()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !m_items.contains(box))
        return;
    const ItemData& item = m_items[box];
    if (item.params.size() < 2)
        return;
    // By the time clicked arrives, the box already has its new state.
    SendCommand(box->isChecked() ? item.params[0] : item.params[1]);
}
