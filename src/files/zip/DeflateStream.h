#pragma once

#include "files/zip/CompressionMode.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

struct z_stream_s;

namespace files::zip {

// A raw deflate stream (no zlib header, 32 KiB window) that hands its output to a sink one full
// buffer at a time. Owns the zlib stream and the buffer; one entry of an archive per stream.
class DeflateStream {
public:
    // Takes `size` bytes of compressed data; false when they could not be written.
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    // Throws std::bad_alloc when zlib cannot set the stream up (it fails only for lack of
    // memory once the settings come from parseCompressionMode).
    DeflateStream(const DeflateSettings& settings, qsizetype bufferSize, Sink sink);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Compresses the block; false when deflate did not take all of it or the sink failed.
    bool write(const char* data, qsizetype size);
    // Ends the stream and hands over the rest; false when deflate or the sink failed.
    bool finish();

private:
    bool drain(bool all);

    std::unique_ptr<z_stream_s> m_stream;
    std::vector<char> m_buffer;
    Sink m_sink;
};

}  // namespace files::zip
