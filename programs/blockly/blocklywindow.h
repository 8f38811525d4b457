#pragma once

#include <QWidget>

class BlocklySpliter;
class QHBoxLayout;
class QSplitter;
class ScriptWnd;
class XmlPanel;

// The Blockly page: the editor and the script window side by side, then the shared jog
// panel while the page is shown. GUI thread.
class BlocklyWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 300;
    static constexpr int kEditorMinimum = 400;
    // Below 200, so that editor, script window and panel fit the smallest main window.
    static constexpr int kScriptMinimum = 160;

    explicit BlocklyWindow(QWidget* parent = nullptr);
    ~BlocklyWindow() override;

    void AddXmlControl(XmlPanel* panel);

    QHBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    BlocklySpliter* m_blocklyEditor = nullptr;
    ScriptWnd* m_scriptWnd = nullptr;
    QWidget* m_panelHolder = nullptr;
    QHBoxLayout* m_panelLayout = nullptr;
    XmlPanel* m_xmlPanel = nullptr;

public slots:
    void onPythonScriptRunStatus(bool running);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Widens the editor to its whole tool bar where the script window can give the room.
    void fitPanes();
};
