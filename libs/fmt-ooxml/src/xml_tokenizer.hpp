#pragma once

#include "fennory/ooxml/package_error.hpp"
#include "fennory/ooxml/xml.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fennory::ooxml::detail {

enum class XmlTokenKind {
    Start,     // name, attributes
    Empty,     // name, attributes
    End,       // name
    Text,      // raw character data: no references, line ends not yet normalised
    CData,     // raw section content, line ends not yet normalised
    Reference, // name holds what stands between "&" and ";"
    EndOfInput,
    Error, // the tokenizer's message is in error()
};

struct XmlToken {
    XmlTokenKind kind = XmlTokenKind::EndOfInput;
    std::string_view name;
    std::string_view body; // Start/Empty: the attribute region; Text/CData: the characters
    bool plain = false;    // Text: no CR in it, so it stands as it is
    // Start/Empty, found while the name is scanned anyway: whether the name
    // is all ASCII, and one past the position of its last ':' (0 without one).
    bool ascii_name = true;
    std::uint32_t colon = 0;
};

class XmlStorage;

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

// A pull tokenizer over UTF-8 bytes. End tags must match the open element;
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

    // Inline, the dispatch alone: it runs once a token, and out of line it
    // cost a call and a frame that saved half the registers each time.
    XmlToken next() {
        for (;;) {
            if (pos_ >= input_.size()) return end_of_input();
            const char c = input_[pos_];
            if (c == '&') return reference();
            if (c != '<') return text();
            // Most markup is a tag: decide on the next byte alone.
            const char kind = pos_ + 1 < input_.size() ? input_[pos_ + 1] : '\0';
            if (kind == '/') return end_tag();
            if (kind != '?' && kind != '!') return start_tag();
            if (std::optional<XmlToken> token = markup()) return *token;
        }
    }
    const std::string& error() const { return error_; }
    // The attributes of the start or empty-element tag just returned, in
    // order, repeated names left out. Names are split as read; values stand
    // as they are in the input, unescaped only where unfinished() says.
    std::span<XmlAttribute> attributes() const { return {attributes_, attribute_count_}; }
    // The attributes whose value may need unescaping or whose name holds
    // bytes above ASCII to check, as positions in attributes().
    const std::vector<std::uint32_t>& unfinished() const { return unfinished_; }

private:
    XmlToken fail(std::string message);
    std::optional<XmlToken> markup();
    XmlToken reference();
    XmlToken text();
    XmlToken end_of_input();
    XmlToken end_tag();
    XmlToken start_tag();
    bool split_attributes(std::size_t& end);
    bool repeated_name(std::string_view name);
    bool repeated_among_many(std::string_view name);
    void keep(std::string_view name, std::uint32_t colon, std::string_view value, bool unfinished);
    bool skip_past(std::string_view terminator);
    bool skip_doctype();

    std::string_view input_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> open_;
    XmlStorage* storage_ = nullptr;
    XmlAttribute* attributes_ = nullptr;
    std::size_t attribute_count_ = 0;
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

// Writes the character of a character reference or predefined entity
// ("amp", "#65", "#x41") to `out` and gives its length; 0 when it names
// anything else or no valid character.
std::size_t resolve_reference(std::string_view reference, char* out);

// Writes character data to `out` with CR LF and lone CR turned into LF and
// gives the length written. `out` may be `text.data()` or lie before it:
// the result is never longer than the text.
std::size_t move_normalised_text(std::string_view text, char* out);

// Writes the attribute value normalised (TAB, LF, CR and CR LF become one
// space) with its references resolved to `out`, which may be `raw.data()`,
// and gives the end of what it wrote; null when a reference is unknown,
// unclosed or no valid character, or when the value is not well-formed UTF-8.
char* unescape_attribute_value(std::string_view raw, char* out);

// The part of a qualified name after its last ':'.
std::string_view local_name(std::string_view qualified);

// `qualified` split where `colon`, one past its last ':' (0 without one)
// and within it, says. The prefix starts where the name does even when empty, so that
// the two give the name back whole.
inline void split_qualified(std::string_view qualified, std::uint32_t colon,
                            std::string_view& prefix, std::string_view& local) {
    prefix = {qualified.data(), colon == 0 ? 0 : colon - 1};
    local = {qualified.data() + colon, qualified.size() - colon};
}

// The name of an attribute as split_qualified had it.
inline std::string_view qualified_name(const XmlAttribute& attribute) {
    return {attribute.prefix.data(), attribute.name.data() + attribute.name.size()};
}

// The value of the first sound attribute of a start tag whose local name is
// `name`, unescaped; none when absent or when its value cannot be unescaped.
std::optional<std::string> start_tag_attribute(const XmlToken& start_tag, std::string_view name);

// Hands every start and empty-element tag of `bytes`, in order, to `on_tag`
// (which returns std::expected<void, PackageError>) and stops at its first
// error; a tokenizer error becomes PackageError::Xml for `part_name`.
template <class OnTag>
[[nodiscard]] std::expected<void, PackageError>
for_each_start_tag(std::string_view bytes, std::string_view part_name, OnTag&& on_tag) {
    XmlTokenizer tokenizer(bytes);
    for (;;) {
        const XmlToken token = tokenizer.next();
        if (token.kind == XmlTokenKind::EndOfInput) return {};
        if (token.kind == XmlTokenKind::Error)
            return std::unexpected(
                PackageError{PackageError::Xml{std::string(part_name), tokenizer.error()}});
        if (token.kind == XmlTokenKind::Start || token.kind == XmlTokenKind::Empty) {
            if (auto handled = on_tag(token); !handled) return handled;
        }
    }
}

} // namespace fennory::ooxml::detail
