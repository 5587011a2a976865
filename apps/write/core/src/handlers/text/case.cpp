/*
 * Changes the case of the characters in a range of one paragraph. change_case copies the range's
 * inlines, passes each character of each run to change_case_chars together with the old text and
 * its offset there, and puts the rebuilt inlines back as one replacement. change_case_chars picks
 * the mapping from the mode and, for capitalize and sentence, from the characters before the
 * offset. The mapping itself is ICU's, applied to one character at a time.
 */
#include "handlers/text/case.hpp"

#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <fennory/text/scalars.hpp>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace fennory::write {
namespace {

using model::Inline;

bool has(char32_t c, UProperty property) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0;
}

bool is_ascii_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Letter-like and other numbers count too, such as Roman numeral signs and superscript digits, not
// just decimal digits.
bool is_numeric(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Up to U+00A9 the ASCII letters are the only alphabetic characters, so the property lookup is
// needed just above it.
bool is_letter(char32_t c) {
    return is_ascii_letter(c) || (c > 0xA9 && has(c, UCHAR_ALPHABETIC));
}

// Within a word for "capitalize": the apostrophe joins, other punctuation
// (the underscore and U+2019 included) separates.
bool continues_word(char32_t c) {
    // Digits continue a word, so capitalize leaves the letters of "3rd" in lower case.
    if (is_ascii_letter(c) || (c >= U'0' && c <= U'9') || c == U'\'') return true;
    return c > 0xA9 && (has(c, UCHAR_ALPHABETIC) || is_numeric(c));
}

enum class Mapping { lower, upper, title };

// ICU's full mapping of one character; the character itself on failure.
std::u32string full_mapping(char32_t c, Mapping mapping) {
    // Two units, as a character above U+FFFF is written as a surrogate pair. The macro moves
    // length on by the units it wrote.
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, static_cast<UChar32>(c));
    UChar mapped[16];
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    switch (mapping) {
    case Mapping::lower:
        size = u_strToLower(mapped, 16, source, length, "", &status);
        break;
    case Mapping::upper:
        size = u_strToUpper(mapped, 16, source, length, "", &status);
        break;
    case Mapping::title:
        // The one character as a whole string: no word breaks to look up.
        size = icu::CaseMap::toTitle("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT,
                                     nullptr, source, length, mapped, 16, nullptr, status);
        break;
    }
    // A result that fills all 16 units only raises a warning about the missing terminator, which
    // is not a failure. The loop below goes by size and needs no terminator.
    if (U_FAILURE(status) || size > 16) return std::u32string(1, c);
    std::u32string out;
    for (int32_t i = 0; i < size;) {
        UChar32 scalar = 0;
        U16_NEXT(mapped, i, size, scalar);
        out.push_back(static_cast<char32_t>(scalar));
    }
    return out;
}

std::u32string full_mapping(char32_t c, bool upper) {
    return full_mapping(c, upper ? Mapping::upper : Mapping::lower);
}

bool is_opening_mark(char32_t c) {
    switch (c) {
    case U'"':
    case U'\'':
    case U'(':
    case U'[':
    case U'\u2018':
    case U'\u201C':
    case U'\u201E':
    case U'\u00AB':
    case U'\uFEFF':
        return true;
    default:
        return false;
    }
}

// Walks back from the character over opening marks and white space. In "Hi. (the" the "t" passes
// "(" and the space and reaches the full stop, so it starts a sentence. In "a.b" the "b" meets the
// full stop with no white space between and does not. Reaching the start of the text counts as a
// sentence start.
bool starts_sentence(std::u32string_view text, std::size_t offset) {
    bool white_space_seen = false;
    for (std::size_t i = std::min(offset, text.size()); i-- > 0;) {
        const char32_t c = text[i];
        if (has(c, UCHAR_WHITE_SPACE)) {
            white_space_seen = true;
        } else if (is_opening_mark(c)) {
            continue;
        } else if (c == U'.' || c == U'!' || c == U'?') {
            return white_space_seen;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::u32string change_case_chars(std::u32string_view text, std::size_t offset, char32_t c,
                                 TextCase text_case) {
    switch (text_case) {
    case TextCase::lower:
        return full_mapping(c, false);
    case TextCase::upper:
        return full_mapping(c, true);
    case TextCase::capitalize:
        // A word starts with its title-case form: "ﬁ" gives "Fi", not "FI".
        return full_mapping(c,
                            offset == 0 || offset > text.size() || !continues_word(text[offset - 1])
                                ? Mapping::title
                                : Mapping::lower);
    case TextCase::toggle:
        // The bounds skip the lookup where no other letter of that case exists: the first
        // upper-case letter beyond ASCII is U+00C0 and the first lower-case character is U+00AA.
        if ((c >= U'A' && c <= U'Z') || (c > 0xBF && has(c, UCHAR_UPPERCASE)))
            return full_mapping(c, false);
        if ((c >= U'a' && c <= U'z') || (c > 0xA9 && has(c, UCHAR_LOWERCASE)))
            return full_mapping(c, true);
        // Digits, punctuation and title-case digraphs such as U+01C5 are neither upper nor lower
        // case and stay as they are.
        return std::u32string(1, c);
    case TextCase::sentence:
        if (!is_letter(c)) return full_mapping(c, false);
        // As a word's start: a ligature or digraph opens a sentence in its
        // title-case form ("ﬁne" gives "Fine").
        return full_mapping(c, starts_sentence(text, offset) ? Mapping::title : Mapping::lower);
    }
    return std::u32string(1, c);
}

HandlerResult change_case(DocState& state, const ChangeCase& command, ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.from, command.to);
    if (!paragraph) return std::unexpected(std::move(paragraph.error()));
    // The whole paragraph is decoded, not just the range, because a word or sentence may begin
    // before it.
    const std::u32string text = text::decode_scalars(paragraph_text(**paragraph));
    const std::vector<Inline> old = copy_inline_range(**paragraph, command.from, command.to);
    std::vector<Inline> changed = old;
    std::size_t offset = command.from;
    for (Inline& item : changed) {
        auto* run = std::get_if<model::Run>(&item);
        if (!run) {
            // An inline that is not a run takes one offset and is kept unchanged.
            offset += 1;
            continue;
        }
        std::u32string rebuilt;
        // The offset counts old characters, not new ones. Upper-casing "aß b" has already produced
        // the four characters "ASS " when "b" is looked up, still at offset 3.
        for (const char32_t c : text::decode_scalars(run->text))
            rebuilt += change_case_chars(text, offset++, c, command.case_);
        run->text = text::encode_scalars(rebuilt);
    }
    // With nothing changed the paragraph is neither replaced nor marked, and the inverse is empty.
    if (changed == old) return Compound{};
    return replace_inline_range(state, command.block, command.from, command.to, std::move(changed),
                                false, changes);
}

} // namespace fennory::write
