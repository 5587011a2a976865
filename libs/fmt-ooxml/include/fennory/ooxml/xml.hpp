#pragma once

#include "fennory/ooxml/package_error.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::ooxml {

// Elements deeper than this are refused, so no part can exhaust the stack
// of anything that walks the tree.
inline constexpr std::size_t max_xml_depth = 4096;

// The prefix of a name that stands in the same bytes right before it, with a
// ':' between: `colon` is how far back from the name the prefix starts ("w"
// of "w:val" lies 2 back), 0 without one. An offset instead of a view of its
// own keeps attributes and elements a word smaller, which a large tree
// holds thousands of.
inline std::string_view xml_prefix(std::string_view name, std::uint32_t colon) {
    return {name.data() - colon, colon == 0 ? 0 : colon - 1};
}

struct XmlAttribute {
    std::string_view name;  // local name: "w:val" is "val", "xmlns:w" is "w"
    std::string_view value; // normalised, references resolved
    // See xml_prefix. Kept so a kept element can be written back without
    // its namespace declarations.
    std::uint32_t colon = 0;

    // "w" for "w:val", "xmlns" for "xmlns:w"; empty without one.
    std::string_view prefix() const { return xml_prefix(name, colon); }
    bool operator==(const XmlAttribute& other) const {
        return name == other.name && value == other.value && prefix() == other.prefix();
    }
};

class XmlNode;

namespace detail {
class XmlStorage;
class XmlTreeBuilder;
} // namespace detail

// One element of a parsed part. Names are local; the prefix is kept for
// messages and for writing a kept element out again.
//
// A tree lives in one storage owned by its top element: the part's bytes,
// into which names and texts point, and blocks that hold the elements and
// their attribute and child lists. Moving the top element keeps every view
// valid; copying any element makes a deep, self-contained copy. An element
// put together by hand only views what it is given until it is copied. A
// moved-from element is empty.
struct XmlElement {
    std::string_view name;
    std::span<const XmlAttribute> attributes;
    std::span<const XmlNode> children;
    std::uint32_t colon = 0; // see xml_prefix

    std::string_view prefix() const { return xml_prefix(name, colon); }

    XmlElement();
    XmlElement(const XmlElement& other);
    XmlElement(XmlElement&&) noexcept;
    XmlElement& operator=(const XmlElement& other);
    XmlElement& operator=(XmlElement&&) noexcept;
    ~XmlElement();

private:
    friend class detail::XmlTreeBuilder;
    std::unique_ptr<detail::XmlStorage> storage_;
};

// A child of an element: an element or a text node.
class XmlNode {
public:
    explicit XmlNode(const XmlElement& element) : data_(&element), size_(element_mark) {}
    explicit XmlNode(std::string_view text) : data_(text.data()), size_(text.size()) {}

    const XmlElement* element() const {
        return size_ == element_mark ? static_cast<const XmlElement*>(data_) : nullptr;
    }
    std::optional<std::string_view> text() const {
        if (size_ == element_mark) return std::nullopt;
        return std::string_view(static_cast<const char*>(data_), size_);
    }

private:
    // No text is this long, so the size tells an element's node from a
    // text's, and a node is two words: a tree holds one for every child.
    static constexpr std::size_t element_mark = static_cast<std::size_t>(-1);
    const void* data_;
    std::size_t size_;
};

// Parses one part into its root element. `part_name` appears only in errors.
[[nodiscard]] std::expected<XmlElement, PackageError>
parse_xml_part(std::span<const std::uint8_t> bytes, std::string_view part_name);
[[nodiscard]] std::expected<XmlElement, PackageError> parse_xml_part(std::string_view bytes,
                                                                     std::string_view part_name);
// The same, keeping `bytes` in the tree instead of a copy of them.
[[nodiscard]] std::expected<XmlElement, PackageError>
parse_xml_part(std::vector<std::uint8_t>&& bytes, std::string_view part_name);

// Navigation matches local names exactly (case-sensitive); prefixes play no part.
const XmlElement* xml_find_child(const XmlElement& element, std::string_view name);
// Depth-first, pre-order, the element itself not tested.
const XmlElement* xml_find_descendant(const XmlElement& element, std::string_view name);
std::optional<std::string_view> xml_attribute(const XmlElement& element, std::string_view name);
std::optional<std::string_view> xml_val_attribute(const XmlElement& element);
// The direct text children joined; the text of child elements is not included.
std::string xml_text(const XmlElement& element);
// "prefix:name", or the name alone when there is no prefix.
std::string xml_qualified_name(const XmlElement& element);

// "1", "on", "true" / "0", "off", "false" after trimming; anything else none.
std::optional<bool> parse_on_off(std::string_view text);
// Digits (optional "+"), else a decimal number rounded half away from zero
// that lies in 0..4294967295.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);
// A signed 64-bit integer, else a decimal number of magnitude at most 9e15,
// rounded half away from zero.
std::optional<std::int64_t> parse_decimal_i64(std::string_view text);
// The integer reader of the DrawingML code: the same rules as parse_decimal_i64.
inline std::optional<std::int64_t> parse_xml_integer(std::string_view text) {
    return parse_decimal_i64(text);
}

} // namespace fennory::ooxml
