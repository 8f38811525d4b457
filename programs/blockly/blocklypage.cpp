/*
 * Keeps the view on its allowed local pages: a main-frame request is compared with the path list
 * made in the constructor, and the outcome is kept for lastNavigationRefused. Refusals and console
 * messages go to the log.
 */
#include "blocklypage.h"

#include "logger.h"

#include <QFileInfo>
#include <QUrl>

BlocklyPage::BlocklyPage(QWebEngineProfile* profile, const QStringList& allowedPages, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    for (const QString& page : allowedPages)
        m_allowedPages << QFileInfo(page).absoluteFilePath();
}

bool BlocklyPage::isAllowedPage(const QUrl& url) const
{
    // Even a listed file is refused when its URL carries a query or a fragment.
    if (!url.isLocalFile() || url.hasQuery() || url.hasFragment())
        return false;
    return m_allowedPages.contains(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

bool BlocklyPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    if (!isMainFrame)
        return false;
    // Set on each main-frame request, so an accepted one clears an earlier refusal; subframe
    // requests return above and leave it alone.
    m_lastRefused = !isAllowedPage(url);
    if (m_lastRefused)
        g_Logger.DebugLog("blockly page: navigation refused: %s", url.toString().toUtf8().constData());
    return !m_lastRefused;
}

QWebEnginePage* BlocklyPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    return nullptr;
}

void BlocklyPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                           int lineNumber, const QString& sourceID)
{
    Q_UNUSED(level)
    g_Logger.DebugLog("blockly page: %s:%d: %s", sourceID.toUtf8().constData(), lineNumber, message.toUtf8().constData());
}
