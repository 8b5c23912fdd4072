/*
 * Reads element names with their prefixes as pugixml keeps them, splitting at the first colon.
 * namespaceOf resolves the prefix by walking up to the nearest ancestor that declares it.
 */
#include "XmlNames.h"

namespace department::xmlnames {

namespace {

std::string prefixOf(const pugi::xml_node& node)
{
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

} // namespace

std::string localName(const pugi::xml_node& node)
{
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string namespaceOf(const pugi::xml_node& node)
{
    const std::string prefix = prefixOf(node);
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // An unprefixed name looks for a default xmlns; when no element up to the root declares one,
    // the result is empty.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    return {};
}

pugi::xml_node child(const pugi::xml_node& parent, const std::string& name)
{
    // Matches on local name only, ignoring prefix and namespace, and returns the first match.
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element && localName(n) == name)
            return n;
    return {};
}

pugi::xml_node firstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

} // namespace department::xmlnames
