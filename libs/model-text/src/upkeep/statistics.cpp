#include "fennory/model/upkeep/statistics.hpp"

#include "fennory/model/walk/paragraph_text.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace fennory::model {
namespace {

// What one character of a paragraph's text projection is to the counts.
enum class Character { other, white_space, cut_mark };

constexpr std::string_view object_mark = "\xEF\xBF\xBC"; // U+FFFC
constexpr char note_mark = '\x02';

struct Classified {
    Character character;
    std::size_t length;
};

// The character that starts at byte `i`; one scalar value, counted as
// scalar_count counts them.
Classified classify(std::string_view text, std::size_t i) {
    if (const std::size_t space = white_space_length(text, i); space > 0)
        return {Character::white_space, space};
    if (text.substr(i).starts_with(object_mark)) return {Character::cut_mark, object_mark.size()};
    if (text[i] == note_mark) return {Character::cut_mark, 1};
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
        for_each_character(projection, [&](Character c) {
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

} // namespace fennory::model
