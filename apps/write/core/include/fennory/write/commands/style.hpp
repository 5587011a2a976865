#pragma once

// Commands on the style sheet and on the styles of paragraphs and ranges.
// Style ids are the style sheet's ids, not display names.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

// A paragraph or linked style for each listed paragraph.
struct SetStyle {
    std::vector<std::uint64_t> blocks{};
    std::string style{};

    bool operator==(const SetStyle&) const = default;
};

// No style, or an empty one, removes the character style from the range.
struct ApplyCharacterStyle {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::optional<std::string> style{};

    bool operator==(const ApplyCharacterStyle&) const = default;
};

struct AddStyle {
    model::Box<model::Style> style{};

    bool operator==(const AddStyle&) const = default;
};

struct UpdateStyle {
    std::string id{};
    model::Box<model::StylePatch> patch{};

    bool operator==(const UpdateStyle&) const = default;
};

struct RenameStyle {
    std::string id{};
    std::string name{};

    bool operator==(const RenameStyle&) const = default;
};

// The blocks that used the style take `replacement`.
struct DeleteStyle {
    std::string id{};
    std::optional<std::string> replacement{};

    bool operator==(const DeleteStyle&) const = default;
};

struct SetDefaultStyle {
    model::StyleKind kind = model::StyleKind::paragraph;
    std::string id{};

    bool operator==(const SetDefaultStyle&) const = default;
};

// The document-wide defaults; an absent member is left as it is.
struct SetStyleDefaults {
    std::optional<model::Box<model::RunProperties>> run{};
    std::optional<model::Box<model::ParagraphProperties>> paragraph{};

    bool operator==(const SetStyleDefaults&) const = default;
};

struct ApplyStyleSet {
    model::Box<model::StyleSet> set{};

    bool operator==(const ApplyStyleSet&) const = default;
};

// Redefines style `id` from the formatting at a point, which may be the
// paragraph's end.
struct UpdateStyleFromSelection {
    std::string id{};
    std::uint64_t block = 0;
    std::uint32_t offset = 0;

    bool operator==(const UpdateStyleFromSelection&) const = default;
};

} // namespace fennory::write
