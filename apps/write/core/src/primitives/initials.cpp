/*
 * Walks a UTF-8 name one character at a time, tracks whether it is inside a word, and upper-cases
 * the first character of up to three words with ICU.
 */
#include "primitives/initials.hpp"

#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace fennory::write {

// "one two three four" gives "OTT"; an empty or all-space name gives an empty string.
std::string initials_from_name(std::string_view name) {
    std::string initials;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    int words = 0;
    bool in_word = false;
    while (p < end && words < 3) {
        char32_t c = 0;
        const std::size_t length = text::decode_utf8(p, end, c);
        if (length == 0) {
            // Ill-formed bytes count as part of a word but give no initial.
            in_word = true;
            // One byte is skipped, so decoding tries again at the next; a word that opens this way
            // yields no initial and does not use up one of the three.
            ++p;
            continue;
        }
        p += length;
        if (text::is_white_space(c)) {
            in_word = false;
            continue;
        }
        if (in_word) continue;
        in_word = true;
        ++words;
        // The full mapping: a leading sharp s gives "SS".
        UChar source[2];
        int32_t source_length = 0;
        U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(c));
        UChar upper[8];
        UErrorCode status = U_ZERO_ERROR;
        // The empty locale is ICU's root locale, so the result does not vary with the system's
        // language.
        const int32_t upper_length = u_strToUpper(upper, 8, source, source_length, "", &status);
        if (U_FAILURE(status)) {
            text::append_utf8(initials, c);
            continue;
        }
        for (int32_t i = 0; i < upper_length;) {
            UChar32 mapped = 0;
            U16_NEXT(upper, i, upper_length, mapped);
            text::append_utf8(initials, static_cast<char32_t>(mapped));
        }
    }
    return initials;
}

} // namespace fennory::write
