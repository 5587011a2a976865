#include "fennory/ooxml/xml.hpp"

#include "fennory/text.hpp"
#include "xml_storage.hpp"
#include "xml_tokenizer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::ooxml {
namespace {

// Tag and attribute names keep their bytes; malformed UTF-8 becomes U+FFFD.
// Out of line, so that the common check below stays small.
[[gnu::noinline]] std::string_view mend_utf8(std::string_view name, detail::XmlStorage& storage) {
    if (fennory::text::is_valid_utf8(name)) return name;
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    while (p < end) {
        char32_t code_point = 0;
        const std::size_t length = fennory::text::decode_utf8(p, end, code_point);
        if (length == 0) {
            fennory::text::append_utf8(out, 0xFFFD);
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
    return storage.copy(out);
}

// A node is a pointer or a view: a list of them is copied as bytes.
static_assert(std::is_trivially_copyable_v<XmlNode>);
std::span<const XmlNode> copy_list(std::span<const XmlNode> items, detail::XmlStorage& storage) {
    if (items.empty()) return {};
    XmlNode* const copy = storage.allocate<XmlNode>(items.size());
    // Most lists hold a few nodes: copied a fixed size at a time, inline,
    // instead of in a call for every element that ends.
    std::size_t i = 0;
    for (; i + 2 <= items.size(); i += 2)
        std::memcpy(static_cast<void*>(copy + i), items.data() + i, 2 * sizeof(XmlNode));
    if (i < items.size())
        std::memcpy(static_cast<void*>(copy + i), items.data() + i, sizeof(XmlNode));
    return {copy, items.size()};
}

// `name` copied into `storage` with the prefix that stands before it.
std::string_view copy_name(std::string_view name, std::uint32_t colon,
                           detail::XmlStorage& storage) {
    const std::string_view copy = storage.copy({name.data() - colon, colon + name.size()});
    return {copy.data() + colon, name.size()};
}

// Name, prefix and attributes of `from`, copied into `storage`.
void copy_tag(const XmlElement& from, XmlElement& to, detail::XmlStorage& storage) {
    to.name = XmlString(copy_name(from.name, from.colon, storage));
    to.colon = from.colon;
    if (from.attributes.empty()) return;
    auto* const attributes = storage.allocate<XmlAttribute>(from.attributes.size());
    for (std::size_t i = 0; i < from.attributes.size(); ++i) {
        const XmlAttribute& attribute = from.attributes[i];
        new (attributes + i)
            XmlAttribute{XmlString(copy_name(attribute.name, attribute.colon, storage)),
                         XmlString(storage.copy(attribute.value)), attribute.colon};
    }
    to.attributes = {attributes, from.attributes.size()};
}

} // namespace

namespace detail {

// Builds the tree over the part's bytes, which the tree keeps (a copy of
// them, or the bytes themselves when they are handed over): names, plain
// text and plain values are views into them, and what needs
// unescaping is unescaped in place, which is safe because the result is
// never longer than its source and lies behind the tokenizer. The tokenizer
// writes each tag's attributes into the storage itself; the children of
// open elements gather on one stack and move into the storage as one list
// when their element ends.
class XmlTreeBuilder {
public:
    XmlTreeBuilder(std::string_view bytes, std::string_view part_name)
        : part_name_(part_name), storage_(std::make_unique<XmlStorage>()) {
        storage_->expect(bytes.size());
        input_ = storage_->allocate_bytes(bytes.size(), 1);
        if (!bytes.empty()) std::memcpy(input_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }

    XmlTreeBuilder(std::vector<std::uint8_t>&& bytes, std::string_view part_name)
        : part_name_(part_name), storage_(std::make_unique<XmlStorage>()) {
        size_ = bytes.size();
        storage_->expect(bytes.size());
        input_ = storage_->adopt(std::move(bytes));
    }

    [[nodiscard]] std::expected<XmlElement, PackageError> run() {
        if (size_ > max_xml_view_size) {
            return std::unexpected(
                PackageError{PackageError::Malformed{std::string(part_name_), "part too large"}});
        }
        XmlTokenizer tokenizer({input_, size_}, *storage_);
        if (!tokenizer.read(*this)) {
            if (too_deep_) {
                return std::unexpected(PackageError{
                    PackageError::Malformed{std::string(part_name_), "nesting too deep"}});
            }
            return std::unexpected(
                PackageError{PackageError::Xml{std::string(part_name_), tokenizer.error()}});
        }
        if (!have_root_) {
            return std::unexpected(
                PackageError{PackageError::Malformed{std::string(part_name_), "no root element"}});
        }
        root_.storage_ = std::move(storage_);
        return std::move(root_);
    }

    // What the tokenizer hands on, as it reads; inline in its loop.
    [[gnu::always_inline]] bool start_tag(const StartTag& tag) {
        if (depth_ >= max_xml_depth) {
            too_deep_ = true;
            return false;
        }
        XmlString name;
        std::uint32_t colon = 0;
        split_name(tag.name, tag.ascii_name, tag.colon, name, colon);
        XmlElement& element = new_element(name, colon, finish(tag.attributes, tag.unfinished));
        if (!tag.empty) open(element);
        return true;
    }

    [[gnu::always_inline]] void end_tag() {
        if (innermost_ != nullptr) close_element();
    }

    [[gnu::always_inline]] void text(std::string_view characters, bool plain) {
        if (innermost_ == nullptr) return;
        if (plain && !ends_in_text()) {
            // Indentation and most text: a view of the bytes as they stand.
            pending_.emplace_back(characters);
        } else {
            // Text without a CR, after a reference most often, moves as it is.
            char* const at = text_sink(characters.data());
            if (plain) std::memmove(at, characters.data(), characters.size());
            grow_text(at, plain ? characters.size() : move_normalised_text(characters, at));
        }
    }

    void reference(std::string_view name) {
        if (innermost_ == nullptr) return;
        // Resolved aside first, so that an unknown reference leaves no
        // empty text node behind.
        char character[max_reference_bytes];
        const std::size_t size = resolve_reference(name, character);
        if (size == 0) return;
        char* const at = text_sink(name.data() - 1);
        std::memcpy(at, character, size);
        grow_text(at, size);
    }

private:
    [[gnu::always_inline]] XmlElement& new_element(XmlString name, std::uint32_t colon,
                                                   XmlList<XmlAttribute> attributes) {
        if (innermost_ == nullptr) return top_level_element() = XmlElement(name, colon, attributes);
        auto* const element =
            new (storage_->allocate<XmlElement>(1)) XmlElement(name, colon, attributes);
        pending_.emplace_back(*element);
        return *element;
    }

    XmlElement& top_level_element() {
        if (!have_root_) {
            have_root_ = true;
            return root_;
        }
        // A later top-level element is parsed and dropped.
        dropped_ = XmlElement();
        return dropped_;
    }

    // The attributes as the tokenizer kept them, finished where it says:
    // values unescaped in place, names mended of bad bytes. An attribute
    // whose value cannot be unescaped is dropped.
    std::span<const XmlAttribute> finish(std::span<XmlAttribute> attributes,
                                         std::span<const std::uint32_t> unfinished) {
        return unfinished.empty() ? attributes : finish_some(attributes, unfinished);
    }

    // Out of line, so that the common case above stays small.
    [[gnu::noinline]] std::span<const XmlAttribute>
    finish_some(std::span<XmlAttribute> attributes, std::span<const std::uint32_t> unfinished) {
        bool dropped = false;
        for (const std::uint32_t at : unfinished) {
            XmlAttribute& attribute = attributes[at];
            char* const value = writable(attribute.value.data());
            const char* const end = unescape_attribute_value(attribute.value, value);
            if (end == nullptr) {
                attribute.name = {};
                dropped = true;
                continue;
            }
            attribute.value = XmlString(std::string_view(value, end));
            split_name(qualified_name(attribute), false, 0, attribute.name, attribute.colon);
        }
        if (!dropped) return attributes;
        const auto kept =
            std::remove_if(attributes.begin(), attributes.end(),
                           [](const XmlAttribute& a) { return a.name.data() == nullptr; });
        return {attributes.begin(), kept};
    }

    // A qualified name split at its last ':'; `colon` is one past it (0
    // without one) in the name as read. Mending turns a bad byte into three,
    // so a mended name is split afresh.
    void split_name(std::string_view qualified, bool ascii, std::uint32_t colon, XmlString& local,
                    std::uint32_t& local_colon) {
        if (!ascii) {
            qualified = mend_utf8(qualified, *storage_);
            const std::size_t at = qualified.rfind(':');
            colon = at == std::string_view::npos ? 0 : static_cast<std::uint32_t>(at + 1);
        }
        local = XmlString(after(qualified, colon));
        local_colon = colon;
    }

    // The open elements are a chain through the elements themselves, as
    // a stack of their own cost a push and a pop for each, besides the
    // tokenizer's: until an element ends, its child list holds no children
    // but its parent and where its own children start among the pending.
    [[gnu::always_inline]] void open(XmlElement& element) {
        element.children = {std::bit_cast<const XmlNode*>(innermost_), pending_.size()};
        innermost_ = &element;
        ++depth_;
    }

    // Inline in the read loop, as every element with content ends here: a
    // call cost it its registers saved and restored each time.
    [[gnu::always_inline]] void close_element() {
        XmlElement& element = *innermost_;
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(first_child());
        innermost_ = std::bit_cast<XmlElement*>(element.children.data());
        --depth_;
        element.children = copy_list({first, pending_.end()}, *storage_);
        pending_.erase(first, pending_.end());
    }

    // Where the innermost element's children start in pending_.
    std::size_t first_child() const { return innermost_->children.size(); }

    // Whether the innermost element's last child so far is text.
    bool ends_in_text() const {
        return pending_.size() > first_child() && pending_.back().element() == nullptr;
    }

    // Where the next characters of the innermost element go: the end of its
    // last child when that is text, else `own_place`, where they stand now.
    // Inline, as text after a reference comes here with the reference.
    [[gnu::always_inline]] char* text_sink(const char* own_place) {
        if (ends_in_text()) {
            const std::string_view text = *pending_.back().text();
            return writable(text.data() + text.size());
        }
        pending_.emplace_back(std::string_view(own_place, 0));
        return writable(own_place);
    }

    // The last pending text node gains the `size` characters written at `at`.
    void grow_text(const char* at, std::size_t size) {
        const std::string_view text = *pending_.back().text();
        pending_.back() = XmlNode(std::string_view(text.data(), at + size - text.data()));
    }

    char* writable(const char* in_input) const { return input_ + (in_input - input_); }

    std::string_view part_name_;
    std::unique_ptr<XmlStorage> storage_;
    char* input_ = nullptr;
    std::size_t size_ = 0;
    std::vector<XmlNode> pending_;
    XmlElement* innermost_ = nullptr; // see open
    std::size_t depth_ = 0;
    XmlElement root_;
    bool have_root_ = false;
    bool too_deep_ = false;
    XmlElement dropped_;
};

} // namespace detail

XmlElement::XmlElement() = default;
XmlElement::XmlElement(XmlString name, std::uint32_t colon, XmlList<XmlAttribute> attributes)
    : name(name), attributes(attributes), colon(colon) {}
XmlElement::XmlElement(XmlElement&& other) noexcept
    : name(std::exchange(other.name, {})), attributes(std::exchange(other.attributes, {})),
      children(std::exchange(other.children, {})), colon(std::exchange(other.colon, 0)),
      storage_(std::move(other.storage_)) {}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept {
    name = std::exchange(other.name, {});
    colon = std::exchange(other.colon, 0);
    attributes = std::exchange(other.attributes, {});
    children = std::exchange(other.children, {});
    storage_ = std::move(other.storage_);
    return *this;
}
XmlElement::~XmlElement() = default;

XmlElement::XmlElement(const XmlElement& other) : storage_(std::make_unique<detail::XmlStorage>()) {
    detail::XmlStorage& storage = *storage_;
    copy_tag(other, *this, storage);
    // Each child list is placed whole before its elements are visited, so
    // the pointers on the stack stay valid.
    std::vector<std::pair<XmlElement*, const XmlElement*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [to, from] = pending.back();
        pending.pop_back();
        const std::size_t count = from->children.size();
        auto* const nodes = storage.allocate<XmlNode>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const XmlElement* child = from->children[i].element();
            if (child == nullptr) {
                new (nodes + i) XmlNode(storage.copy(*from->children[i].text()));
                continue;
            }
            auto* const copy = new (storage.allocate<XmlElement>(1)) XmlElement();
            copy_tag(*child, *copy, storage);
            new (nodes + i) XmlNode(*copy);
            if (!child->children.empty()) pending.emplace_back(copy, child);
        }
        to->children = {nodes, count};
    }
}

XmlElement& XmlElement::operator=(const XmlElement& other) {
    if (this != &other) *this = XmlElement(other);
    return *this;
}

std::expected<XmlElement, PackageError> parse_xml_part(std::string_view bytes,
                                                       std::string_view part_name) {
    return detail::XmlTreeBuilder(bytes, part_name).run();
}

std::expected<XmlElement, PackageError> parse_xml_part(std::vector<std::uint8_t>&& bytes,
                                                       std::string_view part_name) {
    return detail::XmlTreeBuilder(std::move(bytes), part_name).run();
}

std::expected<XmlElement, PackageError> parse_xml_part(std::span<const std::uint8_t> bytes,
                                                       std::string_view part_name) {
    return parse_xml_part(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), part_name);
}

