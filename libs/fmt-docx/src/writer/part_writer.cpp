/*
 * Opens and closes the writer of one story part and supplies the namespace attributes for its root
 * element. A part writer starts empty, gathers XML and relationships, and gives up both when it is
 * finished; state common to several parts stays in the shared object it points to.
 */
#include "writer/part_writer.hpp"

#include "codecs/namespaces.hpp"

#include <array>

namespace fennory::docx {

PartWriter new_part_writer(const model::Document& document, const core::Theme& theme,
                           SharedWriteState& shared, std::int32_t text_width) {
    // document, theme and shared are held by address, so all three must outlive the returned
    // writer.
    return PartWriter{.xml = ooxml::new_xml_writer(),
                      .relationships = {},
                      .media_relationships = {},
                      .document = &document,
                      .theme = &theme,
                      .shared = &shared,
                      .text_width = text_width,
                      .comment_target = std::nullopt,
                      .annotation_pending = false,
                      .note_part = false,
                      .pending_note = std::nullopt};
}

FinishedPart finish_part_writer(PartWriter&& writer) {
    return FinishedPart{.xml = ooxml::xml_writer_into_bytes(std::move(writer.xml)),
                        .relationships = std::move(writer.relationships)};
}

ooxml::XmlAttributeList story_root_attributes() {
    // Static storage keeps the span below valid after the return. mc:Ignorable names the prefixes
    // w14 and wp14, so both must stay declared in this list.
    static const std::array<ooxml::XmlAttributePair, 15> attributes{{
        {"xmlns:mc", ns::mc},
        {"xmlns:o", ns::o},
        {"xmlns:r", ns::r},
        {"xmlns:v", ns::v},
        {"xmlns:wp14", ns::wp14},
        {"xmlns:wp", ns::wp},
        {"xmlns:w10", ns::w10},
        {"xmlns:w", ns::w},
        {"xmlns:w14", ns::w14},
        {"xmlns:wps", ns::wps},
        {"xmlns:wpg", ns::wpg},
        {"xmlns:wpc", ns::wpc},
        {"xmlns:a", ns::a},
        {"xmlns:pic", ns::pic},
        {"mc:Ignorable", "w14 wp14"},
    }};
    return ooxml::XmlAttributeList(std::span<const ooxml::XmlAttributePair>(attributes));
}

} // namespace fennory::docx
