/*
 * Reads a panel file into a list of XmlControler rows and sends jogs built from their fields.
 * InitControler drops the old rows, reads the offsets, builds one row per group and finally lets
 * InitScript connect the step buttons. Widgets are found by scanning the rows for a parameter
 * name, so the names in the file tie the panel to this code. A step click changes one axis field,
 * and sendJog then sends the whole pose with the offsets and the mode's prefix; if the link
 * refuses it, the field goes back.
 */
#include "xmlpanel.h"

#include "config.h"
#include "globaldata.h"
#include "linktypes.h"
#include "panelnumbers.h"
#include "qarm6.h"
#include "qserial.h"
#include "xmlcontroler.h"
#include "xmlhelper.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidgetItem>

#include <algorithm>
#include <memory>
#include <cmath>

using namespace tinyxml2;

namespace {

// Sizes are capped here: far beyond any screen, well inside Qt's limits.
constexpr double kMaxSize = 10000;
constexpr int kMaxStretch = 255;

// A missing attribute reads as an empty text.
QString latin1(const XMLElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? QString::fromLatin1(v) : QString();
}

// Writes *value on success alone. Both a missing and an unreadable attribute return false;
// *present tells them apart.
bool sizeValue(const XMLElement* e, const char* name, double* value, bool* present)
{
    const char* v = e->Attribute(name);
    *present = v != nullptr;
    if (!v)
        return false;
    bool ok = false;
    const double d = QString::fromLatin1(v).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *value = d;
    return true;
}

// Added to a row's height given in the file.
constexpr int kRowGap = 4;

// A missing or empty width is 1 and an unreadable one 0. A number is held within 0 to kMaxSize and
// cut to an integer: "-5" gives 0 and "120.7" gives 120.
int widthOf(const XMLElement* e)
{
    const char* v = e->Attribute("width");
    if (!v || !*v)
        return 1;
    double d = 0;
    bool present = false;
    if (!sizeValue(e, "width", &d, &present))
        return 0;
    return int(std::clamp(d, 0.0, kMaxSize));
}

// Height and whether the file gave one of 1 or more.
int heightOf(const XMLElement* e, bool* given)
{
    // A height that is missing, unreadable or below 1 counts as not given and becomes 28; "30.9"
    // is given and becomes 30.
    double d = 0;
    bool present = false;
    *given = sizeValue(e, "height", &d, &present) && d >= 1;
    return *given ? int(std::min(d, kMaxSize)) : 28;
}

int stretchOf(const XMLElement* e)
{
    double d = 0;
    bool present = false;
    // A value that cuts to 0, such as "0.5", becomes 1 like a missing one, whereas "-3" is held at
    // 0.
    if (!sizeValue(e, "stretch", &d, &present) || int(d) == 0)
        return 1;
    return int(std::clamp(d, 0.0, double(kMaxStretch)));
}

float offsetOf(const XMLElement* e, const char* name)
{
    return panelnumbers::toNumber(latin1(e, name));
}

QLineEdit* lineEdit(QWidget* w)
{
    return w && w->metaObject() == &QLineEdit::staticMetaObject ? static_cast<QLineEdit*>(w) : nullptr;
}

// The order matches the words X Y Z A B C of the jog line and the indexes of m_offsets, so it must
// not change alone.
const char* const kAxes[6] = {"px", "py", "pz", "pa", "pb", "pc"};

} // namespace

XmlPanel::XmlPanel(QWidget* parent) : QListWidget(parent) {}

XmlPanel::~XmlPanel()
{
    // Done here, while the list is still whole, so that the rows go in the order that
    // ClearControler needs.
    ClearControler();
}

