/*
 * Lays out the editor and script window in a splitter, with a fixed-width holder for the shared
 * panel at the right. Showing the page takes the panel into the holder. Showing, resizing and a
 * change of the script's run status end in fitPanes, which moves the splitter only when the editor
 * is narrower than its tool bar.
 */
#include "blocklywindow.h"

#include "blocklyspliter.h"
#include "scriptwnd.h"
#include "xmlpanel.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSplitter>

BlocklyWindow::BlocklyWindow(QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_blocklyEditor = new BlocklySpliter(m_splitter);
    m_blocklyEditor->setMinimumWidth(kEditorMinimum);
    m_scriptWnd = new ScriptWnd(m_splitter);
    m_scriptWnd->setMinimumWidth(kScriptMinimum);
    m_splitter->addWidget(m_blocklyEditor);
    m_splitter->addWidget(m_scriptWnd);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    m_layout->addWidget(m_splitter);

    m_panelHolder = new QWidget(this);
    m_panelHolder->setFixedWidth(kPanelWidth);
    m_panelLayout = new QHBoxLayout(m_panelHolder);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    m_layout->addWidget(m_panelHolder);

    m_blocklyEditor->m_scriptWindow = m_scriptWnd;
    connect(m_scriptWnd, &ScriptWnd::pythonScriptRunStatus, this, &BlocklyWindow::onPythonScriptRunStatus);
}

BlocklyWindow::~BlocklyWindow()
{
    // The editor must not reach the script window while the children go.
    m_blocklyEditor->m_scriptWindow = nullptr;
}

void BlocklyWindow::AddXmlControl(XmlPanel* panel)
{
    // Only stored here; the panel appears at the next showEvent. Null is allowed, as both event
    // handlers test for it.
    m_xmlPanel = panel;
}

void BlocklyWindow::onPythonScriptRunStatus(bool running)
{
    m_blocklyEditor->setButtonStatus(running);
    fitPanes();
}

void BlocklyWindow::showEvent(QShowEvent* event)
{
    if (m_xmlPanel) {
        // addWidget also makes the panel a child of m_panelHolder, taking it from any parent it
        // had.
        m_panelLayout->addWidget(m_xmlPanel);
        m_xmlPanel->show();
    }
    QWidget::showEvent(event);
    // The tool bar's width is known once its buttons are polished, as they are by now.
    fitPanes();
}

void BlocklyWindow::hideEvent(QHideEvent* event)
{
    // Only the layout lets go; the panel stays a child of m_panelHolder until something else
    // adopts it.
    if (m_xmlPanel)
        m_panelLayout->removeWidget(m_xmlPanel);
    QWidget::hideEvent(event);
}

void BlocklyWindow::resizeEvent(QResizeEvent* event)
{
    const int width = event->size().width();
    // The limits must be in place before fitPanes sets sizes within them. A width of 1000 allows
    // the editor 700 and the script window 400; qMax keeps a narrow window from giving a negative
    // maximum.
    m_blocklyEditor->setMaximumWidth(qMax(0, width - kPanelWidth));
    m_scriptWnd->setMaximumWidth(qMax(0, width - 2 * kPanelWidth));
    QWidget::resizeEvent(event);
    fitPanes();
}

void BlocklyWindow::fitPanes()
{
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes.at(0) + sizes.at(1);
    // The script window's minimum comes first. With sizes {400, 500}, a tool bar of 520 and a
    // minimum of 160, want is min(520, 740) = 520 and the sizes become {520, 380}; with a total of
    // 600 it is 440.
    const int want = qMin(m_blocklyEditor->toolBarWidth(), total - m_scriptWnd->minimumWidth());
    if (sizes.at(0) < want)
        m_splitter->setSizes({want, total - want});
}
