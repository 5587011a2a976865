/*
 * Reads the constructs that XmlTokenizer::read does not settle inline: references, comments and
 * other markup, the end of input, and tags its quick paths turn down. A reader finds pos_ on the
 * first byte of its construct and moves it past the end on success; on failure pos_ still marks
 * the start, which fail turns into the error text. AttributeCursor splits a tag's attribute region
 * for the careful reading and for start_tag_attribute. Names and values are handed on as raw views
 * into the input, so the input must outlive them; the functions at the end turn them into final
 * characters.
 */
#include "xml_tokenizer.hpp"

#include "fennory/text.hpp"
#include "xml_escape.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace fennory::ooxml::detail {
namespace {

using fennory::text::encode_utf8;
using fennory::text::is_valid_utf8;

constexpr ByteSet matters_in_tag = byte_set("\"'<>");
// What ends a reference's name: its ';', or markup or space that shows it unterminated.
constexpr ByteSet ends_reference = byte_set(";<& \t\n\r");

// A name as it appears in an error text: cut short, since names come from
// untrusted input of any length.
std::string shown(std::string_view name) {
    constexpr std::size_t limit = 64;
    if (name.size() <= limit) return std::string(name);
    return std::string(name.substr(0, limit)) + "...";
}

// The length of the character XML does not allow at `at` of well-formed
// UTF-8 text, or 0: a control character but TAB, LF and CR, or U+FFFE or
// U+FFFF.
std::size_t disallowed_length(std::string_view text, std::size_t at) {
    // Bytes from 0xEF also begin allowed characters, such as U+FF01 (EF BC 81), so all three bytes
    // are compared; U+FFFE is EF BF BE.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20) return byte == '\t' || byte == '\n' || byte == '\r' ? 0 : 1;
    return byte == 0xEF && holds_non_character(text.substr(at, 3)) ? 3 : 0;
}

} // namespace

// Gives false in every case, so a reader can report and return in one expression. The message is
// built before pos_ moves to the end of the input, since it names the byte where the faulty
// construct begins.
bool XmlTokenizer::fail(std::string_view message) {
    error_ = message;
    error_ += " at byte ";
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.begin(), digits.end(), pos_);
    error_.append(digits.begin(), result.ptr);
    pos_ = input_.size();
    open_.clear();
    return false;
}

// `section` is set to a CDATA section's content; other markup is skipped.
bool XmlTokenizer::markup(std::optional<std::string_view>& section) {
    const std::string_view rest = input_.substr(pos_);
    if (rest.starts_with("<?")) {
        return skip_past("?>") || fail("unclosed processing instruction");
    }
    if (rest.starts_with("<!--")) {
        return skip_past("-->") || fail("unclosed comment");
    }
    if (rest.starts_with("<![CDATA[")) {
        // Nine is the length of "<![CDATA[". For "<![CDATA[ab]]>" at byte 0, close is 11, the body
        // has 11 - 0 - 9 = 2 bytes and pos_ ends at 14.
        const std::size_t close = input_.find("]]>", pos_ + 9);
        if (close == std::string_view::npos) return fail("unclosed CDATA section");
        const std::string_view body = input_.substr(pos_ + 9, close - pos_ - 9);
        if (!is_valid_utf8(body)) return fail("invalid UTF-8 in CDATA section");
        pos_ = close + 3;
        // Set even when the body is empty: read tells a section from skipped markup by whether the
        // optional holds a value. Line ends and disallowed characters are still in it, which is
        // why read passes it on as not plain.
        section = body;
        return true;
    }
    if (rest.starts_with("<!DOCTYPE")) {
        return skip_doctype() || fail("unclosed document type declaration");
    }
    return fail("unknown markup");
}

// Gives the name between '&' and ';' without resolving it: for "&amp;" at byte 0 the scan stops at
// 4, name is "amp" and pos_ becomes 5. Stopping at markup or space keeps a stray '&' from pairing
// with a ';' much further on.
bool XmlTokenizer::reference(std::string_view& name) {
    const char* const data = input_.data();
    const std::size_t size = input_.size();
    std::size_t p = pos_ + 1;
    while (p < size && !ends_reference[static_cast<unsigned char>(data[p])])
        ++p;
    if (p >= size || data[p] != ';') return fail("unterminated reference");
    name = input_.substr(pos_ + 1, p - pos_ - 1);
    pos_ = p + 1;
    return true;
}