void XmlPanel::InitControler(QString path)
{
    // The old rows go before the file is read, so a file that fails to load leaves the panel
    // empty.
    ClearControler();
    XML_Helper xml(path);
    if (!xml.m_loaded) {
        emit loadFailed(tr("panel file could not be read: %1").arg(path));
        return;
    }
    // An attribute missing from the element gives 0: a reset with just x="200" yields 200 and five
    // zeros. sendJog adds these offsets to the fields.
    if (XMLElement* reset = xml.m_root->FirstChildElement("reset")) {
        static const char* const names[6] = {"x", "y", "z", "a", "b", "c"};
        for (int i = 0; i < 6; ++i)
            m_offsets[i] = offsetOf(reset, names[i]);
    }

    XML_Same_Iterator group;
    group = xml.m_root->FirstChildElement("group");
    for (; group != XML_Same_Iterator(); ++group) {
        // Created without a parent; setItemWidget below hands the row over to the list.
        auto* row = new XmlControler();
        bool heightFlag = false;
        int lastWidth = 0;
        int lastHeight = 28;
        XML_Iterator entry;
        entry = group.current()->FirstChildElement();
        for (; entry != XML_Iterator(); ++entry) {
            const XMLElement* e = entry.current();
            XmlControler::ItemData data;
            // Lower case makes "Button" and "button" the same element type in the tests below.
            data.type = QString::fromUtf8(e->Name()).toLower();
            const char* caption = e->GetText();
            // A caption without a translation comes back unchanged.
            data.text = caption ? QCoreApplication::translate("XmlPanel", caption) : QString();
            const char* pname = e->Attribute("pname");
            data.pname = pname ? QString::fromUtf8(pname) : QString();
            const int width = widthOf(e);
            bool given = false;
            const int height = heightOf(e, &given);
            heightFlag = heightFlag || given;
            const int stretch = stretchOf(e);

            QWidget* w = nullptr;
            if (data.type == QLatin1String("label")) {
                w = row->AddLabel(data, width, height, stretch);
            } else if (data.type == QLatin1String("button")) {
                w = row->AddButton(data, width, height, latin1(e, "gcode"), stretch);
            } else if (data.type == QLatin1String("checkbox")) {
                w = row->AddCheckBox(data, width, height, latin1(e, "checked"), latin1(e, "uncheck"), stretch);
            } else if (data.type == QLatin1String("combox")) {
                // The map sorts the entries by their text, and of two items with the same text the
                // later one replaces the earlier.
                QMap<QString, QString> items;
                const XMLElement* item = e->FirstChildElement("item");
                for (; item; item = item->NextSiblingElement()) {
                    const char* t = item->GetText();
                    items.insert(t ? QString::fromLatin1(t) : QString(), latin1(item, "gcode"));
                }
                w = row->AddComBox(data, width, height, items, stretch);
            } else if (data.type == QLatin1String("edit")) {
                w = row->AddEditBox(data, width, height, stretch);
            }
            if (w) {
                // The order matters: the icon is picked by the object name, and fitCaption comes
                // last because the icon adds to the size needed. A check box is a QAbstractButton
                // too, hence the test of the type.
                w->setObjectName(latin1(e, "name"));
                if (auto* button = qobject_cast<QAbstractButton*>(w); button && data.type == QLatin1String("button"))
                    XmlControler::setButtonIcon(button, w->objectName());
                XmlControler::fitCaption(w);
            }
            // The last entry of a group sets the row's size hint, with its minimum size after
            // fitCaption; a minimum height of 40 makes a hint of 44. An unknown element falls back
            // to the sizes read from the file.
            lastWidth = w ? w->minimumWidth() : width;
            lastHeight = w ? w->minimumHeight() : height;
        }
        auto* item = new QListWidgetItem();
        // A row's margins and a small gap: the cartesian panel of the shipped machine fits
        // whole in the window's default size.
        if (heightFlag)
            item->setSizeHint(QSize(lastWidth, lastHeight + kRowGap));
        // The item has to be in the list before a widget can be attached to it.
        addItem(item);
        setItemWidget(item, row);
        row->m_panel = this;
        m_rows.append(row);
    }
    // Comes last, as it looks the step buttons up in the finished rows.
    InitScript();
}

void XmlPanel::ClearControler()
{
    // The rows go first and at once: the list forgets a row widget when it is destroyed,
    // whereas removing items first would schedule every row's deletion, and each later
    // delete would search all those scheduled deletions (time growing with rows squared).
    for (XmlControler* row : qAsConst(m_rows))
        std::unique_ptr<XmlControler>{row};
    // The pointers are dead by now, and a lookup through them would read deleted rows.
    m_rows.clear();
    clear();
}

// The first row with a match wins. Within a row the map is ordered by widget address, not by
// place, so a name used twice there has no fixed winner. An empty name matches an entry without a
// pname; no match gives null.
QWidget* XmlPanel::FindWidgetByParamName(QString name)
{
    for (XmlControler* row : qAsConst(m_rows)) {
        const auto& items = row->items();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value().pname == name)
                return it.key();
    }
    return nullptr;
}

// A missing entry and one that is not a plain edit both give an empty text, which toNumber then
// reads as 0.
QString XmlPanel::GetTextByParamName(QString name)
{
    QLineEdit* edit = lineEdit(FindWidgetByParamName(name));
    return edit ? edit->text() : QString();
}

void XmlPanel::SetTextByParamName(QString name, QString text)
{
    if (QLineEdit* edit = lineEdit(FindWidgetByParamName(name)))
        edit->setText(text);
}

float XmlPanel::GetOffset(int i)
{
    return i >= 0 && i < 6 ? m_offsets[i] : 0.0f;
}

// Selects the prefix of later jogs; nothing is sent here.
void XmlPanel::setMode(int mode)
{
    m_mode = mode;
}

int XmlPanel::getMode()
{
    return m_mode;
}

// Without a readable "precision" field this is 0, and a step then leaves the axis value as it is.
float XmlPanel::GetPrecision()
{
    return panelnumbers::toNumber(GetTextByParamName(QStringLiteral("precision")));
}

