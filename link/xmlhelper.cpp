/*
 * Loads an XML file and finds elements in it by dotted path. The constructor parses the file and
 * keeps its top element, from which Element walks down; the iterators resolve paths the same way
 * from their current sibling. A step that finds no element yields null.
 */
#include "xmlhelper.h"

#include "logger.h"
#include "nativepath.h"

#include <QStringList>

namespace tinyxml2 {

XML_Helper::XML_Helper(QString path)
    : m_path(path), m_doc(true, PRESERVE_WHITESPACE)
{
    if (!LoadXmlFile(m_doc, path))
        return;
    m_root = m_doc.FirstChildElement();
    if (!m_root) {
        g_Logger.errorLog("config file parse error:" + path);
        return;
    }
    // Reached only when the file parsed and has a top element.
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

bool LoadXmlFile(XMLDocument& doc, const QString& path)
{
    if (doc.LoadFile(nativePath(path).constData()) == XML_SUCCESS)
        return true;
    // Parse errors do not name the file, so the path is always added.
    g_Logger.errorLog(QString::fromUtf8(doc.ErrorStr()) + " file:" + path);
    return false;
}

XMLElement* ResolveDottedPath(XMLElement* element, const QString& path)
{
    if (!element)
        return nullptr;
    // Empty parts are kept because they select the first child of whatever name: "a..b" goes to
    // child a, its first child, then that one's child b. An empty path is one empty part, so it
    // gives the first child.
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

// A run of same-named siblings ends at the first element of another name.
XML_Iterator& XML_Same_Iterator::operator++()
{
    if (!m_element)
        return *this;
    XMLElement* next = m_element->NextSiblingElement();
    // From the first of siblings a, a, b, a, the second step gives null, leaving the last a
    // unvisited.
    if (next && qstrcmp(next->Name(), m_element->Name()) != 0)
        next = nullptr;
    m_element = next;
    return *this;
}

} // namespace tinyxml2
