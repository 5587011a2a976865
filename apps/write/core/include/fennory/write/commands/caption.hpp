#pragma once

// Captions and the cross-references that point at them, at bookmarks,
// paragraphs and notes.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace fennory::write {

struct BookmarkRef {
    std::string name{};
    bool operator==(const BookmarkRef&) const = default;
};
struct ParagraphRef {
    std::uint64_t block = 0;
    bool operator==(const ParagraphRef&) const = default;
};
// The block id of a caption paragraph.
struct CaptionLabelRef {
    std::uint64_t block = 0;
    bool operator==(const CaptionLabelRef&) const = default;
};
struct NoteTargetRef {
    std::uint32_t id = 0;
    bool operator==(const NoteTargetRef&) const = default;
};
// The kinds in their order: "bookmark", "paragraph", "captionLabel", "note".
using RefTarget = std::variant<BookmarkRef, ParagraphRef, CaptionLabelRef, NoteTargetRef>;

enum class CrossReferenceShow : std::uint8_t { text, page, number, noteFormatted };

struct InsertCrossReference {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    RefTarget target{};
    CrossReferenceShow show = CrossReferenceShow::text;
    bool hyperlink = false;
    // The target's page, for the first result of a page reference.
    std::optional<std::uint32_t> page{};

    bool operator==(const InsertCrossReference&) const = default;
};

// A caption paragraph from `label` and `text`, above or below `anchor`.
struct InsertCaption {
    std::uint64_t anchor = 0;
    bool below = false;
    std::string label{};
    std::string text{};
    std::optional<std::int64_t> newId{};

    bool operator==(const InsertCaption&) const = default;
};

} // namespace fennory::write
