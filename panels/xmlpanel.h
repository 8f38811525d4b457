#pragma once

#include <QList>
#include <QListWidget>
#include <QString>

class XmlControler;

// The one jog panel, built from the current machine's panel file: one row (XmlControler)
// per group element. GUI thread only.
// Pages read and write its edit fields by parameter name; widget pointers do not survive
// a reload, names do. Only a plain QLineEdit counts as an edit field.
class XmlPanel : public QListWidget
{
    Q_OBJECT
public:
    explicit XmlPanel(QWidget* parent = nullptr);
    ~XmlPanel() override;

    // Rebuilds the rows from a panel file; a file that cannot be read leaves the panel
    // empty and the offsets as they were.
    void InitControler(QString path);
    void ClearControler();
    QWidget* FindWidgetByParamName(QString name);
    QString GetTextByParamName(QString name);
    void SetTextByParamName(QString name, QString text);
    // The reset offset of x, y, z, a, b, c; 0 outside 0..5.
    float GetOffset(int i);
    void setMode(int mode);
    int getMode();
    float GetPrecision();
    // Writes the current arm's zero position into the six axis edits; sends nothing.
    void toZeroStatus();
    // Sends the jog line from the six axis edits, the offsets and the speed.
    void SendCommand();
    // Connects the step buttons of the loaded file.
    void InitScript();

    const QList<XmlControler*>& rows() const { return m_rows; }

signals:
    // A panel file could not be read; text names it.
    void loadFailed(QString text);

public slots:
    void Onx_decClicked();
    void Onx_incClicked();
    void Ony_decClicked();
    void Ony_incClicked();
    void Onz_decClicked();
    void Onz_incClicked();
    void Ona_decClicked();
    void Ona_incClicked();
    void Onb_decClicked();
    void Onb_incClicked();
    void Onc_decClicked();
    void Onc_incClicked();

private:
    void step(const char* axis, float sign);
    // The jog line; whether the link took it.
    bool sendJog();

    QList<XmlControler*> m_rows;
    float m_offsets[6] = {0, 0, 0, 0, 0, 0};
    int m_mode = 0;
};
