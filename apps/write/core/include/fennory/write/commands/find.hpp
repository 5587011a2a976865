#pragma once

// Find and replace. A query without format matches text alone; a format
// member that is none places no condition on matches (or, in
// `replaceFormat`, applies nothing).

#include <fennory/model.hpp>
#include <optional>
#include <string>

namespace fennory::write {

struct FindFormat {
    std::optional<model::RunProperties> run{};
    std::optional<model::ParagraphProperties> paragraph{};
    // A style id.
    std::optional<std::string> style{};
    std::optional<bool> highlight{};

    bool operator==(const FindFormat&) const = default;
};

// What the "find" request looks for.
struct FindQuery {
    std::string text{};
    bool matchCase = false;
    bool wholeWord = false;
    bool wildcards = false;
    std::optional<FindFormat> format{};

    bool operator==(const FindQuery&) const = default;
};

// The next match (`all` false) or every match.
struct FindReplace {
    std::string find{};
    std::string replace{};
    bool matchCase = false;
    bool wholeWord = false;
    bool all = false;
    bool wildcards = false;
    std::optional<model::Box<FindFormat>> format{};
    std::optional<model::Box<FindFormat>> replaceFormat{};

    bool operator==(const FindReplace&) const = default;
};

} // namespace fennory::write
