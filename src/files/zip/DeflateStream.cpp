/*
 * Compresses data with zlib into raw deflate, passing each full output buffer to the sink. The
 * constructor sets up the stream, write is called any number of times, and finish flushes the
 * rest; drain moves output to the sink and rewinds the buffer.
 */
#include "files/zip/DeflateStream.h"

#include <zlib.h>

#include <new>

namespace files::zip {
namespace {

// A negative window size gives raw deflate with no zlib header or checksum; memory level 8 is
// zlib's default.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

}  // namespace

DeflateStream::DeflateStream(const DeflateSettings& settings, qsizetype bufferSize, Sink sink)
    : m_stream(std::make_unique<z_stream_s>()), m_buffer(static_cast<std::size_t>(bufferSize)), m_sink(std::move(sink))
{
    if (deflateInit2(m_stream.get(), settings.level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, settings.strategy)
        != Z_OK) {
        // The stream is released before throwing, so the destructor skips deflateEnd on a stream
        // that was never initialised.
        m_stream.reset();
        throw std::bad_alloc();
    }
    m_stream->next_out = reinterpret_cast<Bytef*>(m_buffer.data());
    m_stream->avail_out = static_cast<uInt>(m_buffer.size());
}

DeflateStream::~DeflateStream()
{
    if (m_stream)
        deflateEnd(m_stream.get());
}

bool DeflateStream::write(const char* data, qsizetype size)
{
    m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_stream->avail_in = static_cast<uInt>(size);
    // Runs until all input is consumed, emptying the buffer whenever deflate has filled it.
    while (m_stream->avail_in > 0) {
        if (deflate(m_stream.get(), Z_NO_FLUSH) == Z_STREAM_ERROR)
            return false;
        if (m_stream->avail_out == 0 && !drain(false))
            return false;
    }
    return true;
}

bool DeflateStream::finish()
{
    m_stream->next_in = nullptr;
    m_stream->avail_in = 0;
    // Z_FINISH is repeated while output fills the buffer; only Z_STREAM_END sends the last, partly
    // filled buffer.
    for (;;) {
        const int result = deflate(m_stream.get(), Z_FINISH);
        if (result == Z_STREAM_ERROR)
            return false;
        if (result == Z_STREAM_END)
            return drain(true);
        if (m_stream->avail_out == 0 && !drain(false))
            return false;
    }
}

// Hands the filled part of the buffer to the sink: only when it is full, unless `all`.
bool DeflateStream::drain(bool all)
{
    const auto filled = static_cast<qsizetype>(m_buffer.size() - m_stream->avail_out);
    if (filled == 0 || (!all && m_stream->avail_out != 0))
        return true;
    // A sink that refuses the data makes write or finish return false, and the buffer is not
    // rewound.
    if (!m_sink(m_buffer.data(), filled))
        return false;
    m_stream->next_out = reinterpret_cast<Bytef*>(m_buffer.data());
    m_stream->avail_out = static_cast<uInt>(m_buffer.size());
    return true;
}

}  // namespace files::zip
