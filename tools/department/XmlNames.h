#pragma once

#include <string>

#include <pugixml.hpp>

namespace department::xmlnames {

// The element's name without its namespace prefix.
std::string localName(const pugi::xml_node& node);
// The namespace URI the element's prefix (or the default namespace) is bound to in scope.
std::string namespaceOf(const pugi::xml_node& node);
// The first element child with this local name, whatever its prefix.
pugi::xml_node child(const pugi::xml_node& parent, const std::string& name);
// The first element child, skipping comments and text.
pugi::xml_node firstElement(const pugi::xml_node& parent);

} // namespace department::xmlnames
