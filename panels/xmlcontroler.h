#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;
class XmlPanel;

// One row of the jog panel: the widgets of one group of the panel file, left to right, and
// the command texts behind its buttons and check boxes. GUI thread only.
//
// A button's command text picks its form by its first character ("@" preset, "#" template),
// else by its parameter name ("SetPenHeight", "ZeroPosition", "slide"); any other text is
// sent as ";"-separated lines.
class XmlControler : public QWidget
{
    Q_OBJECT
public:
    struct ItemData
    {
        QString type;  // element name in lower case
        QString pname; // parameter name
        QString text;  // translated caption
        QWidget* widget = nullptr;
        std::vector<QString> params; // button: gcode; check box: checked, uncheck
    };

    explicit XmlControler(QWidget* parent = nullptr);
    ~XmlControler() override;

    QWidget* AddWidget(ItemData& data, int width, int height, int stretch);
    QWidget* AddLabel(ItemData& data, int width, int height, int stretch);
    QWidget* AddButton(ItemData& data, int width, int height, QString gcode, int stretch);
    QWidget* AddCheckBox(ItemData& data, int width, int height, QString checked, QString uncheck, int stretch);
    QWidget* AddComBox(ItemData& data, int width, int height, QMap<QString, QString> items, int stretch);
    QWidget* AddEditBox(ItemData& data, int width, int height, int stretch);

    // Sends each ";"-separated part of text as one line; empty parts send nothing.
    void SendCommand(QString text);

    // Fills the place markers %1..%99 of text with values, lowest marker first, in one pass:
    // a marker that a value brings along stays as it is.
    static QString FillMarkers(const QString& text, const QStringList& values);

    // The icon that a button's object name picks; other names clear it.
    static void setButtonIcon(QAbstractButton* button, const QString& name);
    // Raises an entry's minimum size from the file to what its caption (and icon) needs in
    // the style sheet's font.
    static void fitCaption(QWidget* w);

    const QMap<QWidget*, ItemData>& items() const { return m_items; }

    XmlPanel* m_panel = nullptr;

public slots:
    void OnButtonClicked();
    void OnClickCheckBox();

private:
    void sendPreset(const ItemData& item, const QString& g);
    void sendTemplate(const QString& g);
    void sendRail(const ItemData& item);

    QMap<QWidget*, ItemData> m_items;
    QHBoxLayout* m_layout = nullptr;
};
