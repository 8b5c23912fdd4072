/*
 * Reads a zip archive held in memory through libzip. The constructor wraps the owned `bytes_` in a
 * buffer source without copying it, opens the archive read-only with a consistency check, and
 * turns any libzip failure into a DepartmentError carrying libzip's message. `entryNames` and
 * `read` then work on that open archive by index and by exact stored name. The archive is
 * discarded rather than closed, so nothing is ever written back.
 */
#include "ZipReader.h"

#include <zip.h>

#include "DepartmentError.h"

namespace department {

namespace {

// Closes an opened entry on every path out of `read`, including the throws after it is opened.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

// `zip_discard` frees the archive without writing changes, which suits an archive opened
// read-only.
void ZipReader::Discarder::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipReader::ZipReader(std::string bytes) : bytes_(std::move(bytes))
{
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 tells libzip not to free the buffer: `bytes_` keeps owning it.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (!source) {
        const std::string text = zip_error_strerror(&error);
        // The error object is finalised on every exit path, after its text has been copied into a
        // std::string.
        zip_error_fini(&error);
        throw DepartmentError(text);
    }
    // Once the open succeeds the archive owns the source, so only the failure branch frees it.
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive_) {
        // The source still belongs to us when the open fails.
        zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw DepartmentError(text);
    }
    zip_error_fini(&error);
}

std::vector<std::string> ZipReader::entryNames() const
{
    std::vector<std::string> names;
    // Entries are listed in index order; a null name, for example at a deleted index, becomes an
    // empty string so the positions still match the indices.
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_RAW gives the name as stored, with no encoding conversion; `read` locates
        // names the same raw way, so a listed name can be passed back to it unchanged.
        const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names.emplace_back(name ? name : "");
    }
    return names;
}

std::optional<std::string> ZipReader::read(const std::string& name) const
{
    const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw DepartmentError(zip_strerror(archive_.get()));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw DepartmentError(zip_strerror(archive_.get()));
    // The buffer is sized from the entry's uncompressed size; a zero-size entry skips the loop and
    // returns an empty string.
    std::string data(static_cast<size_t>(stat.size), '\0');
    zip_int64_t total = 0;
    // `zip_fread` may return fewer bytes than asked, so it is called until the buffer is full.
    // Getting 0 or an error first means the data ended short, which throws.
    while (total < static_cast<zip_int64_t>(data.size())) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + total, data.size() - static_cast<size_t>(total));
        if (got <= 0)
            throw DepartmentError(zip_file_strerror(file.get()));
        total += got;
    }
    return data;
}

} // namespace department
