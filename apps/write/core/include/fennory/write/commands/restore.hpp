#pragma once

// The kinds the engine builds as inverses: they put back what a command
// replaced, whole. The page may send them too; they are validated like any
// other command.

#include <cstdint>
#include <fennory/model.hpp>
#include <string>
#include <utility>
#include <vector>

namespace fennory::write {

struct RestoreProperties {
    model::Box<model::CoreProperties> properties{};

    bool operator==(const RestoreProperties&) const = default;
};

// Replaces the range `from`..`to` of paragraph `block` by `inlines`.
struct RestoreInlines {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::vector<model::Inline> inlines{};

    bool operator==(const RestoreInlines&) const = default;
};

struct RestoreParagraphProps {
    std::vector<std::pair<std::uint64_t, model::ParagraphProperties>> items{};

    bool operator==(const RestoreParagraphProps&) const = default;
};

struct RestoreCellProps {
    std::vector<std::pair<std::uint64_t, model::CellProperties>> items{};

    bool operator==(const RestoreCellProps&) const = default;
};

struct RestoreTableProps {
    std::uint64_t table = 0;
    model::Box<model::TableProperties> props{};

    bool operator==(const RestoreTableProps&) const = default;
};

struct RestoreNumbering {
    model::Numbering numbering{};

    bool operator==(const RestoreNumbering&) const = default;
};

struct RemoveMedia {
    std::uint32_t id = 0;

    bool operator==(const RemoveMedia&) const = default;
};

// The whole note list.
struct RestoreNotes {
    std::vector<model::Note> notes{};

    bool operator==(const RestoreNotes&) const = default;
};

// The whole comment list.
struct RestoreComments {
    std::vector<model::Comment> comments{};

    bool operator==(const RestoreComments&) const = default;
};

struct RestoreStyles {
    model::Box<model::StyleSheet> styles{};

    bool operator==(const RestoreStyles&) const = default;
};

struct RestoreSections {
    std::vector<model::Section> sections{};
    model::PageSetup page{};

    bool operator==(const RestoreSections&) const = default;
};

struct RestoreMedia {
    std::uint32_t id = 0;
    std::string contentType{};
    std::string bytesBase64{};

    bool operator==(const RestoreMedia&) const = default;
};

} // namespace fennory::write
