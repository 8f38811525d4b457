#pragma once

#include <QStringList>
#include <QWebEnginePage>

// The Blockly editor's page: it shows only the two local editor pages and opens no windows,
// so a help link or a dropped file cannot put another page beside the program's channel.
class BlocklyPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // allowedPages: absolute local paths of the pages the view may show.
    BlocklyPage(QWebEngineProfile* profile, const QStringList& allowedPages, QObject* parent = nullptr);

    bool isAllowedPage(const QUrl& url) const;
    // The last main-frame navigation was refused: the load reports that follow are its own
    // and the shown page is still there.
    bool lastNavigationRefused() const { return m_lastRefused; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    QStringList m_allowedPages;
    bool m_lastRefused = false;
};
