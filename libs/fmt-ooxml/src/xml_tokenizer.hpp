#pragma once

#include "fennory/ooxml/package_error.hpp"
#include "fennory/ooxml/xml.hpp"
#include "fennory/text.hpp"
#include "xml_storage.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <expected>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fennory::ooxml::detail {

// A start or empty-element tag as the tokenizer hands it on.
struct StartTag {
    std::string_view name;
    std::string_view body; // the attribute region
    bool empty = false;
    // Found while the name is scanned anyway: whether the name is all
    // ASCII, and one past the position of its last ':' (0 without one).
    bool ascii_name = true;
    std::uint32_t colon = 0;
    // Given a storage, the tokenizer's: the tag's attributes, in order,
    // repeated names left out. Names are split as read; values stand as
    // they are in the input, unescaped only where `unfinished` says: the
    // positions of the attributes whose value may need unescaping or whose
    // name holds bytes above ASCII to check.
    std::span<XmlAttribute> attributes;
    std::span<const std::uint32_t> unfinished;
};

// One attribute of a start tag as the tokenizer sees it. A faulty attribute
// (a repeated name, no value, no quotes) is reported, not skipped, so that
// readers decide.
struct RawAttribute {
    std::string_view name;
    std::string_view value; // between the quotes, nothing resolved yet
    bool faulty = false;
    // Found while the name is scanned anyway: whether it is all ASCII, and
    // one past the position of its last ':' (0 without one).
    bool ascii_name = true;
    std::uint32_t colon = 0;
};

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

inline constexpr NameBytes tag_name_bytes = name_bytes(">/< \t\n\r");
inline constexpr NameBytes attribute_name_bytes = name_bytes("= \t\n\r");
// In a tag read in one pass, anything but "=" after an attribute name
// sends the tag to the careful reading.
inline constexpr NameBytes attribute_name_in_tag_bytes = name_bytes("= \t\n\r<>/\"'");

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// A test of the byte itself instead of a table: where a tag's reading
// branches on it, the branch is settled one load sooner.
inline bool is_space(char c) {
    constexpr std::uint64_t bits = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((bits >> byte) & 1) != 0;
}

// What an attribute value needs beyond a plain copy: references, white
// space to normalise, control characters to drop and bytes to check as
// UTF-8.
inline constexpr ByteSet needs_unescaping = [] {
    ByteSet set{};
    for (int b = 0; b < 0x20; ++b)
        set[b] = true;
    set['&'] = true;
    for (int b = 0x80; b < 0x100; ++b)
        set[b] = true;
    return set;
}();

// What character data's scan notes per byte: where it ends, a CR to
// normalise or a control character to drop, and a byte to check as UTF-8.
inline constexpr std::uint8_t text_end = 1;
inline constexpr std::uint8_t text_normalise = 2;
inline constexpr std::uint8_t text_high = 4;
inline constexpr std::array<std::uint8_t, 256> text_class = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 0x20; ++b)
        table[b] = text_normalise;
    table['\t'] = table['\n'] = 0;
    table['<'] = table['&'] = text_end;
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = text_high;
    return table;
}();

// Whether the text holds U+FFFE or U+FFFF, which XML does not allow.
inline bool holds_non_character(std::string_view text) {
    for (std::size_t at = text.find('\xef'); at != std::string_view::npos;
         at = text.find('\xef', at + 1))
        if (at + 2 < text.size() && text[at + 1] == '\xbf' &&
            (text[at + 2] == '\xbe' || text[at + 2] == '\xbf'))
            return true;
    return false;
}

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
    unsigned equal(const ByteBlock& other) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, other.bytes_)));
    }
    // Compared as signed bytes: every byte above ASCII is below any `c`.
    unsigned below(char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes_, _mm_set1_epi8(c))));
    }
    // The bytes whose bits under `bits` are those of `c`.
    unsigned equal_in(char bits, char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_and_si128(bytes_, _mm_set1_epi8(bits)), _mm_set1_epi8(c))));
    }

private:
    __m128i bytes_;
