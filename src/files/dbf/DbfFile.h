#pragma once

#include <QString>

#include <cstdint>

namespace files {

// The open file under a DBF component: a descriptor with an advisory lock, closed by the
// destructor. Every read and write names its offset and succeeds only when it moved every byte.
class DbfFile {
public:
    enum class OpenResult { Opened, Missing, InUse, Failed };

    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    enum class Access { ReadWrite, ReadOnly };

    // An exclusive open holds the file for this handle alone; a shared one admits other shared
    // handles but no exclusive one. A read-only open never changes the file, whatever its
    // permissions.
    OpenResult open(const QString& path, bool exclusive, Access access = Access::ReadWrite);
    // Creates an empty file in place of any file of that name; false when it cannot.
    static bool create(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    bool readAt(std::int64_t offset, void* data, std::int64_t size) const;
    bool writeAt(std::int64_t offset, const void* data, std::int64_t size) const;
    // -1 when the size cannot be learnt.
    std::int64_t size() const;

private:
    int m_fd = -1;
};

}  // namespace files