bool XmlTokenizer::end_of_input() {
    return open_.empty() || fail("element <" + shown(open_.back()) + "> is not closed");
}

// Leaves pos_ alone when the terminator is missing, so that the caller's error names the start of
// the markup.
bool XmlTokenizer::skip_past(std::string_view terminator) {
    const std::size_t close = input_.find(terminator, pos_ + 2);
    if (close == std::string_view::npos) return false;
    pos_ = close + terminator.size();
    return true;
}

bool XmlTokenizer::skip_doctype() {
    // Only skipped, never interpreted: brackets of an internal subset, quoted
    // literals and comments are stepped over to find the closing ">".
    std::size_t depth = 0;
    // The open quote character, or 0 outside a literal. Inside one, brackets and '>' count for
    // nothing: in <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" ends neither the subset nor the
    // declaration.
    char quote = 0;
    for (std::size_t p = pos_ + 9; p < input_.size(); ++p) {
        const char c = input_[p];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            // A stray ']' must not take the unsigned depth below zero, where it would wrap and no
            // '>' would match any more.
            if (depth > 0) --depth;
        } else if (depth > 0 && input_.substr(p).starts_with("<!--")) {
            // A comment is stepped over whole, because an apostrophe in it would otherwise open a
            // literal.
            const std::size_t close = input_.find("-->", p + 4);
            if (close == std::string_view::npos) return false;
            // Lands on the '>' of "-->"; the loop's own step then moves past it, so it is not
            // taken for the declaration's end.
            p = close + 2;
        } else if (c == '>' && depth == 0) {
            pos_ = p + 1;
            return true;
        }
    }
    return false;
}

// An end tag that is not the open element's name right before the '>'.
bool XmlTokenizer::end_tag_carefully() {
    const std::size_t size = input_.size();
    std::size_t p = pos_ + 2;
    const std::size_t name_start = p;
    // Only '>' or white space ends the name here, so "</a >" gives "a", while "</a/>" gives "a/"
    // and fails to match an open "a".
    while (p < size && input_[p] != '>' && !is_space(input_[p]))
        ++p;
    const std::string_view name = input_.substr(name_start, p - name_start);
    while (p < size && is_space(input_[p]))
        ++p;
    if (p >= size || input_[p] != '>') return fail("malformed end tag");
    if (!open_.empty()) {
        if (open_.back() != name) {
            return fail("end tag </" + shown(name) + "> does not match <" + shown(open_.back()) +
                        ">");
        }
        open_.pop_back();
    }
    pos_ = p + 1;
    return true;
}

// Something unusual (a faulty attribute, an unclosed tag): find the end the
// careful way, then split what lies before it. What the quick way kept so
// far is left where it is.
bool XmlTokenizer::start_tag_carefully(StartTag& tag, std::size_t region_start) {
    const char* const data = input_.data();
    const std::size_t size = input_.size();
    // The quick way may have kept some attributes already, so the list starts over: with a count
    // of 0, append takes fresh room. The quick way's repeat marks can stay as they are, since the
    // cursor below does its own repeat test and tag_name resets them for the next tag.
    attribute_count_ = 0;
    unfinished_.clear();
    std::size_t p = region_start;
    // Outside quotes only quotes, "<" and ">" matter; a quoted value is
    // skipped whole.
    for (;;) {
        while (p < size && !matters_in_tag[static_cast<unsigned char>(data[p])])
            ++p;
        if (p >= size) return fail("unclosed tag <" + shown(tag.name) + ">");
        const char c = data[p];
        if (c == '>') break;
        if (c == '<') return fail("'<' inside a tag");
        const void* close = std::memchr(data + p + 1, c, size - p - 1);
        if (close == nullptr) return fail("unclosed tag <" + shown(tag.name) + ">");
        p = static_cast<std::size_t>(static_cast<const char*>(close) - data) + 1;
    }
    // The quoted values have been stepped over, so a '/' right before the '>' belongs to the tag:
    // <a b=c/> is an empty element whose region is " b=c".
    tag.empty = data[p - 1] == '/' && p - 1 >= region_start;
    const std::size_t region_end = tag.empty ? p - 1 : p;
    tag.body = input_.substr(region_start, region_end - region_start);
    pos_ = p + 1;
    // Without a storage, split_attributes gives up at once and every start tag comes through here;
    // its attributes then stay unsplit in body for an AttributeCursor to walk.
    if (storage_ != nullptr) {
        AttributeCursor cursor(tag.body);
        RawAttribute attribute;
        // Faulty attributes are left out. The others are all marked unfinished, because the cursor
        // does not note whether a value needs unescaping.
        while (cursor.next(attribute))
            if (!attribute.faulty) keep(attribute.name, attribute.colon, attribute.value, true);
    }
    return opened(tag);
}

