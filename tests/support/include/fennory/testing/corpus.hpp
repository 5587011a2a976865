#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fennory::testing {

// Folder of real .docx documents; FENNORY_CORPUS overrides the built-in path.
inline std::filesystem::path corpus_dir() {
    if (const char* env = std::getenv("FENNORY_CORPUS"); env && *env) return env;
    return FENNORY_CORPUS_DIR;
}

// Every .docx/.dotx file of the corpus, sorted by name; empty when the folder is absent.
inline std::vector<std::filesystem::path> corpus_documents() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_dir(), ec)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".docx" || ext == ".dotx"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace fennory::testing
