#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fennory::ooxml {

class PartDeflater;

// One attribute to write: a name (written as given) and a plain value
// (filtered and escaped by the writer).
using XmlAttributePair = std::pair<std::string_view, std::string_view>;

// The attributes of one tag, in the order given. A view: pass it straight
// to a write call, do not keep it.
class XmlAttributeList {
public:
    XmlAttributeList() = default;
    XmlAttributeList(std::initializer_list<XmlAttributePair> list)
        : items_(list.begin(), list.size()) {}
    XmlAttributeList(std::span<const XmlAttributePair> items) : items_(items) {}
    XmlAttributeList(const std::vector<XmlAttributePair>& items) : items_(items) {}

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

private:
    std::span<const XmlAttributePair> items_;
};

// A start tag made ready but not yet written: "<", the name and its escaped
// attributes, without the closing ">" or "/>".
class XmlStartTag {
public:
    std::string_view markup() const { return markup_; }

private:
    friend XmlStartTag xml_start_tag(std::string_view name, XmlAttributeList attributes);
    std::string markup_;
};

struct XmlStartEvent {
    const XmlStartTag& tag; // written with ">"
};
struct XmlEmptyEvent {
    const XmlStartTag& tag; // written with "/>"
};
struct XmlEndEvent {
    std::string_view name;
};
struct XmlEscapedTextEvent {
    std::string_view text; // already escaped; written unchanged
};
using XmlEvent = std::variant<XmlStartEvent, XmlEmptyEvent, XmlEndEvent, XmlEscapedTextEvent>;

// Appends XML to a growing buffer with no indentation. It checks no nesting:
// callers write matching start and end tags themselves. Nothing can fail.
class XmlWriter {
public:
    // The buffer starts with the standard declaration and CR LF.
    XmlWriter();

private:
    friend void xml_write_event(XmlWriter& writer, const XmlEvent& event);
    friend void xml_write_start(XmlWriter& writer, std::string_view name,
                                XmlAttributeList attributes);
    friend void xml_write_empty(XmlWriter& writer, std::string_view name,
                                XmlAttributeList attributes);
    friend void xml_write_end(XmlWriter& writer, std::string_view name);
    friend void xml_write_text(XmlWriter& writer, std::string_view text);
    friend std::vector<std::uint8_t> xml_writer_into_bytes(XmlWriter&& writer);
    friend void xml_writer_feed(XmlWriter& writer, PartDeflater& deflater, std::size_t least);
    friend void xml_writer_reserve(XmlWriter& writer, std::size_t more);
    std::vector<std::uint8_t> buffer_;
};

XmlWriter new_xml_writer();
XmlStartTag xml_start_tag(std::string_view name, XmlAttributeList attributes = {});
void xml_write_event(XmlWriter& writer, const XmlEvent& event);
void xml_write_start(XmlWriter& writer, std::string_view name, XmlAttributeList attributes = {});
void xml_write_empty(XmlWriter& writer, std::string_view name, XmlAttributeList attributes = {});
void xml_write_end(XmlWriter& writer, std::string_view name);
// Characters XML 1.0 forbids are dropped; "&", "<", ">" and CR are escaped.
void xml_write_text(XmlWriter& writer, std::string_view text);
// A start tag, the text and the end tag (never an empty-element tag).
void xml_write_text_element(XmlWriter& writer, std::string_view name, XmlAttributeList attributes,
                            std::string_view text);
std::vector<std::uint8_t> xml_writer_into_bytes(XmlWriter&& writer);
// Room for `more` bytes beyond those written. Room not written to costs a
// large buffer no memory, only addresses, so a guess may be generous.
void xml_writer_reserve(XmlWriter& writer, std::size_t more);
// Hands `deflater` what was written, once that is at least `least` bytes
// (with 0, whatever there is), and forgets it: a part written this way is
// never held whole, and the writer's buffer stays as short as a piece.
void xml_writer_feed(XmlWriter& writer, PartDeflater& deflater, std::size_t least);

} // namespace fennory::ooxml
