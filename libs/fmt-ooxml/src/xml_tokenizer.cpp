#include "xml_tokenizer.hpp"

#include "fennory/text.hpp"
#include "xml_storage.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fennory::ooxml::detail {
namespace {

using fennory::text::encode_utf8;
using fennory::text::is_valid_utf8;

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr ByteSet spaces = byte_set(" \t\n\r");

bool is_space(char c) {
    return spaces[static_cast<unsigned char>(c)];
}

// What character data's scan notes per byte: where it ends, a CR to
// normalise and a byte to check as UTF-8.
constexpr std::uint8_t text_end = 1;
constexpr std::uint8_t text_cr = 2;
constexpr std::uint8_t text_high = 4;
constexpr std::array<std::uint8_t, 256> text_class = [] {
    std::array<std::uint8_t, 256> table{};
    table['<'] = table['&'] = text_end;
    table['\r'] = text_cr;
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = text_high;
    return table;
}();
constexpr ByteSet matters_in_tag = byte_set("\"'<>");
// What an attribute value needs beyond a plain copy: references, white
// space to normalise and bytes to check as UTF-8.
constexpr ByteSet needs_unescaping = [] {
    ByteSet set = byte_set("&\t\n\r");
    for (int b = 0x80; b < 0x100; ++b)
        set[b] = true;
    return set;
}();

// What a name's scan learns on the way: whether it is all ASCII, and one
// past its last ':'.
struct NameScan {
    bool ascii = true;
    std::uint32_t colon = 0;
};

// How a name's scan treats a byte: as part of the name, as its end, or as
// a ':' or a byte above ASCII, which are noted and passed.
enum NameByte : std::uint8_t { name_part, name_end, name_colon, name_high };
using NameBytes = std::array<std::uint8_t, 256>;

constexpr NameBytes name_bytes(std::string_view ends) {
    NameBytes table{};
    for (const char c : ends)
        table[static_cast<unsigned char>(c)] = name_end;
    table[':'] = name_colon;
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = name_high;
    return table;
}

constexpr NameBytes tag_name_bytes = name_bytes(">/< \t\n\r");
constexpr NameBytes attribute_name_bytes = name_bytes("= \t\n\r");
// In a tag read in one pass, anything but "=" after an attribute name
// sends the tag to the careful reading.
constexpr NameBytes attribute_name_in_tag_bytes = name_bytes("= \t\n\r<>/\"'");

// Sixteen bytes of input tested at once: each test gives a mask with bit i
// set when byte i passes, so that one step of a scan stands for sixteen
// bytes and the first byte that matters is found without a branch per byte.
class ByteBlock {
public:
    static constexpr std::size_t size = 16;

    explicit ByteBlock(const char* at) { std::memcpy(&bytes_, at, size); }

#if defined(__SSE2__)
    unsigned equal(char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(c))));
    }
    // Compared as signed bytes: every byte above ASCII is below any `c`.
    unsigned below(char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes_, _mm_set1_epi8(c))));
    }

private:
    __m128i bytes_;
#else
    unsigned equal(char c) const {
        return mask([c](signed char b) { return b == static_cast<signed char>(c); });
    }
    unsigned below(char c) const {
        return mask([c](signed char b) { return b < static_cast<signed char>(c); });
    }

private:
    template <class Test>
    unsigned mask(Test test) const {
        unsigned bits = 0;
        for (std::size_t i = 0; i < size; ++i)
            bits |= static_cast<unsigned>(test(bytes_[i])) << i;
        return bits;
    }
    std::array<signed char, size> bytes_;
#endif
};

// The bits of `mask` below its lowest set bit; all of them when none is set.
unsigned bits_before_first(unsigned mask) {
    return (mask - 1) & ~mask;
}

// Scans the name that starts at `start` and gives the position of the byte
// that ends it, or `size`.
[[gnu::always_inline]] inline std::size_t scan_name(const char* data, std::size_t start,
                                                    std::size_t size, const NameBytes& bytes,
                                                    NameScan& scan) {
    std::size_t p = start;
    while (size - p >= ByteBlock::size) {
        // Every end byte of every name table lies below '0' or among
        // "<=>", and so does every byte above ASCII: past the first such
        // byte the table decides. Names seldom hold another.
        const ByteBlock block(data + p);
        const unsigned looks =
            block.below('0') | block.equal('<') | block.equal('=') | block.equal('>');
        const unsigned colons = block.equal(':') & bits_before_first(looks);
        if (colons != 0)
            scan.colon = static_cast<std::uint32_t>(p - start) + std::bit_width(colons);
        if (looks == 0) {
            p += ByteBlock::size;
            continue;
        }
        p += static_cast<std::size_t>(std::countr_zero(looks));
        const std::uint8_t kind = bytes[static_cast<unsigned char>(data[p])];
        if (kind == name_end) return p;
        if (kind == name_high) scan.ascii = false;
        ++p;
    }
    // Near the end of the input, byte by byte.
    for (; p < size; ++p) {
        const std::uint8_t kind = bytes[static_cast<unsigned char>(data[p])];
        if (kind == name_end) return p;
        if (kind == name_colon)
            scan.colon = static_cast<std::uint32_t>(p - start + 1);
        else if (kind == name_high)
            scan.ascii = false;
    }
    return p;
}

