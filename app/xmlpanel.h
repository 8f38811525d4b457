#pragma once

#include <QListWidget>
#include <QString>

// The one jog panel, built from the current machine's panel file. GUI thread only.
// Pages read and write its edit fields by parameter name; widget pointers do not survive
// a reload, names do.
class XmlPanel : public QListWidget
{
    Q_OBJECT
public:
    explicit XmlPanel(QWidget* parent = nullptr);
    ~XmlPanel() override;

    void InitControler(QString path);
    void ClearControler();
    QWidget* FindWidgetByParamName(QString name);
    QString GetTextByParamName(QString name);
    void SetTextByParamName(QString name, QString text);
    float GetOffset(int i);
    void setMode(int mode);
    int getMode();
    float GetPrecision();
    void toZeroStatus();
    void SendCommand();
    void InitScript();

private:
    float m_offsets[6] = {0, 0, 0, 0, 0, 0};
    int m_mode = 0;
};
