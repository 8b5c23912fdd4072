/*
 * Walks UTF-8 XML text with pointers alone. nextChild skips text, comments, CDATA sections and
 * processing instructions up to the next "<" that opens an element. elementAt then counts start
 * and end tags to find where that element closes. documentElement is nextChild over the whole
 * text, and child repeats nextChild inside a parent's content, jumping past each whole sibling
 * until hasName matches. Every Element points into the caller's buffer, so the buffer must outlive
 * it. An end tag met where a child was expected, markup not understood, or text cut short gives a
 * Step with malformed set instead of a guess.
 */
#include "exchange/MarkupScanner.h"

#include <QString>

#include <cstring>
#include <string_view>

namespace exchange {
namespace {

using Step = MarkupScanner::Step;
using Element = MarkupScanner::Element;

bool startsWith(const char* p, const char* limit, std::string_view prefix)
{
    // The length check comes first, so memcmp never reads past limit.
    return static_cast<std::size_t>(limit - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// Past the first `terminator` at or after p, or nullptr.
const char* past(const char* p, const char* limit, std::string_view terminator)
{
    const std::string_view rest(p, static_cast<std::size_t>(limit - p));
    const std::size_t at = rest.find(terminator);
    // Example: with p at "ab-->x" and terminator "-->", at is 2, and the result points at "x" (p +
    // 5).
    return at == std::string_view::npos ? nullptr : p + at + terminator.size();
}

bool isNameEnd(char c)
{
    // Only whitespace, "/" and ">" end a name, so a ":" stays inside it and hasName splits off the
    // prefix later.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Past the ">" of the tag that starts at p; quoted attribute values may hold ">".
const char* tagEnd(const char* p, const char* limit)
{
    // At a quote, q jumps to the matching closing quote, so a ">" inside a value such as a="x>y"
    // never ends the tag. An unclosed quote returns nullptr.
    for (const char* q = p; q < limit; ++q) {
        if (*q == '"' || *q == '\'') {
            const void* close = std::memchr(q + 1, *q, static_cast<std::size_t>(limit - q - 1));
            if (!close)
                return nullptr;
            q = static_cast<const char*>(close);
        } else if (*q == '>') {
            return q + 1;
        }
    }
    return nullptr;
}

// Markup that is not an element: past it, or nullptr when it is cut short or not understood.
const char* pastOtherMarkup(const char* p, const char* limit)
{
    if (startsWith(p, limit, "<!--"))
        return past(p + 4, limit, "-->");
    if (startsWith(p, limit, "<![CDATA["))
        return past(p + 9, limit, "]]>");
    if (startsWith(p, limit, "<?"))
        return past(p + 2, limit, "?>");
    // Any other "<!" or "<?" form not matched above also lands here.
    return nullptr;  // a document type declaration: left to the parser
}

const char* nameEndOf(const char* p, const char* limit)
{
    // Scanning starts after the first character ("<", or "/" when called at q + 1 for an end tag).
    // A name that runs into limit ends at limit.
    const char* q = p + 1;
    while (q < limit && !isNameEnd(*q))
        ++q;
    return q;
}

// The element whose start tag begins at p.
Step elementAt(const char* p, const char* limit)
{
    Element element;
    element.begin = p;
    element.nameEnd = nameEndOf(p, limit);
    // A "<" followed at once by a name end, as in "<>" or "< a", has no name.
    if (element.nameEnd == p + 1)
        return {std::nullopt, true};
    const char* afterStart = tagEnd(element.nameEnd, limit);
    if (!afterStart)
        return {std::nullopt, true};
    element.contentBegin = afterStart;
    // afterStart[-1] is ">", so a "/" before it marks a self-closing tag such as "<a/>". Its
    // content is empty, and contentBegin, contentEnd and end all coincide.
    if (afterStart[-2] == '/') {
        element.contentEnd = element.end = afterStart;
        return {element, false};
    }
    // depth counts open elements of any name. Only when an end tag brings it back to zero is that
    // tag's name compared. In "<a><b/><c></c></a>", <b/> leaves depth at 1, <c> raises it to 2,
    // </c> lowers it to 1, and </a> brings it to 0 and closes a.
    int depth = 1;
    const char* q = afterStart;
    while (true) {
        q = static_cast<const char*>(std::memchr(q, '<', static_cast<std::size_t>(limit - q)));
        // A "<" as the last byte cannot be classified, so the text counts as cut short.
        if (!q || q + 1 >= limit)
            return {std::nullopt, true};
        if (q[1] == '/') {
            const char* after = tagEnd(q, limit);
            if (!after)
                return {std::nullopt, true};
            if (--depth == 0) {
                const std::string_view name(p + 1, static_cast<std::size_t>(element.nameEnd - p - 1));
                const char* endName = q + 2;
                // The name of "</a >" stops at the space, so it still matches "a". Bounding by
                // after keeps the scan inside this end tag.
                const char* endNameEnd = nameEndOf(q + 1, after);
                // Names are compared byte for byte, prefix included, so "<x:a>…</a>" gives up.
                if (std::string_view(endName, static_cast<std::size_t>(endNameEnd - endName)) != name)
                    return {std::nullopt, true};
                element.contentEnd = q;
                element.end = after;
                return {element, false};
            }
            q = after;
        } else if (q[1] == '!' || q[1] == '?') {
            q = pastOtherMarkup(q, limit);
            if (!q)
                return {std::nullopt, true};
        } else {
            const char* after = tagEnd(q, limit);
            if (!after)
                return {std::nullopt, true};
            // A self-closing child opens and closes at once, so depth stays the same.
            if (after[-2] != '/')
                ++depth;
            q = after;
        }
    }
}

}  // namespace

Step MarkupScanner::nextChild(const char* from, const char* limit)
{
    const char* p = from;
    while (p < limit) {
        // Text between elements is skipped unread. When no "<" is left there are no more children,
        // and this is not malformed.
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(limit - p)));
        if (!p)
            return {};
        // elementAt consumes whole elements, and child limits the search to the parent's content.
        // An end tag met here therefore has no matching start and cannot be followed.
        if (p + 1 >= limit || p[1] == '/')
            return {std::nullopt, true};
        if (p[1] == '!' || p[1] == '?') {
            p = pastOtherMarkup(p, limit);
            if (!p)
                return {std::nullopt, true};
            continue;
        }
        return elementAt(p, limit);
    }
    return {};
}

Step MarkupScanner::documentElement(const char* begin, const char* end)
{
    return nextChild(begin, end);
}

Step MarkupScanner::child(const Element& parent, QStringView upperName)
{
    const char* from = parent.contentBegin;
    while (true) {
        Step step = nextChild(from, parent.contentEnd);
        // The loop stops at the first match, at the end of the children, or at malformed text. A
        // non-matching sibling is skipped whole, so a deeper element of the same name is never
        // returned.
        if (!step.element || hasName(*step.element, upperName))
            return step;
        from = step.element->end;
    }
}

bool MarkupScanner::hasName(const Element& element, QStringView upperName)
{
    const char* name = element.begin + 1;
    const std::size_t length = static_cast<std::size_t>(element.nameEnd - name);
    // Only the first colon splits the name: "soap:Body" is compared as "Body".
    if (const void* colon = std::memchr(name, ':', length))
        name = static_cast<const char*>(colon) + 1;
    const qsizetype size = element.nameEnd - name;
    bool ascii = true;
    // Pure ASCII names take the byte loop below. A byte of 0x80 or more sends the name through
    // QString::toUpper, which also raises non-Latin letters.
    for (qsizetype i = 0; i < size; ++i)
        ascii = ascii && static_cast<unsigned char>(name[i]) < 0x80;
    if (!ascii)
        return QString::fromUtf8(name, size).toUpper() == upperName;
    if (size != upperName.size())
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        // Only a–z are raised, so upperName must already be in upper case for a match.
        const char c = name[i] >= 'a' && name[i] <= 'z' ? char(name[i] - 'a' + 'A') : name[i];
        if (QChar::fromLatin1(c) != upperName[i])
            return false;
    }
    return true;
}

}  // namespace exchange
