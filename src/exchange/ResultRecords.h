#pragma once

#include <pugixml.hpp>

#include <memory>

namespace exchange {

// The records of a method's result, one element after another. A large answer is not parsed
// whole: its records are read a batch of about a megabyte at a time, in place in the answer's
// bytes, so that the document never costs more than one batch however many records it holds.
// A record's node is valid until next() is called again; the response must outlive this.
class ResultRecords {
public:
    // The element children of a result that was parsed with its document.
    explicit ResultRecords(pugi::xml_node parsedResult);
    // The children in [begin, end), the content of the result element in the answer's bytes,
    // parsed in place batch by batch.
    ResultRecords(char* begin, char* end);
    ~ResultRecords();
    ResultRecords(ResultRecords&&) noexcept;
    ResultRecords& operator=(ResultRecords&&) noexcept;

    // The next record, or an empty node after the last. Throws core::AppError with the structure
    // message when a batch is not well-formed XML.
    pugi::xml_node next();

private:
    bool parseNextBatch();

    pugi::xml_node m_current;
    bool m_started = false;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::unique_ptr<pugi::xml_document> m_batch;
};

}  // namespace exchange