const XmlElement* xml_find_child(const XmlElement& element, std::string_view name) {
    for (const XmlNode& node : element.children) {
        const XmlElement* child = node.element();
        if (child != nullptr && child->name == name) return child;
    }
    return nullptr;
}

const XmlElement* xml_find_descendant(const XmlElement& element, std::string_view name) {
    // Pre-order with an explicit stack of (element, next child index).
    std::vector<std::pair<const XmlElement*, std::size_t>> stack{{&element, 0}};
    while (!stack.empty()) {
        auto& [current, index] = stack.back();
        if (index == current->children.size()) {
            stack.pop_back();
            continue;
        }
        const XmlElement* child = current->children[index++].element();
        if (child == nullptr) continue;
        if (child->name == name) return child;
        if (!child->children.empty()) stack.emplace_back(child, 0);
    }
    return nullptr;
}

std::optional<std::string_view> xml_attribute(const XmlElement& element, std::string_view name) {
    for (const XmlAttribute& attribute : element.attributes) {
        if (attribute.name == name) return attribute.value;
    }
    return std::nullopt;
}

std::optional<std::string_view> xml_val_attribute(const XmlElement& element) {
    return xml_attribute(element, "val");
}

std::string xml_text(const XmlElement& element) {
    std::string text;
    for (const XmlNode& node : element.children) {
        if (const std::optional<std::string_view> piece = node.text()) text += *piece;
    }
    return text;
}

std::string xml_qualified_name(const XmlElement& element) {
    std::string name(element.prefix());
    if (!name.empty()) name += ':';
    name += element.name;
    return name;
}

} // namespace fennory::ooxml