// Takes over from repeated_name once 16 attributes are kept. The first call for a tag fills the
// set with those 16 names; the insert then both tests and records the new one, so a name must be
// passed here once per occurrence.
bool XmlTokenizer::repeated_among_many(std::string_view name) {
    if (!many_names_) {
        many_names_.emplace();
        for (const XmlAttribute& attribute : std::span(attributes_, attribute_count_))
            many_names_->insert(qualified_name(attribute));
    }
    return !many_names_->insert(name).second;
}

// Gives false only at the end of the region; a faulty attribute still gives true, and the next
// call goes on behind it.
bool AttributeCursor::next(RawAttribute& attribute) {
    const char* const data = region_.data();
    const std::size_t size = region_.size();
    const auto skip_space = [&] {
        while (pos_ < size && is_space(data[pos_]))
            ++pos_;
    };
    skip_space();
    if (pos_ >= size) return false;
    const std::size_t name_start = pos_;
    NameScan scan;
    // White space is already skipped, so an empty name means that '=' stands here, and that byte
    // is consumed below. Each call therefore moves forward and a caller's loop ends.
    pos_ = scan_name(data, pos_, size, attribute_name_bytes, scan);
    attribute = {region_.substr(name_start, pos_ - name_start), {}, false, scan.ascii, scan.colon};
    skip_space();
    if (pos_ >= size || data[pos_] != '=') {
        attribute.faulty = true; // a name without a value
        return true;
    }
    ++pos_;
    skip_space();
    if (pos_ >= size || (data[pos_] != '"' && data[pos_] != '\'')) {
        attribute.faulty = true; // unquoted value
        // The unquoted value is skipped up to the next white space, so that its bytes are not read
        // as another name.
        while (pos_ < size && !is_space(data[pos_]))
            ++pos_;
        return true;
    }
    const void* close = std::memchr(data + pos_ + 1, data[pos_], size - pos_ - 1);
    if (close == nullptr) {
        attribute.faulty = true;
        pos_ = size;
        return true;
    }
    const auto close_at = static_cast<std::size_t>(static_cast<const char*>(close) - data);
    attribute.value = region_.substr(pos_ + 1, close_at - pos_ - 1);
    pos_ = close_at + 1;
    // Names are recorded only for quoted values, so in a=1 a="2" the first is faulty and the
    // second is sound.
    if (attribute.name.empty() || seen_before(attribute.name)) attribute.faulty = true;
    return true;
}

bool AttributeCursor::seen_before(std::string_view name) {
    // A tag may carry any number of attributes: past a few, a hash set keeps
    // the repeat test linear.
    if (name_count_ < few_names_.size()) {
        for (std::size_t i = 0; i < name_count_; ++i)
            if (few_names_[i].size == name.size() &&
                std::memcmp(few_names_[i].data, name.data(), name.size()) == 0)
                return true;
        // Once all 16 slots are set, the count stays at 16 and later names go to the hash set,
        // which is why the loop that fills it may read the whole array.
        few_names_[name_count_++] = {name.data(), name.size()};
        return false;
    }
    if (!many_names_) {
        many_names_.emplace();
        for (const NameSlot& slot : few_names_)
            many_names_->emplace(slot.data, slot.size);
    }
    return !many_names_->insert(name).second;
}