// Scans an attribute value that starts at `p` for its closing `quote` and
// gives its position, or `size`; `special` is set when the value needs
// unescaping.
std::size_t scan_value(const char* data, std::size_t p, std::size_t size, char quote,
                       bool& special) {
    while (size - p >= ByteBlock::size) {
        // References, control characters and bytes above ASCII need a look;
        // of the control characters only TAB, LF and CR need unescaping.
        const ByteBlock block(data + p);
        const unsigned looks = block.equal(quote) | block.equal('&') | block.below(' ');
        if (looks == 0) {
            p += ByteBlock::size;
            continue;
        }
        p += static_cast<std::size_t>(std::countr_zero(looks));
        if (data[p] == quote) return p;
        if (needs_unescaping[static_cast<unsigned char>(data[p])]) {
            special = true;
            const void* close = std::memchr(data + p, quote, size - p);
            return close == nullptr
                       ? size
                       : static_cast<std::size_t>(static_cast<const char*>(close) - data);
        }
        ++p;
    }
    for (; p < size && data[p] != quote; ++p)
        special |= needs_unescaping[static_cast<unsigned char>(data[p])];
    return p;
}

// Scans character data from `p` to the next "<" or "&" and gives where it
// ends, or `end`; `seen` gathers the text_class bits of the bytes before.
const char* scan_text(const char* p, const char* end, std::uint8_t& seen) {
    while (end - p >= static_cast<std::ptrdiff_t>(ByteBlock::size)) {
        const ByteBlock block(p);
        const unsigned ends = block.equal('<') | block.equal('&');
        const unsigned before = bits_before_first(ends);
        if ((block.equal('\r') & before) != 0) seen |= text_cr;
        if ((block.below(0) & before) != 0) seen |= text_high;
        if (ends != 0) return p + std::countr_zero(ends);
        p += ByteBlock::size;
    }
    for (; p < end; ++p) {
        const std::uint8_t byte_class = text_class[static_cast<unsigned char>(*p)];
        if (byte_class == text_end) break;
        seen |= byte_class;
    }
    return p;
}

// Whether `a` and `b` hold the same `size` bytes. Names are short: a loop
// beats a call.
bool same_bytes(const char* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A name as it appears in an error text: cut short, since names come from
// untrusted input of any length.
std::string shown(std::string_view name) {
    constexpr std::size_t limit = 64;
    if (name.size() <= limit) return std::string(name);
    return std::string(name.substr(0, limit)) + "...";
}

} // namespace

XmlToken XmlTokenizer::fail(std::string message) {
    error_ = std::move(message);
    error_ += " at byte ";
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.begin(), digits.end(), pos_);
    error_.append(digits.begin(), result.ptr);
    pos_ = input_.size();
    open_.clear();
    return {XmlTokenKind::Error, {}, {}};
}

// None when the markup was skipped.
std::optional<XmlToken> XmlTokenizer::markup() {
    const std::string_view rest = input_.substr(pos_);
    if (rest.starts_with("<?")) {
        if (!skip_past("?>")) return fail("unclosed processing instruction");
        return std::nullopt;
    }
    if (rest.starts_with("<!--")) {
        if (!skip_past("-->")) return fail("unclosed comment");
        return std::nullopt;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t close = input_.find("]]>", pos_ + 9);
        if (close == std::string_view::npos) return fail("unclosed CDATA section");
        const std::string_view body = input_.substr(pos_ + 9, close - pos_ - 9);
        if (!is_valid_utf8(body)) return fail("invalid UTF-8 in CDATA section");
        pos_ = close + 3;
        return XmlToken{XmlTokenKind::CData, {}, body};
    }
    if (rest.starts_with("<!DOCTYPE")) {
        if (!skip_doctype()) return fail("unclosed document type declaration");
        return std::nullopt;
    }
    return fail("unknown markup");
}

XmlToken XmlTokenizer::reference() {
    const char* const data = input_.data();
    const std::size_t size = input_.size();
    std::size_t p = pos_ + 1;
    while (p < size && data[p] != ';' && data[p] != '<' && data[p] != '&' && !is_space(data[p]))
        ++p;
    if (p >= size || data[p] != ';') return fail("unterminated reference");
    const std::string_view name = input_.substr(pos_ + 1, p - pos_ - 1);
    pos_ = p + 1;
    return {XmlTokenKind::Reference, name, {}};
}

