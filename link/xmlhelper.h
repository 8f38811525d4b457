#pragma once

#include <QString>
#include <tinyxml2.h>

// Dotted-path access to one XML file: "Serial.port" is the first <port> child of the
// first <Serial> child of the root; an empty part means the first child of any name.
namespace tinyxml2 {

class XML_Helper
{
public:
    explicit XML_Helper(QString path);
    ~XML_Helper();
    XML_Helper(const XML_Helper&) = delete;
    XML_Helper& operator=(const XML_Helper&) = delete;

    // The element at the dotted path below the root, or null.
    XMLElement* Element(QString path);
    XMLElement* End() { return nullptr; }

    bool m_loaded = false;
    QString m_path;
    XMLDocument m_doc;
    XMLElement* m_root = nullptr;
};

// A position among sibling elements of any name; null is the end.
class XML_Iterator
{
public:
    explicit XML_Iterator(XMLElement* element = nullptr) : m_element(element) {}
    virtual ~XML_Iterator() = default;

    virtual XML_Iterator& operator=(XMLElement* const& element);
    virtual XML_Iterator& operator++();
    virtual bool operator==(const XML_Iterator& other) const;
    virtual bool operator!=(const XML_Iterator& other) const;

    // The element at the dotted path below the current element, or null.
    XMLElement* Element(QString path);
    XMLElement* End() { return nullptr; }
    XMLElement* current() const { return m_element; }

protected:
    XMLElement* m_element;
};

// Walks the run of following siblings that share the current element's tag name.
class XML_Same_Iterator : public XML_Iterator
{
public:
    using XML_Iterator::XML_Iterator;
    using XML_Iterator::operator=;
    XML_Iterator& operator++() override;
};

// Resolves a dotted path below element; shared by XML_Helper and XML_Iterator.
XMLElement* ResolveDottedPath(XMLElement* element, const QString& path);

// Loads path into doc (path passed as fopen expects it). On failure writes tinyxml2's error
// text and the file's path to the error log.
bool LoadXmlFile(XMLDocument& doc, const QString& path);

} // namespace tinyxml2
