#pragma once

#include <QStringView>

#include <optional>

namespace exchange {

// Finds elements in UTF-8 XML text without building a document: enough to walk down a path of
// elements and to cut the content of one element into whole children, at the speed of a search
// for "<". It checks the nesting of the tags it passes and nothing else; whatever it does not
// understand (a document type declaration, markup cut short, an end tag of another name) makes
// it give up, and the caller reads the text with a full parser, which judges it.
class MarkupScanner {
public:
    struct Element {
        const char* begin = nullptr;         // "<"
        const char* nameEnd = nullptr;       // past the name in the start tag
        const char* contentBegin = nullptr;  // past the start tag
        const char* contentEnd = nullptr;    // the end tag's "<" (contentBegin for an empty element)
        const char* end = nullptr;           // past the end tag
    };

    // The next child element in [from, limit); nothing when only text, comments and processing
    // instructions are left. `malformed` is set when the text cannot be followed.
    struct Step {
        std::optional<Element> element;
        bool malformed = false;
    };

    static Step documentElement(const char* begin, const char* end);
    static Step nextChild(const char* from, const char* limit);
    // The first child element of `parent` whose name is `upperName` compared without regard to
    // case, the child's namespace prefix left out, as the reading of an answer compares names.
    static Step child(const Element& parent, QStringView upperName);

    static bool hasName(const Element& element, QStringView upperName);
};

}  // namespace exchange
