#pragma once

// The writing state of one save: what every story part shares (media parts,
// the hidden bookmarks the table of contents links to, note ids, comment
// paraIds, drawing ids) and the writer of one story part.
//
// Ids are handed out in writing order, so the same document always gives
// the same ids and the same bytes.

#include <cstdint>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fennory::docx {

// One stored picture: its file name below word/ ("media/image1.png"); the
// bytes stay in the document's media store until the package takes a copy.
struct MediaPart {
    std::string file_name;
    std::string content_type;
    const std::vector<std::uint8_t>* data = nullptr;
};

struct TocBookmark {
    std::uint32_t id = 0;
    std::string name;
};

struct SharedWriteState {
    std::vector<MediaPart> media_parts;
    // Media id -> index into media_parts.
    std::unordered_map<std::uint32_t, std::size_t> media_map;
    // Paragraph id -> the bookmark around it.
    std::unordered_map<std::uint64_t, TocBookmark> toc_bookmarks;
    // Model note id -> id written; wide, since the reserved separator ids of
    // a source file are signed.
    std::unordered_map<std::uint32_t, std::int64_t> note_ids;
    // Comment id -> eight upper-case hexadecimal digits.
    std::unordered_map<std::uint32_t, std::string> comment_para_ids;
    std::uint64_t next_drawing_id = 1;
};

// The paragraph of a comment that carries the comment's paraId.
struct CommentParaTarget {
    std::string para_id;
    std::uint64_t paragraph = 0;
};

struct PartWriter {
    ooxml::XmlWriter xml;
    ooxml::Relationships relationships;
    // Media id -> relationship id in this part.
    std::unordered_map<std::uint32_t, std::string> media_relationships;
    const model::Document* document = nullptr;
    const core::Theme* theme = nullptr;
    SharedWriteState* shared = nullptr;
    // Page width less the left and right margins, twips.
    std::int32_t text_width = 0;
    std::optional<CommentParaTarget> comment_target;
    // The next paragraph starts with the comment's annotation mark.
    bool annotation_pending = false;
    // Footnotes and endnotes parts: comment reference runs are left out.
    bool note_part = false;
    // The next paragraph starts with this note kind's reference mark.
    std::optional<model::NoteKind> pending_note;
};

PartWriter new_part_writer(const model::Document& document, const core::Theme& theme,
                           SharedWriteState& shared, std::int32_t text_width);

struct FinishedPart {
    std::vector<std::uint8_t> xml;
    ooxml::Relationships relationships;
};

FinishedPart finish_part_writer(PartWriter&& writer);

// The namespace declarations of w:document, w:hdr, w:ftr, w:footnotes and
// w:endnotes, in their fixed order.
ooxml::XmlAttributeList story_root_attributes();

namespace rel {
inline constexpr std::string_view office =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view hyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view image =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
} // namespace rel

} // namespace fennory::docx
