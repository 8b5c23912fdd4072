#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace department {

// Reads a zip archive held in memory (an uploaded register batch).
class ZipReader {
public:
    // Throws DepartmentError when the bytes are not a zip archive.
    explicit ZipReader(std::string bytes);

    std::vector<std::string> entryNames() const;
    // The entry's uncompressed bytes; nothing when the archive has no such entry.
    std::optional<std::string> read(const std::string& name) const;

private:
    struct Discarder {
        void operator()(zip* archive) const;
    };
    // The archive reads straight from these bytes, so they are declared (and outlive it) first.
    std::string bytes_;
    std::unique_ptr<zip, Discarder> archive_;
};

} // namespace department