// Character data runs to the next "<" or "&".
XmlToken XmlTokenizer::text() {
    const char* const start = input_.data() + pos_;
    std::uint8_t seen = 0;
    const char* const p = scan_text(start, input_.data() + input_.size(), seen);
    const std::string_view text(start, static_cast<std::size_t>(p - start));
    if ((seen & text_high) != 0 && !is_valid_utf8(text)) return fail("invalid UTF-8 in text");
    pos_ += text.size();
    return {XmlTokenKind::Text, {}, text, (seen & text_cr) == 0};
}

XmlToken XmlTokenizer::end_of_input() {
    if (!open_.empty()) return fail("element <" + shown(open_.back()) + "> is not closed");
    return {XmlTokenKind::EndOfInput, {}, {}};
}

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
            if (depth > 0) --depth;
        } else if (depth > 0 && input_.substr(p).starts_with("<!--")) {
            const std::size_t close = input_.find("-->", p + 4);
            if (close == std::string_view::npos) return false;
            p = close + 2;
        } else if (c == '>' && depth == 0) {
            pos_ = p + 1;
            return true;
        }
    }
    return false;
}

XmlToken XmlTokenizer::end_tag() {
    const std::size_t size = input_.size();
    std::size_t p = pos_ + 2;
    const std::size_t name_start = p;
    if (!open_.empty()) {
        // Nearly always the open element's name right before the '>'.
        const std::string_view open = open_.back();
        const std::size_t close = name_start + open.size();
        if (close < size && input_[close] == '>' &&
            same_bytes(input_.data() + name_start, open.data(), open.size())) {
            open_.pop_back();
            pos_ = close + 1;
            return {XmlTokenKind::End, {input_.data() + name_start, open.size()}, {}};
        }
    }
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
    return {XmlTokenKind::End, name, {}};
}

XmlToken XmlTokenizer::start_tag() {
    const char* const data = input_.data();
    const std::size_t size = input_.size();
    std::size_t p = pos_ + 1;
    const std::size_t name_start = p;
    NameScan scan;
    p = scan_name(data, p, size, tag_name_bytes, scan);
    if (p == name_start) return fail("invalid tag name");
    const std::string_view name(data + name_start, p - name_start);
    const auto tag = [&](std::string_view region, bool empty) {
        if (!empty) open_.push_back(name);
        return XmlToken{.kind = empty ? XmlTokenKind::Empty : XmlTokenKind::Start,
                        .name = name,
                        .body = region,
                        .ascii_name = scan.ascii,
                        .colon = scan.colon};
    };
    const std::size_t region_start = p;
    attribute_count_ = 0;
    unfinished_.clear();
    many_names_.reset();
    if (storage_ != nullptr && split_attributes(p)) {
        const bool empty = data[p] == '/';
        pos_ = p + (empty ? 2 : 1);
        return tag({data + region_start, p - region_start}, empty);
    }
    // Something unusual (a faulty attribute, an unclosed tag): find the end
    // the careful way, then split what lies before it. What the quick way
    // kept so far is left where it is.
    attribute_count_ = 0;
    unfinished_.clear();
    p = region_start;
    // Outside quotes only quotes, "<" and ">" matter; a quoted value is
    // skipped whole.
    for (;;) {
        while (p < size && !matters_in_tag[static_cast<unsigned char>(data[p])])
            ++p;
        if (p >= size) return fail("unclosed tag <" + shown(name) + ">");
        const char c = data[p];
        if (c == '>') break;
        if (c == '<') return fail("'<' inside a tag");
        const void* close = std::memchr(data + p + 1, c, size - p - 1);
        if (close == nullptr) return fail("unclosed tag <" + shown(name) + ">");
        p = static_cast<std::size_t>(static_cast<const char*>(close) - data) + 1;
    }
    const bool empty = data[p - 1] == '/' && p - 1 >= region_start;
    const std::size_t region_end = empty ? p - 1 : p;
    const std::string_view region = input_.substr(region_start, region_end - region_start);
    pos_ = p + 1;
    if (storage_ != nullptr) {
        AttributeCursor cursor(region);
        RawAttribute attribute;
        while (cursor.next(attribute))
            if (!attribute.faulty) keep(attribute.name, attribute.colon, attribute.value, true);
    }
    return tag(region, empty);
}

// Inlined: it runs for every attribute, and a call costs it half again.
[[gnu::always_inline]] inline void XmlTokenizer::keep(std::string_view name, std::uint32_t colon,
                                                      std::string_view value, bool unfinished) {
    if (unfinished) unfinished_.push_back(static_cast<std::uint32_t>(attribute_count_));
    XmlAttribute& attribute =
        *new (storage_->append(attributes_, attribute_count_++)) XmlAttribute{{}, value};
    split_qualified(name, colon, attribute.prefix, attribute.name);
}

