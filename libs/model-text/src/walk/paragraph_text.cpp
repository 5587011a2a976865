/*
 * Turns a paragraph's inlines into text and measures that text in two units. Projection fixes what
 * each inline contributes; append_paragraph_text writes it and inline_text_size gives its bytes,
 * while inline_width and paragraph_length count scalar values. The two agree because a non-run
 * inline projects to exactly one scalar, so a position counted here also finds its place in the
 * appended text. paragraph_text_range cuts by the same positions but writes readable text instead
 * of placeholders.
 */
#include "fennory/model/walk/paragraph_text.hpp"

#include "fennory/model/walk/walk.hpp"
#include "fennory/text.hpp"

#include <algorithm>

namespace fennory::model {

using fennory::text::scalar_count;
using fennory::text::scalar_offset;
namespace {

// What an inline adds to the paragraph's text: a run its text, every other
// inline one character.
struct Projection {
    std::string_view operator()(const Run& run) const { return run.text; }
    std::string_view operator()(BreakKind kind) const {
        switch (kind) {
        case BreakKind::line:
            return "\x0B";
        case BreakKind::page:
            return "\x0C";
        default:
            return "\x0E";
        }
    }
    std::string_view operator()(const NoteRef&) const { return "\x02"; }
    std::string_view operator()(const CommentStart&) const { return "\xEF\xBB\xBF"; }
    std::string_view operator()(const CommentEnd&) const { return "\xEF\xBB\xBF"; }
    std::string_view operator()(const BookmarkStart&) const { return "\xEF\xBB\xBF"; }
    std::string_view operator()(const BookmarkEnd&) const { return "\xEF\xBB\xBF"; }
    // Pictures, drawings and fields.
    std::string_view operator()(const auto&) const { return "\xEF\xBF\xBC"; }
};

bool is_bookmark_mark(const Inline& item) {
    return std::holds_alternative<BookmarkStart>(item) || std::holds_alternative<BookmarkEnd>(item);
}

} // namespace

std::size_t inline_width(const Inline& item) {
    if (const auto* run = std::get_if<Run>(&item)) return scalar_count(run->text);
    return 1;
}

std::size_t paragraph_length(const Paragraph& paragraph) {
    std::size_t length = 0;
    for (const Inline& item : paragraph.inlines)
        length += inline_width(item);
    return length;
}

void append_paragraph_text(const Paragraph& paragraph, std::string& out) {
    for (const Inline& item : paragraph.inlines)
        out += std::visit(Projection{}, item);
}

std::size_t inline_text_size(const Inline& item) {
    // Bytes, not scalars: the three-byte placeholder of a picture counts 3 here and 1 in
    // inline_width.
    return std::visit(Projection{}, item).size();
}

std::string paragraph_text_range(const Paragraph& paragraph, std::size_t from, std::size_t to) {
    std::string text;
    std::size_t position = 0;
    for (const Inline& item : paragraph.inlines) {
        const std::size_t width = inline_width(item);
        const std::size_t start = position;
        position += width;
        // Skips inlines outside [from, to) and empty runs. Past this line `to` is greater than
        // `start`, so to - start cannot wrap. With the range [3, 5) and a run starting at 2, the
        // cut goes from its scalar 1 up to 3.
        if (std::max(start, from) >= std::min(start + width, to)) continue;
        if (const auto* run = std::get_if<Run>(&item)) {
            const std::string_view chars = run->text;
            const std::size_t begin = scalar_offset(chars, from > start ? from - start : 0);
            const std::size_t end = scalar_offset(chars, to - start);
            text += chars.substr(begin, end - begin);
        } else if (std::holds_alternative<BreakKind>(item)) {
            text += ' ';
        } else if (const auto* field = std::get_if<Field>(&item)) {
            text += field->cached;
        }
    }
    return text;
}

void strip_bookmark_marks(Block& block) {
    // Tables of contents stay as they are. Text boxes keep their marks too, since strip looks only
    // at a paragraph's own inlines and the cell walk skips the boxes.
    if (std::holds_alternative<Toc>(block)) return;
    const auto strip = [](Block& each) {
        if (auto* paragraph = std::get_if<Paragraph>(&each))
            std::erase_if(paragraph->inlines, is_bookmark_mark);
        return true;
    };
    strip(block);
    if (auto* table = std::get_if<Table>(&block))
        for (auto& row : table->rows)
            for (auto& cell : row.cells)
                walk_blocks(cell.blocks, TextBoxes::skip, strip);
}

} // namespace fennory::model
