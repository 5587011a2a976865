#pragma once

// The JSON form of a whole document.
//
//   write_document_json(document, out)   the document's JSON, as replies and
//                                        recovery snapshots carry it
//   read_document_json(text)             a snapshot text to a settled Document
//   read_document_value(value)           the same from a buffered request member
//
// A document reads from DocumentData (upkeep/settle.hpp): every member may
// be left out and none may be null; {} is an empty document on an A4 page.
// The writer writes the members in the order body, styles, numbering, page,
// sections, notes, comments, people, separators, media, properties,
// settings (not the record's own order, which its array form follows), and
// leaves out empty lists of sections, notes, comments and people, separators
// that are all lines, unset properties and default settings, each of which
// reads back as what was left out.
//
// A DocumentData is refused, on both reading paths, when it holds a block
// or drawing id of 2^53 or more, which the page's numbers cannot carry.
// Nothing read as JSON nests deeper than the model can copy and compare
// (max_nesting_depth): the JSON depth limit refuses it long before.

#include "fennory/core/media_json.hpp"
#include "fennory/model/json/blocks.hpp"
#include "fennory/model/json/notes.hpp"
#include "fennory/model/json/numbering.hpp"
#include "fennory/model/json/sections.hpp"
#include "fennory/model/json/styles.hpp"
#include "fennory/model/records/doc_properties.hpp"
#include "fennory/model/upkeep/settle.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::model {

constexpr auto json_record(json::tag<CoreProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using P = CoreProperties;
    return json::record<P>(
        "CoreProperties", member<&P::title>("title", d), member<&P::subject>("subject", d),
        member<&P::author>("author", d), member<&P::keywords>("keywords", d),
        member<&P::description>("description", d), member<&P::category>("category", d),
        member<&P::company>("company", d), member<&P::lastModifiedBy>("lastModifiedBy", d),
        member<&P::created>("created", d), member<&P::modified>("modified", d),
        member<&P::revision>("revision", d), member<&P::pages>("pages", d));
}

constexpr auto json_record(json::tag<DocumentSettings>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using S = DocumentSettings;
    return json::record<S>(
        "DocumentSettings", member<&S::autoHyphenation>("autoHyphenation", d, unless_default),
        member<&S::hyphenationZone>("hyphenationZone", d),
        member<&S::endnotesAtSectionEnd>("endnotesAtSectionEnd", d, unless_default));
}

// The "media" member: the array of media entries in ascending id order,
// rebuilt into a store when read.
struct MediaJson {
    [[nodiscard]] static json::Status read(json::TextReader& in, MediaStore& out) {
        return core::deserialize_media(in, out);
    }
    [[nodiscard]] static json::Status read(const json::Value& in, MediaStore& out) {
        return core::deserialize_media(in, out);
    }
    static void write(std::string& out, const MediaStore& media) {
        core::serialize_media(out, media);
    }
};

constexpr auto json_record(json::tag<DocumentData>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using D = DocumentData;
    return json::record<D>(
        "DocumentData", member<&D::body>("body", d), member<&D::styles>("styles", d),
        member<&D::numbering>("numbering", d), member<&D::page>("page", d),
        member<&D::media, MediaJson>("media", d), member<&D::sections>("sections", d),
        member<&D::notes>("notes", d), member<&D::comments>("comments", d),
        member<&D::people>("people", d), member<&D::separators>("separators", d),
        member<&D::properties>("properties", d), member<&D::settings>("settings", d));
}

// Why a DocumentData that read as JSON cannot enter the model, or none.
[[nodiscard]] std::optional<json::Error> document_data_fault(const DocumentData& data);

void write_document_json(const Document& document, std::string& out);

// The document of a DocumentData text (nothing but white space after it),
// settled by finish_document.
[[nodiscard]] std::expected<Document, json::Error> read_document_json(std::string_view text);
[[nodiscard]] std::expected<Document, json::Error> read_document_value(const json::Value& value);

} // namespace fennory::model

// A DocumentData reads by its table and is then checked by
// document_data_fault, whichever path and caller reads it.
template <>
struct fennory::json::Reader<fennory::model::DocumentData> {
    [[nodiscard]] static Status read(TextReader& in, model::DocumentData& out);
    [[nodiscard]] static Status read(const Value& in, model::DocumentData& out);
};
