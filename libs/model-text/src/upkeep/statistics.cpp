#include "fennory/model/upkeep/statistics.hpp"

#include "fennory/model/walk/paragraph_text.hpp"
#include "fennory/text.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace fennory::model {
namespace {

// What one character of a paragraph's text projection is to the counts.
enum class Character { other, white_space, cut_mark };

constexpr std::string_view object_mark = "\xEF\xBF\xBC"; // U+FFFC
constexpr char note_mark = '\x02';

constexpr std::array<Character, 0x80> ascii_characters = [] {
    std::array<Character, 0x80> table{};
    for (char32_t c = 0; c < table.size(); ++c)
        table[c] = fennory::text::is_white_space(c)        ? Character::white_space
                   : c == static_cast<char32_t>(note_mark) ? Character::cut_mark
                                                           : Character::other;
    return table;
}();

struct Classified {
    Character character;
    std::size_t length;
};

// The character that starts at byte `i`; one scalar value, counted as
// scalar_count counts them.
Classified classify(std::string_view text, std::size_t i) {
    // Most text is ASCII, which needs no decoding.
    if (const auto lead = static_cast<unsigned char>(text[i]); lead < 0x80)
        return {ascii_characters[lead], 1};
    if (const std::size_t space = white_space_length(text, i); space > 0)
        return {Character::white_space, space};
    if (text.substr(i).starts_with(object_mark)) return {Character::cut_mark, object_mark.size()};
    std::size_t length = 1;
    while (i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
        ++length;
    return {Character::other, length};
}

// The counts of one paragraph's text projection, taken in one pass.
struct ParagraphCounts {
    std::uint64_t words = 0;
    std::uint64_t kept = 0;      // characters other than pictures, fields and note marks
    std::uint64_t not_white = 0; // of those, the ones that are not white space
};

ParagraphCounts count_paragraph(std::string_view text) {
    // Counted in locals: through a reference, every step would be stored
    // back, since the compiler cannot rule out that it aliases the text.
    std::uint64_t words = 0;
    std::uint64_t kept = 0;
    std::uint64_t not_white = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size();) {
        const Classified classified = classify(text, i);
        i += classified.length;
        const bool cuts = classified.character != Character::other;
        words += !cuts && !in_word;
        in_word = !cuts;
        kept += classified.character != Character::cut_mark;
        not_white += !cuts;
    }
    return {words, kept, not_white};
}

} // namespace

std::uint64_t count_words(const Document& document) {
    std::uint64_t words = 0;
    std::string text;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        text.clear();
        append_paragraph_text(paragraph, text);
        words += count_paragraph(text).words;
    }
    return words;
}

DocumentStatistics document_statistics(const Document& document) {
    DocumentStatistics statistics;
    std::string projection;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        projection.clear();
        append_paragraph_text(paragraph, projection);
        const ParagraphCounts counts = count_paragraph(projection);
        statistics.words += counts.words;
        // Nothing but white space once pictures, fields and note marks go.
        if (counts.not_white == 0) continue;
        ++statistics.paragraphs;
        statistics.charactersWithSpaces += counts.kept;
        statistics.characters += counts.not_white;
    }
    return statistics;
}

} // namespace fennory::model
