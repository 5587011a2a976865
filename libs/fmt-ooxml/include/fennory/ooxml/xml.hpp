#pragma once

#include "fennory/ooxml/package_error.hpp"

#include <concepts>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::ooxml {

// Elements deeper than this are refused, so no part can exhaust the stack
// of anything that walks the tree.
inline constexpr std::size_t max_xml_depth = 4096;

// Views into a tree: a pointer and a 32-bit length, packed to four-byte
// alignment, so that each is 12 bytes where a std::string_view or a
// std::span is 16; a large tree holds hundreds of thousands of them.
// parse_xml_part refuses parts too large for the length.
inline constexpr std::size_t max_xml_view_size = UINT32_MAX - 1;

class [[gnu::packed, gnu::aligned(4)]] XmlString {
public:
    constexpr XmlString() = default;
    explicit constexpr XmlString(std::string_view text)
        : data_(text.data()), size_(static_cast<std::uint32_t>(text.size())) {}
    constexpr XmlString(const char* text) : XmlString(std::string_view(text)) {}
    constexpr operator std::string_view() const { return {data_, size_}; }
    constexpr std::string_view view() const { return {data_, size_}; }

    constexpr const char* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* begin() const { return data_; }
    constexpr const char* end() const { return data_ + size_; }
    constexpr char operator[](std::size_t i) const { return data_[i]; }
    constexpr std::string_view substr(std::size_t from,
                                      std::size_t count = std::string_view::npos) const {
        return view().substr(from, count);
    }
    constexpr bool starts_with(std::string_view text) const { return view().starts_with(text); }
    constexpr bool ends_with(std::string_view text) const { return view().ends_with(text); }

    friend constexpr bool operator==(XmlString a, std::string_view b) { return a.view() == b; }
    friend constexpr auto operator<=>(XmlString a, std::string_view b) { return a.view() <=> b; }

private:
    const char* data_ = nullptr;
    std::uint32_t size_ = 0;
};

template <class T>
class [[gnu::packed, gnu::aligned(4)]] XmlList {
public:
    constexpr XmlList() = default;
    constexpr XmlList(const T* data, std::size_t size)
        : data_(data), size_(static_cast<std::uint32_t>(size)) {}
    constexpr XmlList(std::span<const T> items) : XmlList(items.data(), items.size()) {}
    template <class Range>
        requires std::ranges::contiguous_range<const Range&> &&
                 std::same_as<std::ranges::range_value_t<Range>, T>
    constexpr XmlList(const Range& items)
        : XmlList(std::ranges::data(items), std::ranges::size(items)) {}
    constexpr operator std::span<const T>() const { return {data_, size_}; }

    constexpr const T* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const T* begin() const { return data_; }
    constexpr const T* end() const { return data_ + size_; }
    constexpr const T& operator[](std::size_t i) const { return data_[i]; }
    constexpr const T& front() const { return data_[0]; }
    constexpr const T& back() const { return data_[size_ - 1]; }

private:
    const T* data_ = nullptr;
    std::uint32_t size_ = 0;
};

// The prefix of a name that stands in the same bytes right before it, with a
// ':' between: `colon` is how far back from the name the prefix starts ("w"
// of "w:val" lies 2 back), 0 without one. An offset instead of a view of its
// own keeps attributes and elements smaller, which a large tree holds
// thousands of.
inline std::string_view xml_prefix(std::string_view name, std::uint32_t colon) {
    return {name.data() - colon, colon == 0 ? 0 : colon - 1};
}

struct XmlAttribute {
    XmlString name;  // local name: "w:val" is "val", "xmlns:w" is "w"
    XmlString value; // normalised, references resolved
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
    XmlString name;
    XmlList<XmlAttribute> attributes;
    XmlList<XmlNode> children;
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
    // Every member written once: a parse makes one for every tag.
    XmlElement(XmlString name, std::uint32_t colon, XmlList<XmlAttribute> attributes);

    std::unique_ptr<detail::XmlStorage> storage_;
};

// A child of an element: an element or a text node.
class [[gnu::packed, gnu::aligned(4)]] XmlNode {
public:
    explicit XmlNode(const XmlElement& element) : data_(&element), size_(element_mark) {}
    explicit XmlNode(std::string_view text)
        : data_(text.data()), size_(static_cast<std::uint32_t>(text.size())) {}

    const XmlElement* element() const {
        return size_ == element_mark ? static_cast<const XmlElement*>(data_) : nullptr;
    }
    std::optional<std::string_view> text() const {
        if (size_ == element_mark) return std::nullopt;
        return std::string_view(static_cast<const char*>(data_), size_);
    }

private:
    // No text is this long, so the size tells an element's node from a
    // text's: a tree holds one node for every child.
    static constexpr std::uint32_t element_mark = UINT32_MAX;
    const void* data_;
    std::uint32_t size_;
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
