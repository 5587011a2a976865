/*
 * Builds XML text in one growing byte buffer that already holds the XML declaration when a writer
 * is created. Callers add markup as ready-made events or straight from names and attributes, then
 * move the bytes out at the end or feed them to a deflater as they go. Nothing checks that start
 * and end tags match, so nesting is up to the caller.
 */
#include "fennory/ooxml/xml_writer.hpp"

#include "fennory/ooxml/part_deflater.hpp"
#include "xml_escape.hpp"

#include <algorithm>

namespace fennory::ooxml {
namespace {

template <class Out>
void append_start_tag(Out& out, std::string_view name, XmlAttributeList attributes) {
    // The tag is left without its closing bracket, so the same markup can end as ">" or "/>"; for
    // example "<a" becomes "<a>" or "<a/>".
    detail::append_raw(out, "<");
    detail::append_raw(out, name);
    for (const auto& [attribute, value] : attributes)
        detail::append_attribute(out, attribute, value);
}

} // namespace

XmlWriter::XmlWriter() {
    buffer_.reserve(4096);
    detail::append_raw(buffer_, detail::xml_declaration);
}

XmlWriter new_xml_writer() {
    return XmlWriter();
}

XmlStartTag xml_start_tag(std::string_view name, XmlAttributeList attributes) {
    XmlStartTag tag;
    append_start_tag(tag.markup_, name, attributes);
    return tag;
}

void xml_write_event(XmlWriter& writer, const XmlEvent& event) {
    auto& out = writer.buffer_;
    if (const auto* start = std::get_if<XmlStartEvent>(&event)) {
        detail::append_raw(out, start->tag.markup());
        detail::append_raw(out, ">");
    } else if (const auto* empty = std::get_if<XmlEmptyEvent>(&event)) {
        detail::append_raw(out, empty->tag.markup());
        detail::append_raw(out, "/>");
    } else if (const auto* end = std::get_if<XmlEndEvent>(&event)) {
        xml_write_end(writer, end->name);
    } else {
        // Event text goes in as it stands, so it must already be escaped; xml_write_text is the
        // call that escapes.
        detail::append_raw(out, std::get<XmlEscapedTextEvent>(event).text);
    }
}

void xml_write_start(XmlWriter& writer, std::string_view name, XmlAttributeList attributes) {
    // Same bytes as xml_start_tag + xml_write_event, without the temporary.
    auto& out = writer.buffer_;
    append_start_tag(out, name, attributes);
    detail::append_raw(out, ">");
}

void xml_write_empty(XmlWriter& writer, std::string_view name, XmlAttributeList attributes) {
    auto& out = writer.buffer_;
    append_start_tag(out, name, attributes);
    detail::append_raw(out, "/>");
}

void xml_write_end(XmlWriter& writer, std::string_view name) {
    auto& out = writer.buffer_;
    detail::append_raw(out, "</");
    detail::append_raw(out, name);
    detail::append_raw(out, ">");
}

void xml_write_text(XmlWriter& writer, std::string_view text) {
    detail::append_escaped(writer.buffer_, text, detail::EscapeMode::Text);
}

void xml_write_text_element(XmlWriter& writer, std::string_view name, XmlAttributeList attributes,
                            std::string_view text) {
    xml_write_start(writer, name, attributes);
    xml_write_text(writer, text);
    xml_write_end(writer, name);
}

std::vector<std::uint8_t> xml_writer_into_bytes(XmlWriter&& writer) {
    // After earlier feeds this holds just the bytes written since the last one.
    return std::move(writer.buffer_);
}

void xml_writer_reserve(XmlWriter& writer, std::size_t more) {
    writer.buffer_.reserve(writer.buffer_.size() + more);
}

void xml_writer_feed(XmlWriter& writer, PartDeflater& deflater, std::size_t least) {
    // The floor of 1 makes a least of 0 skip an empty buffer but pass on a single byte.
    if (writer.buffer_.size() < std::max<std::size_t>(least, 1)) return;
    deflater.append(writer.buffer_);
    // Without this the next feed would append the same bytes again.
    writer.buffer_.clear();
}

} // namespace fennory::ooxml