[[gnu::always_inline]] inline bool XmlTokenizer::repeated_name(std::string_view name) {
    // A tag may carry any number of attributes: past a few, a hash set keeps
    // the repeat test linear.
    constexpr std::size_t few = 16;
    if (attribute_count_ >= few) return repeated_among_many(name);
    for (std::size_t i = 0; i < attribute_count_; ++i) {
        const std::string_view earlier = qualified_name(attributes_[i]);
        if (earlier.size() == name.size() && same_bytes(earlier.data(), name.data(), name.size()))
            return true;
    }
    return false;
}

bool XmlTokenizer::repeated_among_many(std::string_view name) {
    if (!many_names_) {
        many_names_.emplace();
        for (const XmlAttribute& attribute : attributes())
            many_names_->insert(qualified_name(attribute));
    }
    return !many_names_->insert(name).second;
}

bool XmlTokenizer::split_attributes(std::size_t& end) {
    const char* const data = input_.data();
    const std::size_t size = input_.size();
    // A local position: through the reference, every step would be stored
    // back, since the compiler cannot rule out that it aliases the bytes.
    std::size_t p = end;
    const auto stop = [&](bool closed) {
        end = p;
        return closed;
    };
    for (;;) {
        while (p < size && is_space(data[p]))
            ++p;
        if (p >= size) return stop(false);
        if (data[p] == '>') return stop(true);
        if (data[p] == '/') return stop(p + 1 < size && data[p + 1] == '>');
        const std::size_t name_start = p;
        NameScan scan;
        p = scan_name(data, p, size, attribute_name_in_tag_bytes, scan);
        const std::size_t name_end = p;
        while (p < size && is_space(data[p]))
            ++p;
        if (p >= size || data[p] != '=' || name_end == name_start) return stop(false);
        ++p;
        while (p < size && is_space(data[p]))
            ++p;
        if (p >= size || (data[p] != '"' && data[p] != '\'')) return stop(false);
        const char quote = data[p];
        const std::size_t value_start = ++p;
        bool special = false;
        p = scan_value(data, p, size, quote, special);
        if (p >= size) return stop(false);
        const std::string_view name(data + name_start, name_end - name_start);
        if (!repeated_name(name))
            keep(name, scan.colon, {data + value_start, p - value_start}, special || !scan.ascii);
        ++p;
    }
}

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

std::size_t resolve_reference(std::string_view reference, char* out) {
    if (reference.starts_with('#')) {
        std::string_view digits = reference.substr(1);
        int base = 10;
        if (digits.starts_with('x')) {
            digits.remove_prefix(1);
            base = 16;
        }
        if (digits.empty()) return 0;
        std::uint32_t value = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0) return 0;
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            if (value > 0x10FFFF) return 0;
        }
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
        return encode_utf8(value, out);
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

std::size_t move_normalised_text(std::string_view text, char* out) {
    char* const start = out;
    std::size_t cr = text.find('\r');
    while (cr != std::string_view::npos) {
        std::memmove(out, text.data(), cr);
        out += cr;
        *out++ = '\n';
        text.remove_prefix(cr + 1);
        if (text.starts_with('\n')) text.remove_prefix(1);
        cr = text.find('\r');
    }
    std::memmove(out, text.data(), text.size());
    return static_cast<std::size_t>(out - start) + text.size();
}

char* unescape_attribute_value(std::string_view raw, char* out) {
    std::size_t plain = 0;
    while (plain < raw.size() && !needs_unescaping[static_cast<unsigned char>(raw[plain])])
        ++plain;
    if (plain == raw.size()) {
        if (out != raw.data()) std::memcpy(out, raw.data(), raw.size());
        return out + raw.size();
    }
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
            const std::size_t size = resolve_reference(raw.substr(i + 1, close - i - 1), character);
            if (size == 0) return nullptr;
            std::memcpy(out + length, character, size);
            length += size;
            i = close;
        } else if (c == '\r') {
            out[length++] = ' ';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (c == '\t' || c == '\n') {
            out[length++] = ' ';
        } else {
            out[length++] = c;
        }
    }
    return out + length;
}

std::string_view local_name(std::string_view qualified) {
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::optional<std::string> start_tag_attribute(const XmlToken& start_tag, std::string_view name) {
    AttributeCursor cursor(start_tag.body);
    RawAttribute attribute;
    while (cursor.next(attribute)) {
        if (!attribute.faulty && local_name(attribute.name) == name) {
            std::string value(attribute.value.size(), '\0');
            const char* const end = unescape_attribute_value(attribute.value, value.data());
            if (end == nullptr) return std::nullopt;
            value.resize(static_cast<std::size_t>(end - value.data()));
            return value;
        }
    }
    return std::nullopt;
}

} // namespace fennory::ooxml::detail
