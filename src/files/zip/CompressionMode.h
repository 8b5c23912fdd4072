#pragma once

#include <QString>

namespace files::zip {

// Level and strategy handed to deflate. Level -1 is zlib's default level.
struct DeflateSettings {
    int level = -1;
    int strategy = 0;  // 0 default, 1 filtered, 2 Huffman only
};

// The mode text of a compression setting: "f" for strategy 1, "h" for strategy 2, then the
// first character of the level in decimal ("9"; level -1 gives "-", which means the default).
QString compressionMode(int strategy, int level);

// Reads a mode text: a digit sets the level, "f" and "h" the strategy, anything else is ignored.
DeflateSettings parseCompressionMode(const QString& mode);

}  // namespace files::zip
