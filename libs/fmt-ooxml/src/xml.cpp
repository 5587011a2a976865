#include "fennory/ooxml/xml.hpp"

#include "utf8.hpp"
#include "xml_tokenizer.hpp"

#include <utility>

namespace fennory::ooxml {
namespace {

using detail::XmlTokenKind;

// Tag and attribute names keep their bytes; malformed UTF-8 becomes U+FFFD.
void assign_name(std::string& out, std::string_view name) {
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        out.assign(name);
        return;
    }
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    while (p < end) {
        char32_t code_point = 0;
        const std::size_t length = detail::decode_utf8(p, end, code_point);
        if (length == 0) {
            detail::append_utf8(out, 0xFFFD);
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
}

// Fills a fresh element from its start tag.
void fill_element(XmlElement& element, const detail::XmlToken& token) {
    const std::size_t colon = token.name.rfind(':');
    if (colon == std::string_view::npos) {
        assign_name(element.name, token.name);
    } else {
        assign_name(element.prefix, token.name.substr(0, colon));
        assign_name(element.name, token.name.substr(colon + 1));
    }
    if (token.body.empty()) return;
    // Every attribute has an "=", so this is usually their number, and one
    // allocation does. Values may hold "=" too: the guess is capped, so a
    // crafted tag cannot make it reserve far more than it holds.
    constexpr std::size_t most_reserved = 32;
    std::size_t equals = 0;
    for (const char c : token.body)
        equals += c == '=';
    element.attributes.reserve(equals < most_reserved ? equals : most_reserved);
    detail::AttributeCursor cursor(token.body);
    detail::RawAttribute raw;
    while (cursor.next(raw)) {
        if (raw.faulty) continue;
        XmlAttribute& attribute = element.attributes.emplace_back();
        if (!detail::unescape_attribute_value(raw.value, attribute.value)) {
            element.attributes.pop_back();
            continue;
        }
        assign_name(attribute.name, detail::local_name(raw.name));
    }
}

// The text node that character data joins: the last child when it is text.
std::string& text_sink(XmlElement& element) {
    if (element.children.empty() || element.children.back().text() == nullptr)
        element.children.emplace_back(std::string());
    return std::get<std::string>(element.children.back().content);
}

// Builds the tree in place: an open element already sits where it ends up
// (the root, or the last child of its parent), and a parent gains no other
// child while one is open, so the pointers on the stack stay valid.
class TreeBuilder {
public:
    explicit TreeBuilder(std::string_view part_name) : part_name_(part_name) {}

    std::expected<XmlElement, PackageError> run(std::string_view bytes) {
        detail::XmlTokenizer tokenizer(bytes);
        for (;;) {
            const detail::XmlToken token = tokenizer.next();
            switch (token.kind) {
            case XmlTokenKind::Start:
            case XmlTokenKind::Empty: {
                if (open_.size() >= max_xml_depth) return too_deep();
                XmlElement& element = new_element();
                fill_element(element, token);
                if (token.kind == XmlTokenKind::Start) open_.push_back(&element);
                break;
            }
            case XmlTokenKind::End:
                if (!open_.empty()) open_.pop_back();
                break;
            case XmlTokenKind::Text:
            case XmlTokenKind::CData:
                if (!open_.empty())
                    detail::append_normalised_text(text_sink(*open_.back()), token.body);
                break;
            case XmlTokenKind::Reference:
                if (!open_.empty()) {
                    // Resolve into a scratch buffer first, so that an unknown
                    // reference leaves no empty text node behind.
                    scratch_.clear();
                    if (detail::resolve_reference(token.name, scratch_) ==
                        detail::ReferenceResult::Resolved)
                        text_sink(*open_.back()).append(scratch_);
                }
                break;
            case XmlTokenKind::EndOfInput:
                if (!have_root_) {
                    return std::unexpected(PackageError{
                        PackageError::Malformed{std::string(part_name_), "no root element"}});
                }
                return std::move(root_);
            case XmlTokenKind::Error:
                return std::unexpected(
                    PackageError{PackageError::Xml{std::string(part_name_), tokenizer.error()}});
            }
        }
    }

private:
    XmlElement& new_element() {
        if (!open_.empty()) {
            auto& siblings = open_.back()->children;
            siblings.emplace_back(XmlElement{});
            return std::get<XmlElement>(siblings.back().content);
        }
        if (!have_root_) {
            have_root_ = true;
            return root_;
        }
        // A later top-level element is parsed and dropped.
        dropped_ = XmlElement{};
        return dropped_;
    }

    std::unexpected<PackageError> too_deep() const {
        return std::unexpected(
            PackageError{PackageError::Malformed{std::string(part_name_), "nesting too deep"}});
    }

    std::string_view part_name_;
    std::vector<XmlElement*> open_;
    XmlElement root_;
    bool have_root_ = false;
    XmlElement dropped_;
    std::string scratch_;
};

} // namespace

XmlElement::~XmlElement() {
    // Shallow subtrees go the ordinary recursive way, which is fastest; past
    // a fixed depth the rest is torn down iteratively, so no tree, however
    // deep, can overflow the stack.
    thread_local std::size_t depth = 0;
    constexpr std::size_t recursion_limit = 256;
    if (children.empty()) return;
    // Attributes go first: they were allocated before the children, and
    // freeing in allocation order keeps the allocator's work local.
    { const auto attributes_first = std::move(attributes); }
    if (depth < recursion_limit) {
        ++depth;
        children.clear();
        --depth;
        return;
    }
    std::vector<XmlNode> pending = std::move(children);
    while (!pending.empty()) {
        XmlNode node = std::move(pending.back());
        pending.pop_back();
        if (auto* element = std::get_if<XmlElement>(&node.content)) {
            for (XmlNode& child : element->children) {
                if (child.element() != nullptr) pending.push_back(std::move(child));
            }
            element->children.clear();
        }
    }
}

XmlElement::XmlElement(const XmlElement& other)
    : name(other.name), prefix(other.prefix), attributes(other.attributes) {
    if (other.children.empty()) return;
    // Each list is sized before its elements are taken by address, so the
    // pointers on the stack stay valid.
    std::vector<std::pair<XmlElement*, const XmlElement*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [to, from] = pending.back();
        pending.pop_back();
        to->children.reserve(from->children.size());
        for (const XmlNode& node : from->children) {
            const XmlElement* child = node.element();
            if (child == nullptr) {
                to->children.push_back(node);
                continue;
            }
            auto& copy = std::get<XmlElement>(to->children.emplace_back(XmlElement{}).content);
            copy.name = child->name;
            copy.prefix = child->prefix;
            copy.attributes = child->attributes;
            if (!child->children.empty()) pending.emplace_back(&copy, child);
        }
    }
}

XmlElement& XmlElement::operator=(const XmlElement& other) {
    if (this != &other) *this = XmlElement(other);
    return *this;
}

std::expected<XmlElement, PackageError> parse_xml_part(std::string_view bytes,
                                                       std::string_view part_name) {
    return TreeBuilder(part_name).run(bytes);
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
        if (const std::string* piece = node.text()) text += *piece;
    }
    return text;
}

std::string xml_qualified_name(const XmlElement& element) {
    if (element.prefix.empty()) return element.name;
    return element.prefix + ":" + element.name;
}

} // namespace fennory::ooxml
