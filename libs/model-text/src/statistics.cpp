/*
 * Counts words, characters and paragraphs of the body, lists the blocks that use a style, and
 * removes a style together with the references to it. Counting turns each paragraph into a UTF-8
 * text projection, which is split into characters of three classes; the classes alone decide the
 * totals. Removal works on a copy of the style sheet and swaps it in after the last check, then
 * repairs the stories. A caller that gets an error back therefore still has its document
 * unchanged.
 */
#include "fennory/model/statistics.hpp"

#include "fennory/model/copy.hpp"
#include "fennory/model/effective_formatting.hpp"
#include "fennory/model/paragraph_text.hpp"
#include "fennory/model/style_operations.hpp"
#include "fennory/model/style_removal.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace fennory::model {
namespace {

// What one character of a paragraph's text projection is to the counts.
enum class Character { other, white_space, cut_mark };

// Stands in the projection for an embedded object, as three bytes of UTF-8.
constexpr std::string_view object_mark = "\xEF\xBF\xBC"; // U+FFFC
constexpr char note_mark = '\x02';

// The length is in bytes, so that the caller can step to the next character.
struct Classified {
    Character character;
    std::size_t length;
};

// The character that starts at byte `i`; one scalar value, counted as
// scalar_count counts them.
Classified classify(std::string_view text, std::size_t i) {
    // A length of zero means that no white space starts here; a longer one covers white space
    // encoded in several bytes.
    if (const std::size_t space = white_space_length(text, i); space > 0)
        return {Character::white_space, space};
    if (text.substr(i).starts_with(object_mark)) return {Character::cut_mark, object_mark.size()};
    if (text[i] == note_mark) return {Character::cut_mark, 1};
    // Takes the lead byte and the continuation bytes (10xxxxxx) after it: for C3 A9, A9 & C0 is
    // 80, so the length is 2. The length is at least 1 even on malformed text, which keeps the
    // caller's loop moving.
    std::size_t length = 1;
    while (i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
        ++length;
    return {Character::other, length};
}

template <class Visit>
void for_each_character(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const Classified classified = classify(text, i);
        visit(classified.character);
        i += classified.length;
    }
}

// A word begins at a character of class other that follows a cut or the start of the text. White
// space and marks both cut, so "ab cd" is two words, and so are two letters with an object mark
// between them.
std::uint64_t count_paragraph_words(std::string_view text) {
    std::uint64_t words = 0;
    bool in_word = false;
    for_each_character(text, [&](Character c) {
        const bool cuts = c != Character::other;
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
        // The buffer is reused across paragraphs; without the clear, the append would count
        // earlier text again.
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
        for_each_character(projection, [&](Character c) {
            // Marks add to neither character total, though they do separate words.
            if (c == Character::cut_mark) return;
            ++kept;
            if (c == Character::other) ++not_white;
        });
        // Nothing but white space once pictures, fields and note marks go.
        if (not_white == 0) continue;
        ++statistics.paragraphs;
        statistics.charactersWithSpaces += kept;
        statistics.characters += not_white;
    }
    return statistics;
}

// Returns paragraph and table ids in walk order, each paragraph at most once however many of its
// runs match. An unknown id gives an empty list.
std::vector<std::uint64_t> blocks_with_style(const Document& document, std::string_view id) {
    std::vector<std::uint64_t> users;
    const StyleSheet& sheet = document.styles;
    const Style* style = find_style(sheet, id);
    if (style == nullptr) return users;
    std::vector<std::string_view> run_styles;
    if (style->kind == StyleKind::character || style->kind == StyleKind::linked)
        run_styles.push_back(style->id);
    // Runs may name a linked style by its own id or by that of its character partner; both count
    // as use of the style.
    if (style->kind == StyleKind::linked && style->link) run_styles.push_back(*style->link);
    const bool paragraph_kind = is_paragraph_or_linked(*style);

    const auto uses_style = [&](const Paragraph& paragraph) {
        // A paragraph without a style, or naming a missing one, stands on the
        // default paragraph style.
        if (paragraph_kind) {
            const Style* base = paragraph_base_style(sheet, paragraph.props);
            // Comparing the resolved base makes the default paragraph style own the paragraphs
            // that name no style.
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
            // Tables match by explicit name alone; one without a style is not counted for the
            // default table style.
            if (style->kind == StyleKind::table && table->props.style == id)
                users.push_back(table->id);
        }
        return true;
    });
    return users;
}

// Returns the ids of the changed blocks: story by story, paragraphs before tables.
std::expected<std::vector<std::uint64_t>, StyleError>
remove_document_style(Document& document, std::string_view id,
                      std::optional<std::string_view> replacement) {
    // An empty replacement means the same as none.
    if (replacement && replacement->empty()) replacement.reset();
    if (replacement) {
        const Style* target = find_style(document.styles, *replacement);
        if (target == nullptr)
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        if (!is_paragraph_or_linked(*target))
            return std::unexpected(
                style_error::WrongKind{std::string(*replacement), StyleKind::paragraph});
        // The style exists now but is about to go, so it is reported as unknown.
        if (*replacement == id)
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
    }
    // remove_style edits the sheet it is given, and a later check can still fail; the clone keeps
    // the document untouched until then.
    StyleSheet sheet = clone_style_sheet(document.styles);
    auto removed_styles = remove_style(sheet, id);
    if (!removed_styles) return std::unexpected(removed_styles.error());

    RemovedStyles removed;
    for (const Style& style : *removed_styles)
        removed.ids.push_back(style.id);
    if (replacement) {
        // Removing a linked style can take its partner along, so the replacement is tested against
        // all the removed ids.
        if (std::ranges::find(removed.ids, *replacement) != removed.ids.end())
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        const Style* default_paragraph = default_style_of_kind(sheet, StyleKind::paragraph);
        // When the replacement is already the default paragraph style, it stays unset: paragraphs
        // then drop their style reference and resolve to that default.
        if (default_paragraph == nullptr || default_paragraph->id != *replacement)
            removed.replacement = std::string(*replacement);
    }
    // The id and replacement views may point into the old sheet, which ends here; the code below
    // uses the copies in removed instead.
    document.styles = std::move(sheet);

    std::vector<std::uint64_t> changed;
    for (std::vector<Block>& story : stories_mut(document)) {
        replace_text_style_references(story, removed, changed);
        clear_table_style_references(story, removed, changed);
    }
    return changed;
}

} // namespace fennory::model
