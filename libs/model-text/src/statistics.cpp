#include "fennory/model/statistics.hpp"

#include "fennory/model/copy.hpp"
#include "fennory/model/effective_formatting.hpp"
#include "fennory/model/paragraph_text.hpp"
#include "fennory/model/style_operations.hpp"
#include "fennory/model/style_removal.hpp"
#include "fennory/model/text.hpp"

#include <algorithm>
#include <string>

namespace fennory::model {
namespace {

constexpr char32_t object_mark = U'\uFFFC';
constexpr char32_t note_mark = U'\u0002';

// Calls `visit` with every scalar value of UTF-8 text. A byte that starts no
// valid sequence stands for one character of its own.
template <class Visit>
void for_each_scalar(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            visit(static_cast<char32_t>(U'\uFFFD'));
            ++i;
            continue;
        }
        visit(value);
        i += length;
    }
}

std::uint64_t count_paragraph_words(std::string_view text) {
    std::uint64_t words = 0;
    bool in_word = false;
    for_each_scalar(text, [&](char32_t c) {
        const bool cuts = is_white_space(c) || c == object_mark || c == note_mark;
        if (!cuts && !in_word) ++words;
        in_word = !cuts;
    });
    return words;
}

bool is_paragraph_or_linked(const Style& style) {
    return comparable_style_kind(style.kind) == StyleKind::paragraph;
}

} // namespace

std::uint64_t count_words(const Document& document) {
    std::uint64_t words = 0;
    std::string text;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        text.clear();
        append_paragraph_text(paragraph, text);
        words += count_paragraph_words(text);
    }
    return words;
}

DocumentStatistics document_statistics(const Document& document) {
    DocumentStatistics statistics;
    statistics.words = count_words(document);
    std::string projection;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        projection.clear();
        append_paragraph_text(paragraph, projection);
        std::uint64_t kept = 0;
        std::uint64_t not_white = 0;
        for_each_scalar(projection, [&](char32_t c) {
            if (c == object_mark || c == note_mark) return;
            ++kept;
            if (!is_white_space(c)) ++not_white;
        });
        // Nothing but white space once pictures, fields and note marks go.
        if (not_white == 0) continue;
        ++statistics.paragraphs;
        statistics.charactersWithSpaces += kept;
        statistics.characters += not_white;
    }
    return statistics;
}

std::vector<std::uint64_t> blocks_with_style(const Document& document, std::string_view id) {
    std::vector<std::uint64_t> users;
    const StyleSheet& sheet = document.styles;
    const Style* style = find_style(sheet, id);
    if (style == nullptr) return users;
    std::vector<std::string_view> run_styles;
    if (style->kind == StyleKind::character || style->kind == StyleKind::linked)
        run_styles.push_back(style->id);
    if (style->kind == StyleKind::linked && style->link) run_styles.push_back(*style->link);
    const bool paragraph_kind = is_paragraph_or_linked(*style);

    const auto uses_style = [&](const Paragraph& paragraph) {
        // A paragraph without a style, or naming a missing one, stands on the
        // default paragraph style.
        if (paragraph_kind) {
            const Style* base = paragraph_base_style(sheet, paragraph.props);
            if (base != nullptr && base->id == id) return true;
        }
        return std::ranges::any_of(paragraph.inlines, [&](const Inline& item) {
            const auto* run = std::get_if<Run>(&item);
            return run != nullptr && run->style &&
                   std::ranges::find(run_styles, *run->style) != run_styles.end();
        });
    };
    walk_document_blocks(document, TextBoxes::skip, [&](const Block& block) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            if (uses_style(*paragraph)) users.push_back(paragraph->id);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            if (style->kind == StyleKind::table && table->props.style == id)
                users.push_back(table->id);
        }
        return true;
    });
    return users;
}

std::expected<std::vector<std::uint64_t>, StyleError>
remove_document_style(Document& document, std::string_view id,
                      std::optional<std::string_view> replacement) {
    if (replacement && replacement->empty()) replacement.reset();
    if (replacement) {
        const Style* target = find_style(document.styles, *replacement);
        if (target == nullptr || *replacement == id)
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        if (!is_paragraph_or_linked(*target))
            return std::unexpected(
                style_error::WrongKind{std::string(*replacement), StyleKind::paragraph});
    }
    StyleSheet sheet = clone_style_sheet(document.styles);
    auto removed_styles = remove_style(sheet, id);
    if (!removed_styles) return std::unexpected(removed_styles.error());

    RemovedStyles removed;
    for (const Style& style : *removed_styles)
        removed.ids.push_back(style.id);
    if (replacement) {
        if (std::ranges::find(removed.ids, *replacement) != removed.ids.end())
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        const Style* default_paragraph = default_style_of_kind(sheet, StyleKind::paragraph);
        if (default_paragraph == nullptr || default_paragraph->id != *replacement)
            removed.replacement = std::string(*replacement);
    }
    document.styles = std::move(sheet);

    std::vector<std::uint64_t> changed;
    for (std::vector<Block>& story : stories_mut(document)) {
        replace_text_style_references(story, removed, changed);
        clear_table_style_references(story, removed, changed);
    }
    return changed;
}

} // namespace fennory::model