// Changes the fields and sends nothing. The mode is taken from the arm, not from m_mode: in
// cartesian mode X and Z show the reported position, and the other axes show 0.
void XmlPanel::toZeroStatus()
{
    auto* arm = dynamic_cast<QArm6*>(g_GlobalData.GetCurMachine());
    if (!arm)
        return;
    QString values[6] = {"0", "0", "0", "0", "0", "0"};
    if (arm->m_runMode == CartesianMode) {
        values[0] = panelnumbers::general(arm->m_reportedX);
        values[2] = panelnumbers::general(arm->m_reportedZ);
    }
    for (int i = 0; i < 6; ++i)
        SetTextByParamName(QLatin1String(kAxes[i]), values[i]);
}

void XmlPanel::SendCommand()
{
    sendJog();
}

// Returns whether the link took the line, which step() needs to decide if its change stands.
bool XmlPanel::sendJog()
{
    float v[6];
    // A field of 20 with an offset of 100 is sent as 120.00; an axis without a field counts as 0
    // plus its offset.
    for (int i = 0; i < 6; ++i)
        v[i] = panelnumbers::toNumber(GetTextByParamName(QLatin1String(kAxes[i]))) + GetOffset(i);
    const float feed = panelnumbers::toNumber(GetTextByParamName(QStringLiteral("speed")));
    // G90 makes the coordinates absolute, so the line carries the full pose and not the difference
    // from the last one.
    const QString jog = QString::asprintf("G90 G01 X%0.2f Y%0.2f Z%0.2f A%0.2f B%0.2f C%0.2f F%0.2f",
                                          double(v[0]), double(v[1]), double(v[2]), double(v[3]),
                                          double(v[4]), double(v[5]), double(feed));
    QString prefix;
    // In a mode other than these two the line goes out without a prefix.
    if (m_mode == CartesianMode)
        prefix = g_Config.m_gcodeCartesian + QLatin1Char(' ');
    else if (m_mode == JointMode)
        prefix = g_Config.m_gcodeAngle + QLatin1Char(' ');
    return g_QSerial.sendCommand(prefix + jog);
}

void XmlPanel::InitScript()
{
    using Slot = void (XmlPanel::*)();
    static const struct
    {
        const char* name;
        Slot slot;
    } steps[] = {
        {"x_dec", &XmlPanel::Onx_decClicked}, {"x_inc", &XmlPanel::Onx_incClicked},
        {"y_dec", &XmlPanel::Ony_decClicked}, {"y_inc", &XmlPanel::Ony_incClicked},
        {"z_dec", &XmlPanel::Onz_decClicked}, {"z_inc", &XmlPanel::Onz_incClicked},
        {"a_dec", &XmlPanel::Ona_decClicked}, {"a_inc", &XmlPanel::Ona_incClicked},
        {"b_dec", &XmlPanel::Onb_decClicked}, {"b_inc", &XmlPanel::Onb_incClicked},
        {"c_dec", &XmlPanel::Onc_decClicked}, {"c_inc", &XmlPanel::Onc_incClicked},
    };
    for (const auto& s : steps) {
        // A name that the file lacks, or that is not a button, is passed over. The unique
        // connection keeps a repeated call from making one click step twice.
        if (auto* button = qobject_cast<QAbstractButton*>(FindWidgetByParamName(QLatin1String(s.name))))
            connect(button, &QAbstractButton::clicked, this, s.slot, Qt::UniqueConnection);
    }
}

void XmlPanel::step(const char* axis, float sign)
{
    QLineEdit* edit = lineEdit(FindWidgetByParamName(QLatin1String(axis)));
    // A step that cannot reach the arm leaves the field on the arm's pose.
    if (!edit || !g_QSerial.IsConnected())
        return;
    // Kept as text, so that a refused jog restores exactly what was there and not a reformatted
    // number.
    const QString before = edit->text();
    const float v = panelnumbers::toNumber(before) + sign * GetPrecision();
    // Set before sending because sendJog reads the fields: 10 with a precision of 0.5 and sign -1
    // becomes 9.5. The field keeps six significant digits, so 1234.567 is shown, and sent, as
    // 1234.57.
    edit->setText(panelnumbers::general(v));
    if (!sendJog())
        edit->setText(before);
}

// The clicked signal carries neither axis nor direction, so these slots supply both to step().
void XmlPanel::Onx_decClicked() { step("px", -1); }
void XmlPanel::Onx_incClicked() { step("px", 1); }
void XmlPanel::Ony_decClicked() { step("py", -1); }
void XmlPanel::Ony_incClicked() { step("py", 1); }
void XmlPanel::Onz_decClicked() { step("pz", -1); }
void XmlPanel::Onz_incClicked() { step("pz", 1); }
void XmlPanel::Ona_decClicked() { step("pa", -1); }
void XmlPanel::Ona_incClicked() { step("pa", 1); }
void XmlPanel::Onb_decClicked() { step("pb", -1); }
void XmlPanel::Onb_incClicked() { step("pb", 1); }
void XmlPanel::Onc_decClicked() { step("pc", -1); }
void XmlPanel::Onc_incClicked() { step("pc", 1); }