// Accepts any scalar value but zero, even one XML forbids, such as "#1". resolve_reference gives 0
// for that one, and unescape_attribute_value needs the difference to drop a forbidden character
// but reject an unknown name.
std::optional<char32_t> character_reference(std::string_view reference) {
    if (!reference.starts_with('#')) return std::nullopt;
    std::string_view digits = reference.substr(1);
    int base = 10;
    if (digits.starts_with('x')) {
        digits.remove_prefix(1);
        base = 16;
    }
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // Tested after each digit, so value is at most 0x10FFFF before the next multiplication and
        // cannot overflow 32 bits, however many digits follow. "#x41" goes 4, then 4 * 16 + 1 =
        // 65.
        if (value > 0x10FFFF) return std::nullopt;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

// Needs room for max_reference_bytes at out. Entity names are matched by exact case, and any but
// the five predefined ones gives 0.
std::size_t resolve_reference(std::string_view reference, char* out) {
    if (reference.starts_with('#')) {
        const auto value = character_reference(reference);
        return value && is_xml_char(*value) ? encode_utf8(*value, out) : 0;
    }
    char c = 0;
    if (reference == "lt")
        c = '<';
    else if (reference == "gt")
        c = '>';
    else if (reference == "amp")
        c = '&';
    else if (reference == "apos")
        c = '\'';
    else if (reference == "quot")
        c = '"';
    else
        return 0;
    *out = c;
    return 1;
}

// The text must be well-formed UTF-8 already, as disallowed_length relies on it. "a\r\nb\rc"
// becomes "a\nb\nc", 5 bytes from 6.
std::size_t move_normalised_text(std::string_view text, char* out) {
    // Byte by byte: `out` never passes the byte read, and such text is rare.
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out[length++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (const std::size_t skip = disallowed_length(text, i); skip != 0) {
            // One less than the character's length, since the loop adds the last step itself.
            i += skip - 1;
        } else {
            out[length++] = c;
        }
    }
    return length;
}

// Needs room for raw.size() bytes at out, which must be raw.data() itself or a buffer that does
// not overlap raw. After a null result, what lies at out may be partly written, so an in-place
// value is no longer usable.
char* unescape_attribute_value(std::string_view raw, char* out) {
    std::size_t plain = 0;
    while (plain < raw.size() && !needs_unescaping[static_cast<unsigned char>(raw[plain])])
        ++plain;
    if (plain == raw.size()) {
        if (out != raw.data()) std::memcpy(out, raw.data(), raw.size());
        return out + raw.size();
    }
    // The bytes before plain are ASCII, so checking from there cannot cut a character in two.
    if (!is_valid_utf8(raw.substr(plain))) return nullptr;
    std::memmove(out, raw.data(), plain);
    std::size_t length = plain;
    for (std::size_t i = plain; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&') {
            const std::size_t close = raw.find(';', i + 1);
            if (close == std::string_view::npos) return nullptr;
            // Resolved aside first: in place, the character may land on the
            // reference it comes from.
            char character[max_reference_bytes];
            const std::string_view reference = raw.substr(i + 1, close - i - 1);
            const std::size_t size = resolve_reference(reference, character);
            // A character XML does not allow is dropped, as the writer
            // drops it; the rest of the value stays.
            if (size == 0 && !character_reference(reference)) return nullptr;
            std::memcpy(out + length, character, size);
            length += size;
            // Moves on to the ';', so the resolved character is not looked at again: "&amp;lt;"
            // gives "&lt;", and "&#10;" keeps its line feed where a literal one becomes a space.
            i = close;
        } else if (c == '\r') {
            out[length++] = ' ';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (c == '\t' || c == '\n') {
            out[length++] = ' ';
        } else if (const std::size_t skip = disallowed_length(raw, i); skip != 0) {
            i += skip - 1;
        } else {
            out[length++] = c;
        }
    }
    return out + length;
}

// "x:id" gives "id", and a name without a colon comes back whole.
std::string_view local_name(std::string_view qualified) {
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Prefixes are ignored, so with both x:id and id in a tag the first in order wins. An empty value
// gives an empty string, not none.
std::optional<std::string> start_tag_attribute(const StartTag& start_tag, std::string_view name) {
    AttributeCursor cursor(start_tag.body);
    RawAttribute attribute;
    while (cursor.next(attribute)) {
        if (!attribute.faulty && local_name(attribute.name) == name) {
            // Unescaping never lengthens a value, so the raw size is room enough; the string is
            // cut to the real length afterwards.
            std::string value(attribute.value.size(), '\0');
            const char* const end = unescape_attribute_value(attribute.value, value.data());
            // A match that cannot be unescaped ends the search; a later attribute with the same
            // local name is not tried.
            if (end == nullptr) return std::nullopt;
            value.resize(static_cast<std::size_t>(end - value.data()));
            return value;
        }
    }
    return std::nullopt;
}

} // namespace fennory::ooxml::detail
