/*
 * Stores what a document carries along from its package as JSON and restores it. The json_record
 * functions describe each structure once, for reading and writing alike, so writing is a single
 * call. Reading does more: after decoding, it removes parts that a package could not hold together
 * with the relationships leading to them, and then parses the theme again from its stored bytes.
 * Malformed JSON or an unreadable theme fails the whole read with a text, while a refused part is
 * only listed among the dropped content.
 */
#include "fennory/docx/remainder_json.hpp"

#include "codecs/theme.hpp"

#include <algorithm>
#include <fennory/core/media_json.hpp>
#include <fennory/docx/import_warning.hpp>
#include <fennory/text/ascii.hpp>
#include <set>

namespace fennory::docx {
namespace {

// Whether a package can hold the name beside the entries a save makes
// itself: a part name, not the content types' entry nor a relationships
// part, and nothing the content types' XML would drop or change.
bool holdable_part_name(std::string_view name, std::set<ooxml::PartName>& taken) {
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // there and pass for control characters.
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    // For an ordinary name rels_source_part answers NotRelationshipsPart, so any other answer
    // refuses the name, as with /word/_rels/document.xml.rels. The content types' entry is refused
    // in any mix of upper and lower case.
    auto part = ooxml::part_name_from_str(name);
    if (!part || text::equals_ignoring_ascii_case(name, "/[Content_Types].xml") ||
        !std::holds_alternative<ooxml::NotRelationshipsPart>(ooxml::rels_source_part(*part)))
        return false;
    // The insertion is also the test for duplicates: a name already taken gives false, so the
    // second part of that name is refused. The set grows only by accepted names.
    return taken.insert(std::move(*part)).second;
}

// A snapshot's kept parts come from outside: each is checked as a read of a
// package would have it, so that the document still saves. A part a package
// cannot hold is left out and named among what the save drops, with the
// relationships that lead to it.
void keep_holdable_parts(DocxRemainder& remainder) {
    // Parts are settled before any relationship is looked at, because a relationship may lead to a
    // part that comes later in the list.
    std::set<ooxml::PartName> kept;
    ImportWarnings dropped;
    std::erase_if(remainder.kept_parts, [&](KeptPart& part) {
        part.content_type = core::plain_content_type(part.content_type);
        if (holdable_part_name(part.name, kept)) return false;
        add_import_warning(dropped, codes::package_part_dropped,
                           {{"part", part.name}, {"type", part.content_type}});
        return true;
    });
    // External targets are no part names and are not checked. The main document is let through by
    // name, since it need not be among the kept parts.
    const auto leads_nowhere = [&](const KeptRelationship& relationship) {
        if (relationship.external || relationship.target == "/word/document.xml") return false;
        const auto target = ooxml::part_name_from_str(relationship.target);
        return !target || !kept.contains(*target);
    };
    for (auto* list : {&remainder.theme_relationships, &remainder.kept_main_relationships,
                       &remainder.kept_package_relationships})
        std::erase_if(*list, leads_nowhere);
    // One pass is enough: removing a relationship never removes a part, so no further target can
    // go missing.
    for (KeptPart& part : remainder.kept_parts)
        std::erase_if(part.relationships, leads_nowhere);
    // The new texts are added behind the dropped content that the JSON already listed.
    for (ImportWarning& warning : finish_import_warnings(std::move(dropped)))
        remainder.dropped_content.push_back(std::move(warning.text));
}

} // namespace

// The separator ids as an array of the two.
struct IdPair {
    using Pair = std::pair<std::int32_t, std::int32_t>;
    template <typename In>
    [[nodiscard]] static json::Status read(In& in, Pair& out) {
        return json::read(in, out);
    }
    // Writes first and second in that order, so the ids -1 and 0 become an array of -1 and 0.
    static void write(std::string& out, const Pair& pair) {
        json::ArrayWriter array(out);
        json::write_integer(array.item(), pair.first);
        json::write_integer(array.item(), pair.second);
        array.close();
    }
};

// The quoted names are the stored format; changing one makes JSON written earlier unreadable. The
// external mark is left out while it has its default and may be missing on reading.
constexpr auto json_record(json::tag<KeptRelationship>) {
    using json::member, json::Presence, json::Write;
    using R = KeptRelationship;
    return json::record<R>(
        "KeptRelationship", member<&R::id>("id"), member<&R::type>("type"),
        member<&R::target>("target"),
        member<&R::external>("external", Presence::defaulted, Write::unless_default));
}

// A part may hold any bytes, which a JSON string cannot, so they are stored as Base64.
constexpr auto json_record(json::tag<KeptPart>) {
    using json::member, json::Presence, json::Write;
    using P = KeptPart;
    return json::record<P>(
        "KeptPart", member<&P::name>("name"), member<&P::content_type>("contentType"),
        member<&P::bytes, core::Base64Bytes>("bytes"),
        member<&P::relationships>("relationships", Presence::defaulted, Write::unless_default));
}

// The parsed theme is not a member here. It is derived from themeXml on reading, so the two cannot
// disagree in the JSON.
constexpr auto json_record(json::tag<DocxRemainder>) {
    using json::member, json::Presence, json::Write;
    using R = DocxRemainder;
    constexpr auto kept = Presence::defaulted;
    constexpr auto unless = Write::unless_default;
    return json::record<R>(
        "DocxRemainder", member<&R::theme_xml, core::Base64Bytes>("themeXml", Presence::optional),
        member<&R::theme_relationships>("themeRelationships", kept, unless),
        member<&R::settings_xml, core::Base64Bytes>("settingsXml", Presence::optional),
        member<&R::footnote_separator_ids, IdPair>("footnoteSeparatorIds", Presence::optional),
        member<&R::endnote_separator_ids, IdPair>("endnoteSeparatorIds", Presence::optional),
        member<&R::is_template>("template", kept, unless),
        member<&R::kept_parts>("keptParts", kept, unless),
        member<&R::kept_main_relationships>("keptMainRelationships", kept, unless),
        member<&R::kept_package_relationships>("keptPackageRelationships", kept, unless),
        member<&R::dropped_content>("droppedContent", kept, unless));
}

void write_remainder_json(const DocxRemainder& remainder, std::string& out) {
    json::write(out, remainder);
}

std::expected<DocxRemainder, std::string> read_remainder_json(const json::Value& value) {
    auto remainder = json::read_value<DocxRemainder>(value);
    if (!remainder) return std::unexpected(remainder.error().text());
    keep_holdable_parts(*remainder);
    if (remainder->theme_xml) {
        // Without stored bytes the theme keeps its default. With them, a parse error ends the
        // read, unlike a refused part.
        auto theme = read_theme_part(*remainder->theme_xml, "/word/theme/theme1.xml");
        if (!theme) return std::unexpected(theme.error().text());
        remainder->theme = std::move(*theme);
    }
    // Moved out so that the bytes of the kept parts are not copied.
    return std::move(*remainder);
}

} // namespace fennory::docx
