#include "xpythonmessage.h"

XPythonMessage g_message;

XPythonMessage::XPythonMessage(QObject* parent) : QObject(parent)
{
    // Queued like every receiver on the GUI thread, and made first: it runs as each text
    // is delivered.
    connect(this, &XPythonMessage::pythonMessage, this, [this] { --m_backlog; }, Qt::QueuedConnection);
}

void XPythonMessage::post(const QString& text)
{
    ++m_backlog;
    emit pythonMessage(text);
}
