#include "xmlhelper.h"

#include "logger.h"
#include "nativepath.h"

#include <QStringList>

namespace tinyxml2 {

XML_Helper::XML_Helper(QString path)
    : m_path(path), m_doc(true, PRESERVE_WHITESPACE)
{
    if (m_doc.LoadFile(nativePath(path).constData()) != XML_SUCCESS) {
        g_Logger.errorLog(QString::fromUtf8(m_doc.ErrorStr()));
        return;
    }
    m_root = m_doc.FirstChildElement();
    if (!m_root) {
        g_Logger.errorLog("config file parse error:" + path);
        return;
    }
    m_loaded = true;
}

XML_Helper::~XML_Helper()
{
    m_doc.Clear();
}

XMLElement* XML_Helper::Element(QString path)
{
    return ResolveDottedPath(m_root, path);
}

XMLElement* ResolveDottedPath(XMLElement* element, const QString& path)
{
    if (!element)
        return nullptr;
    const QStringList parts = path.split('.', Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            element = element->FirstChildElement();
        } else {
            const QByteArray name = part.toUtf8();
            element = element->FirstChildElement(name.constData());
        }
        if (!element)
            return nullptr;
    }
    return element;
}

XML_Iterator& XML_Iterator::operator=(XMLElement* const& element)
{
    m_element = element;
    return *this;
}

XML_Iterator& XML_Iterator::operator++()
{
    if (m_element)
        m_element = m_element->NextSiblingElement();
    return *this;
}

bool XML_Iterator::operator==(const XML_Iterator& other) const
{
    return m_element == other.m_element;
}

bool XML_Iterator::operator!=(const XML_Iterator& other) const
{
    return m_element != other.m_element;
}

XMLElement* XML_Iterator::Element(QString path)
{
    return ResolveDottedPath(m_element, path);
}

XML_Iterator& XML_Same_Iterator::operator++()
{
    if (m_element)
        m_element = m_element->NextSiblingElement(m_element->Name());
    return *this;
}

} // namespace tinyxml2
