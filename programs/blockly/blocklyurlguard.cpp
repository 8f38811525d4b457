/*
 * Decides for each request of the web engine whether it may go ahead: built-in schemes pass, local
 * files pass inside a listed folder, and anything else is blocked.
 */
#include "blocklyurlguard.h"

#include <QDir>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

BlocklyUrlGuard::BlocklyUrlGuard(const QStringList& allowedFolders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
    // The closing slash keeps "/res/blockly" from also matching "/res/blockly_old".
    for (const QString& folder : allowedFolders)
        m_folders << QDir::cleanPath(QDir(folder).absolutePath()) + "/";
}

bool BlocklyUrlGuard::allows(const QUrl& url) const
{
    const QString scheme = url.scheme();
    if (scheme == "qrc" || scheme == "data" || scheme == "blob")
        return true;
    if (!url.isLocalFile())
        return false;
    // Resolves ".." first, so the prefix test sees the real folder.
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (const QString& folder : m_folders)
        if (path.startsWith(folder))
            return true;
    return false;
}

void BlocklyUrlGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!allows(info.requestUrl()))
        info.block(true);
}