#else
    unsigned equal(char c) const {
        return mask([c](signed char b) { return b == static_cast<signed char>(c); });
    }
    unsigned equal(const ByteBlock& other) const {
        unsigned bits = 0;
        for (std::size_t i = 0; i < size; ++i)
            bits |= static_cast<unsigned>(bytes_[i] == other.bytes_[i]) << i;
        return bits;
    }
    unsigned below(char c) const {
        return mask([c](signed char b) { return b < static_cast<signed char>(c); });
    }
    unsigned equal_in(char bits, char c) const {
        return mask([bits, c](signed char b) { return (b & bits) == c; });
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
inline unsigned bits_before_first(unsigned mask) {
    return (mask - 1) & ~mask;
}

// Where a name's scan looks: below '0' and "<=>?", which differ from 0x3C
// only in the two lowest bits, in one test.
inline unsigned name_looks(const ByteBlock& block) {
    return block.below('0') | block.equal_in('\xfc', '<');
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
        // byte, or a '?', the table decides. Names seldom hold another.
        const ByteBlock block(data + p);
        const unsigned looks = name_looks(block);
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
[[gnu::always_inline]] inline std::size_t scan_value(const char* data, std::size_t p,
                                                     std::size_t size, char quote, bool& special) {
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
[[gnu::always_inline]] inline const char* scan_text(const char* p, const char* end,
                                                    std::uint8_t& seen) {
    while (end - p >= static_cast<std::ptrdiff_t>(ByteBlock::size)) {
        const ByteBlock block(p);
        const unsigned ends = block.equal('<') | block.equal('&');
        const unsigned before = bits_before_first(ends);
        // Below ' ' as signed bytes: the control characters and every byte
        // above ASCII; of the controls only TAB and LF pass as they are.
        const unsigned low = block.below(' ') & before;
        if (low != 0) {
            const unsigned high = block.below(0);
            if ((low & high) != 0) seen |= text_high;
            if ((low & ~high & ~block.equal('\t') & ~block.equal('\n')) != 0)
                seen |= text_normalise;
        }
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
inline bool same_bytes(const char* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The same where sixteen bytes can be read at `a` and at `b`: a name that
// short is compared in one step, without a branch per byte.
inline bool same_bytes_in_blocks(const char* a, const char* b, std::size_t size) {
    if (size > ByteBlock::size) return same_bytes(a, b, size);
    const unsigned wanted = (1u << size) - 1;
    return (ByteBlock(a).equal(ByteBlock(b)) & wanted) == wanted;
}

// What follows the first `count` bytes of `text`, which holds that many:
// without substr's test and clamp, which every name split paid for.
inline std::string_view after(std::string_view text, std::size_t count) {
    return {text.data() + count, text.size() - count};
}

// The name of an attribute as it was read, its prefix included.
inline std::string_view qualified_name(const XmlAttribute& attribute) {
    return {attribute.name.data() - attribute.colon, attribute.colon + attribute.name.size()};
}

// A push tokenizer over UTF-8 bytes. End tags must match the open element;
// comments, processing instructions, the declaration and a document type
// declaration are skipped (a DTD is never read, so nothing is expanded or
// fetched). It keeps only the names of the open elements.
//
// Given a storage, it also splits each start tag's attributes while the
// tag's end is looked for, so that the region is read once, and writes
// the sound ones straight into the storage, where a tree keeps them.
class XmlTokenizer {
public:
    explicit XmlTokenizer(std::string_view input) : input_(input) {}
    XmlTokenizer(std::string_view input, XmlStorage& attributes)
        : input_(input), storage_(&attributes) {}

    // Reads the input through and hands each token to `sink` as it is read,
    // in one loop with the common readers inline: a token returned and told
    // apart again by its reader's caller cost a copy and a branch each.
    //   bool start_tag(const StartTag&)  false stops the reading
    //   void end_tag()
    //   void text(std::string_view characters, bool plain)  raw character
    //       data or a CDATA section's content, line ends not yet normalised;
    //       plain when it is character data without a CR, so it stands as it is
    //   void reference(std::string_view name)  what stands between "&" and ";"
    // False when the input is not well-formed (error() says why) or the sink stopped.
    template <class Sink>
    bool read(Sink& sink) {
        // The input and the position are locals that stay in registers: as
        // members they were loaded again after each write into the tree,
        // which the compiler cannot tell apart from them. The readers out of
        // line work on pos_, which is kept in step around their calls.
        const char* const data = input_.data();
        const std::size_t size = input_.size();
        std::size_t p = pos_;
        const auto out_of_line = [&](auto reader) {
            pos_ = p;
            const bool read = reader();
            p = pos_;
            return read;
        };
        StartTag tag;
        for (;;) {
            if (p >= size) return out_of_line([&] { return end_of_input(); });
            const char c = data[p];
            if (c == '&') {
                std::string_view name;
                if (!out_of_line([&] { return reference(name); })) return false;
                sink.reference(name);
                continue;
            }
            if (c != '<') {
                std::string_view characters;
                bool plain = true;
                if (!text(data, size, p, characters, plain)) return false;
                sink.text(characters, plain);
                continue;
            }
            // Most markup is a tag: decide on the next byte alone.
            const char kind = p + 1 < size ? data[p + 1] : '\0';
            if (kind == '/') {
                if (!end_tag_quickly(data, size, p) &&
                    !out_of_line([&] { return end_tag_carefully(); }))
                    return false;
                sink.end_tag();
            } else if (kind != '?' && kind != '!') {
                const std::size_t region_start = tag_name(data, size, p, tag);
                if (region_start == 0) return false;
                if (!split_attributes(data, size, p, tag, region_start) &&
                    !out_of_line([&] { return start_tag_carefully(tag, region_start); }))
                    return false;
                if (!sink.start_tag(tag)) return false;
            } else {
                std::optional<std::string_view> section;
                if (!out_of_line([&] { return markup(section); })) return false;
                if (section) sink.text(*section, false);
            }
        }
    }
    const std::string& error() const { return error_; }

private:
    [[gnu::cold]] bool fail(std::string_view message);
    bool markup(std::optional<std::string_view>& section);
    bool reference(std::string_view& name);
    bool end_of_input();
    bool end_tag_carefully();
    bool start_tag_carefully(StartTag& tag, std::size_t region_start);
    bool repeated_among_many(std::string_view name);
    bool skip_past(std::string_view terminator);
    bool skip_doctype();

    // Character data runs to the next "<" or "&".
    [[gnu::always_inline]] bool text(const char* data, std::size_t size, std::size_t& p,
                                     std::string_view& characters, bool& plain) {
        std::uint8_t seen = 0;
        const char* const end = scan_text(data + p, data + size, seen);
        characters = {data + p, static_cast<std::size_t>(end - (data + p))};
        if ((seen & text_high) != 0) {
            if (!fennory::text::is_valid_utf8(characters)) {
                pos_ = p;
                return fail("invalid UTF-8 in text");
            }
            if (holds_non_character(characters)) seen |= text_normalise;
        }
        p += characters.size();
        plain = (seen & text_normalise) == 0;
        return true;
    }

    // Nearly always an end tag is the open element's name right before the
    // '>'; false for any other, the position left as it is.
    [[gnu::always_inline]] bool end_tag_quickly(const char* data, std::size_t size,
                                                std::size_t& p) {
        if (open_.empty()) return false;
        const std::string_view open = open_.back();
        const std::size_t close = p + 2 + open.size();
        if (close >= size || data[close] != '>') return false;
        // The open name lies earlier in the same input, so sixteen bytes
        // can be read at it whenever they can at the end tag's name.
        if (size - (p + 2) >= ByteBlock::size
                ? !same_bytes_in_blocks(data + p + 2, open.data(), open.size())
                : !same_bytes(data + p + 2, open.data(), open.size()))
            return false;
        open_.pop_back();
        p = close + 1;
        return true;
    }

    // Scans the name of the start tag at `p` into `tag`, begins its
    // attribute list afresh and gives where its attribute region starts; 0
    // when the name is missing.
    [[gnu::always_inline]] std::size_t tag_name(const char* data, std::size_t size, std::size_t p,
                                                StartTag& tag) {
        const std::size_t name_start = p + 1;
        NameScan scan;
        const std::size_t name_end = scan_name(data, name_start, size, tag_name_bytes, scan);
        if (name_end == name_start) {
            pos_ = p;
            fail("invalid tag name");
            return 0;
        }
        tag.name = {data + name_start, name_end - name_start};
        tag.ascii_name = scan.ascii;
        tag.colon = scan.colon;
        attribute_count_ = 0;
        name_marks_ = 0;
        unfinished_.clear();
        many_names_.reset();
        return name_end;
    }

    // The tag's end is found: the tag is handed on whole.
    [[gnu::always_inline]] bool opened(StartTag& tag) {
        if (!tag.empty) open_.push_back(tag.name);
        tag.attributes = {attributes_, attribute_count_};
        tag.unfinished = unfinished_;
        return true;
    }

    // Splits the attributes of the tag whose region starts at `region_start`
    // as the tag's end is looked for, and moves `p` past the tag; false,
    // with `p` as it was, when something unusual (a faulty attribute, an
    // unclosed tag) needs the careful reading.
    [[gnu::always_inline]] bool split_attributes(const char* data, std::size_t size,
                                                 std::size_t& tag_start, StartTag& tag,
                                                 std::size_t region_start) {
        if (storage_ == nullptr) return false;
        std::size_t p = region_start;
        for (;;) {
            // Most often one space before each attribute and none before
            // the end: one test of a byte tells which comes next.
            if (p < size && is_space(data[p])) {
                ++p;
                while (p < size && is_space(data[p]))
                    ++p;
            }
            if (p >= size) return false;
            if (data[p] == '>') break;
            if (data[p] == '/') {
                if (p + 1 >= size || data[p + 1] != '>') return false;
                break;
            }
            if (const std::size_t end = short_attribute(data, size, p); end != 0) {
                p = end;
                continue;
            }
            const std::size_t name_start = p;
            NameScan scan;
            p = scan_name(data, p, size, attribute_name_in_tag_bytes, scan);
            const std::size_t name_end = p;
            while (p < size && is_space(data[p]))
                ++p;
            if (p >= size || data[p] != '=' || name_end == name_start) return false;
            ++p;
            while (p < size && is_space(data[p]))
                ++p;
            if (p >= size || (data[p] != '"' && data[p] != '\'')) return false;
            const char quote = data[p];
            const std::size_t value_start = ++p;
            bool special = false;
            p = scan_value(data, p, size, quote, special);
            if (p >= size) return false;
            const std::string_view name(data + name_start, name_end - name_start);
            if (!repeated_name(name))
                keep(name, scan.colon, {data + value_start, p - value_start},
                     special || !scan.ascii);
            ++p;
        }
        tag.empty = data[p] == '/';
        tag.body = {data + region_start, p - region_start};
        tag_start = p + (tag.empty ? 2 : 1);
        return opened(tag);
    }

    // Most attributes are a short ASCII name, '=', '"' and a plain value
    // whose closing quote lies within 32 bytes of the name's start: such an
    // attribute is split from two blocks read at once, instead of a scan of
    // the value that waits on the scan of the name. Gives the position past
    // its closing quote, or 0 for anything else, which the scans read.
    [[gnu::always_inline]] std::size_t short_attribute(const char* data, std::size_t size,
                                                       std::size_t p) {
        if (size - p < 2 * ByteBlock::size) return 0;
        const ByteBlock head(data + p);
        const ByteBlock tail(data + p + ByteBlock::size);
        // The name's first byte that may end it, as scan_name sees it: it
        // must be the '=', after one byte at least and followed by '"'.
        const unsigned looks = name_looks(head);
        const unsigned first = looks & (0u - looks);
        const auto quotes = static_cast<std::uint32_t>(head.equal('"')) |
                            static_cast<std::uint32_t>(tail.equal('"')) << ByteBlock::size;
        if ((first & head.equal('=')) == 0 || first == 1 ||
            (quotes & (std::uint32_t{first} << 1)) == 0)
            return 0;
        // The value runs to the next '"'; what scan_value would look at in
        // it sends the attribute there.
        const std::uint32_t inside = ~((std::uint32_t{first} << 2) - 1);
        const std::uint32_t closing = quotes & inside & (0u - (quotes & inside));
        const auto looked_at = static_cast<std::uint32_t>(head.equal('&') | head.below(' ')) |
                               static_cast<std::uint32_t>(tail.equal('&') | tail.below(' '))
                                   << ByteBlock::size;
        if (closing == 0 || (looked_at & inside & (closing - 1)) != 0) return 0;
        const auto name_size = static_cast<std::size_t>(std::countr_zero(first));
        const auto close = static_cast<std::size_t>(std::countr_zero(closing));
        const unsigned colons = head.equal(':') & (first - 1);
        const std::string_view name(data + p, name_size);
        if (!repeated_name(name))
            keep(name, colons == 0 ? 0 : static_cast<std::uint32_t>(std::bit_width(colons)),
                 {data + p + name_size + 2, close - name_size - 2}, false);
        return p + close + 1;
    }

    [[gnu::always_inline]] bool repeated_name(std::string_view name) {
        // A tag may carry any number of attributes: past a few, a hash set
        // keeps the repeat test linear.
        constexpr std::size_t few = 16;
        if (attribute_count_ >= few) return repeated_among_many(name);
        // Among a few, a mark of the name's length and two of its bytes
        // tells most new names at once, without a loop whose length
        // changes from tag to tag.
        const std::uint64_t mark =
            std::uint64_t{1} << ((name.size() ^ static_cast<unsigned char>(name[name.size() / 2]) ^
                                  static_cast<unsigned>(static_cast<unsigned char>(name.back())
                                                        << 2)) &
                                 63);
        const bool maybe_repeated = (name_marks_ & mark) != 0;
        name_marks_ |= mark;
        if (!maybe_repeated) return false;
        for (std::size_t i = 0; i < attribute_count_; ++i) {
            const std::string_view earlier = qualified_name(attributes_[i]);
            if (earlier.size() == name.size() &&
                same_bytes(earlier.data(), name.data(), name.size()))
                return true;
        }
        return false;
    }

    // Inlined: it runs for every attribute, and a call costs it half again.
    [[gnu::always_inline]] void keep(std::string_view name, std::uint32_t colon,
                                     std::string_view value, bool unfinished) {
        if (unfinished) unfinished_.push_back(static_cast<std::uint32_t>(attribute_count_));
        new (storage_->append(attributes_, attribute_count_++))
            XmlAttribute{XmlString(after(name, colon)), XmlString(value), colon};
    }

    std::string_view input_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> open_;
    XmlStorage* storage_ = nullptr;
    XmlAttribute* attributes_ = nullptr;
    std::size_t attribute_count_ = 0;
    std::uint64_t name_marks_ = 0; // see repeated_name
    std::vector<std::uint32_t> unfinished_;
    std::optional<std::unordered_set<std::string_view>> many_names_; // made only when needed
    std::string error_;
};

// Walks the attribute region of a start tag.
class AttributeCursor {
public:
    explicit AttributeCursor(std::string_view region) : region_(region) {}
    bool next(RawAttribute& attribute);

private:
    bool seen_before(std::string_view name);

    std::string_view region_;
    std::size_t pos_ = 0;
    struct NameSlot {
        const char* data;
        std::size_t size;
    };
    std::array<NameSlot, 16> few_names_; // the first name_count_ are set
    std::size_t name_count_ = 0;
    std::optional<std::unordered_set<std::string_view>> many_names_; // made only when needed
};

// The longest character a reference stands for, in UTF-8 bytes. Every
// reference is longer than its character, so resolving in place never
// overtakes the reading.
inline constexpr std::size_t max_reference_bytes = 4;

// The code point of a character reference ("#65", "#x41"), when it is one
// and a Unicode scalar value other than U+0000.
std::optional<char32_t> character_reference(std::string_view reference);

// Writes the character of a character reference or predefined entity
// ("amp", "#65", "#x41") to `out` and gives its length; 0 when it names
// anything else or no character XML allows.
std::size_t resolve_reference(std::string_view reference, char* out);

// Writes character data to `out` with CR LF and lone CR turned into LF and
// the characters XML does not allow (control characters but TAB, LF and CR,
// U+FFFE and U+FFFF) dropped, as the writer drops them, and gives the length
// written. `out` may be `text.data()` or lie before it:
// the result is never longer than the text.
std::size_t move_normalised_text(std::string_view text, char* out);

// Writes the attribute value normalised (TAB, LF, CR and CR LF become one
// space, the characters XML does not allow are dropped) with its references
// resolved to `out`, which may be `raw.data()`, and gives the end of what it
// wrote; null when a reference is unknown, unclosed or no character at all,
// or when the value is not well-formed UTF-8.
char* unescape_attribute_value(std::string_view raw, char* out);

// The part of a qualified name after its last ':'.
std::string_view local_name(std::string_view qualified);

// The value of the first sound attribute of a start tag whose local name is
// `name`, unescaped; none when absent or when its value cannot be unescaped.
std::optional<std::string> start_tag_attribute(const StartTag& start_tag, std::string_view name);

// Hands every start and empty-element tag of `bytes`, in order, to `on_tag`
// (which returns std::expected<void, PackageError>) and stops at its first
// error; a tokenizer error becomes PackageError::Xml for `part_name`.
template <class OnTag>
[[nodiscard]] std::expected<void, PackageError>
for_each_start_tag(std::string_view bytes, std::string_view part_name, OnTag&& on_tag) {
    struct Sink {
        std::remove_reference_t<OnTag>& on_tag;
        std::expected<void, PackageError> handled;
        bool start_tag(const StartTag& tag) {
            handled = on_tag(tag);
            return handled.has_value();
        }
        void end_tag() {}
        void text(std::string_view, bool) {}
        void reference(std::string_view) {}
    } sink{on_tag, {}};
    XmlTokenizer tokenizer(bytes);
    if (tokenizer.read(sink)) return {};
    if (!sink.handled) return sink.handled;
    return std::unexpected(
        PackageError{PackageError::Xml{std::string(part_name), tokenizer.error()}});
}

} // namespace fennory::ooxml::detail
