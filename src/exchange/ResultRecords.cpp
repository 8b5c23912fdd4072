#include "exchange/ResultRecords.h"

#include "core/AppError.h"
#include "exchange/MarkupScanner.h"

#include <QString>

namespace exchange {
namespace {

// Large enough that parsing costs no more than parsing the whole answer at once, small enough
// that the document of a batch is nothing beside the answer.
constexpr qsizetype kBatchBytes = 1024 * 1024;

pugi::xml_node nextElement(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

[[noreturn]] void raiseNotXml(const char* description)
{
    throw core::AppError(QStringLiteral("Неправильная структура ответа от сервиса!\r\n%1").arg(QString::fromUtf8(description)));
}

}  // namespace

ResultRecords::ResultRecords(pugi::xml_node parsedResult) : m_current(parsedResult.first_child()) {}

ResultRecords::ResultRecords(char* begin, char* end)
    : m_cursor(begin), m_end(end), m_batch(std::make_unique<pugi::xml_document>())
{
}

ResultRecords::~ResultRecords() = default;
ResultRecords::ResultRecords(ResultRecords&&) noexcept = default;
ResultRecords& ResultRecords::operator=(ResultRecords&&) noexcept = default;

pugi::xml_node ResultRecords::next()
{
    if (m_started && m_current)
        m_current = m_current.next_sibling();
    m_started = true;
    m_current = nextElement(m_current);
    if (!m_current && m_batch && parseNextBatch())
        m_current = nextElement(m_batch->first_child());
    return m_current;
}

// Cuts the next whole records, about a batch of them, from the remaining content and parses
// them as a fragment. False when no record is left.
bool ResultRecords::parseNextBatch()
{
    char* const begin = m_cursor;
    const char* batchEnd = nullptr;
    while (m_cursor < m_end && m_cursor - begin < kBatchBytes) {
        const MarkupScanner::Step step = MarkupScanner::nextChild(m_cursor, m_end);
        if (step.malformed)
            raiseNotXml("the records of the result cannot be followed");
        if (!step.element) {
            m_cursor = m_end;
            break;
        }
        batchEnd = step.element->end;
        m_cursor = const_cast<char*>(batchEnd);
    }
    m_batch->reset();
    if (!batchEnd)
        return false;
    const pugi::xml_parse_result parsed = m_batch->load_buffer_inplace(
        begin, static_cast<size_t>(batchEnd - begin), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!parsed)
        raiseNotXml(parsed.description());
    return true;
}

}  // namespace exchange
