#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace fennory::ooxml::fixture {

// Closes an archive written into `buffer` (kept open with zip_source_keep)
// and gives its bytes.
inline std::vector<std::uint8_t> close_archive(zip_t* archive, zip_source_t* buffer,
                                               zip_error_t& error) {
    if (zip_close(archive) != 0) throw std::runtime_error("cannot finish test archive");
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::vector<std::uint8_t> bytes(stat.size);
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// Builds a zip archive in memory with the given entries, in order, stored
// or deflated as asked, and encrypted when given a password; names are
// written as given.
inline std::vector<std::uint8_t>
make_zip(const std::vector<std::pair<std::string, std::string>>& entries, bool deflate = true,
         const char* password = nullptr) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot start test archive");
    zip_source_keep(buffer);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) throw std::runtime_error("cannot add test entry " + name);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (password != nullptr &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                    password) != 0)
            throw std::runtime_error("cannot encrypt test entry " + name);
    }
    return close_archive(archive, buffer, error);
}

} // namespace fennory::ooxml::fixture
