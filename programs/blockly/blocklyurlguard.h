#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Lets the Blockly page load only what it is made of: files below its own folders and Qt's
// compiled-in resources (the web channel script). Remote and other local URLs are blocked.
class BlocklyUrlGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    // allowedFolders: absolute local folders whose files the page may load.
    explicit BlocklyUrlGuard(const QStringList& allowedFolders, QObject* parent = nullptr);

    bool allows(const QUrl& url) const;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QStringList m_folders;
};
