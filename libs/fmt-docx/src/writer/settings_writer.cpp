/*
 * Builds the settings, core properties and app properties parts as XML bytes. Settings are made in
 * one of two ways: patch_settings compares four values of a kept part with the document and
 * returns either the same bytes or a rewritten tree, while write_fresh_settings starts from
 * nothing. Patching walks the tree once through write_kept_element, whose callback drops old
 * elements and slips new ones in at their schema place. A nullopt from patch_settings means the
 * kept bytes could not be read as settings. The property writers put out an optional field only
 * when it is set.
 */
#include "writer/settings_writer.hpp"

#include "codecs/namespaces.hpp"
#include "codecs/values.hpp"

#include <algorithm>
#include <array>
#include <fennory/docx/writer.hpp>
#include <string>

namespace fennory::docx {
namespace {

constexpr std::string_view compat_uri = "http://schemas.microsoft.com/office/word";

// The settings children in schema order, up to the note properties; new
// elements go before the first child that must follow them. Children not
// listed (later ones, extensions) follow every listed one.
constexpr std::array<std::string_view, 82> settings_order{"writeProtection",
                                                          "view",
                                                          "zoom",
                                                          "removePersonalInformation",
                                                          "removeDateAndTime",
                                                          "doNotDisplayPageBoundaries",
                                                          "displayBackgroundShape",
                                                          "printPostScriptOverText",
                                                          "printFractionalCharacterWidth",
                                                          "printFormsData",
                                                          "embedTrueTypeFonts",
                                                          "embedSystemFonts",
                                                          "saveSubsetFonts",
                                                          "saveFormsData",
                                                          "mirrorMargins",
                                                          "alignBordersAndEdges",
                                                          "bordersDoNotSurroundHeader",
                                                          "bordersDoNotSurroundFooter",
                                                          "gutterAtTop",
                                                          "hideSpellingErrors",
                                                          "hideGrammaticalErrors",
                                                          "activeWritingStyle",
                                                          "proofState",
                                                          "formsDesign",
                                                          "attachedTemplate",
                                                          "linkStyles",
                                                          "stylePaneFormatFilter",
                                                          "stylePaneSortMethod",
                                                          "documentType",
                                                          "mailMerge",
                                                          "revisionView",
                                                          "trackRevisions",
                                                          "doNotTrackMoves",
                                                          "doNotTrackFormatting",
                                                          "documentProtection",
                                                          "autoFormatOverride",
                                                          "styleLockTheme",
                                                          "styleLockQFSet",
                                                          "defaultTabStop",
                                                          "autoHyphenation",
                                                          "consecutiveHyphenLimit",
                                                          "hyphenationZone",
                                                          "doNotHyphenateCaps",
                                                          "showEnvelope",
                                                          "summaryLength",
                                                          "clickAndTypeStyle",
                                                          "defaultTableStyle",
                                                          "evenAndOddHeaders",
                                                          "bookFoldRevPrinting",
                                                          "bookFoldPrinting",
                                                          "bookFoldPrintingSheets",
                                                          "drawingGridHorizontalSpacing",
                                                          "drawingGridVerticalSpacing",
                                                          "displayHorizontalDrawingGridEvery",
                                                          "displayVerticalDrawingGridEvery",
                                                          "doNotUseMarginsForDrawingGridOrigin",
                                                          "drawingGridHorizontalOrigin",
                                                          "drawingGridVerticalOrigin",
                                                          "doNotShadeFormData",
                                                          "noPunctuationKerning",
                                                          "characterSpacingControl",
                                                          "printTwoOnOne",
                                                          "strictFirstAndLastChars",
                                                          "noLineBreaksAfter",
                                                          "noLineBreaksBefore",
                                                          "savePreviewPicture",
                                                          "doNotValidateAgainstSchema",
                                                          "saveInvalidXml",
                                                          "ignoreMixedContent",
                                                          "alwaysShowPlaceholderText",
                                                          "doNotDemarcateInvalidXml",
                                                          "saveXmlDataOnly",
                                                          "useXSLTWhenSaving",
                                                          "saveThroughXslt",
                                                          "showXMLTags",
                                                          "alwaysMergeEmptyNamespace",
                                                          "updateFields",
                                                          "hdrShapeDefaults",
                                                          "footnotePr",
                                                          "endnotePr",
                                                          "compat",
                                                          "docVars"};

// Gives the element's index in settings_order, or 82, the array's size, when the name is not
// listed or the prefix differs from the given one. Because the prefix is checked first, an
// extension element that happens to share a listed name still sorts after every listed one.
std::size_t order_of(const ooxml::XmlElement& element, std::string_view prefix) {
    if (element.prefix() != prefix) return settings_order.size();
    const auto* found = std::ranges::find(settings_order, element.name.view());
    return static_cast<std::size_t>(found - settings_order.begin());
}

// Gives the same index for a bare name. The names inserted by patch_settings are all listed:
// autoHyphenation at 39, hyphenationZone at 41, evenAndOddHeaders at 47 and endnotePr at 79.
std::size_t order_of(std::string_view name) {
    return static_cast<std::size_t>(std::ranges::find(settings_order, name) -
                                    settings_order.begin());
}

// Finds the first direct child with this name and prefix, or null. Prefixes are compared as text,
// not by the namespace they stand for, and deeper descendants are not searched.
const ooxml::XmlElement* child(const ooxml::XmlElement& parent, std::string_view prefix,
                               std::string_view name) {
    for (const ooxml::XmlNode& node : parent.children)
        if (const auto* element = node.element();
            element != nullptr && element->name == name && element->prefix() == prefix)
            return element;
    return nullptr;
}

// What the kept settings say about the values the document owns.
struct KeptValues {
    // The defaults are what a missing element means, so a part with none of these elements
    // compares equal to a document that uses none of the features.
    bool auto_hyphenation = false;
    // Empty when the element is absent, has no val, or has one that does not parse or is negative.
    std::optional<std::uint32_t> zone;
    bool even_and_odd = false;
    bool section_end = false;
};

// Looks the elements up under the root's own prefix, since a kept part may bind the namespace to a
// prefix other than w, or to none.
KeptValues kept_values(const ooxml::XmlElement& root) {
    KeptValues values;
    const std::string_view p = root.prefix();
    if (const auto* element = child(root, p, "autoHyphenation"))
        values.auto_hyphenation = read_on_off_val(*element);
    if (const auto* element = child(root, p, "evenAndOddHeaders"))
        values.even_and_odd = read_on_off_val(*element);
    // A value below zero counts as no zone, which also guards the cast: -1 would otherwise turn
    // into 4294967295.
    if (const auto* element = child(root, p, "hyphenationZone"))
        if (const auto val = ooxml::xml_val_attribute(*element))
            if (const auto twips = parse_twips_measure(*val); twips && *twips >= 0)
                values.zone = static_cast<std::uint32_t>(*twips);
    // A missing pos, or one with any val other than sectEnd, leaves section_end false.
    if (const auto* notes = child(root, p, "endnotePr"))
        if (const auto* pos = child(*notes, p, "pos"))
            values.section_end = ooxml::xml_val_attribute(*pos) == "sectEnd";
    return values;
}

// Joins w and pos into w:pos. An empty prefix adds no colon, so names in a default namespace stay
// bare.
std::string qualified(std::string_view prefix, std::string_view name) {
    if (prefix.empty()) return std::string(name);
    std::string text(prefix);
    text += ':';
    text += name;
    return text;
}

// Writes one kept element and everything in it as it was read, prefixes and
// namespace declarations included; `edit` may write new children before a
// child and tells whether that child is kept. Without recursion.
template <class Edit>
void write_kept_element(ooxml::XmlWriter& writer, const ooxml::XmlElement& element, Edit&& edit) {
    // One entry for each element whose start tag is written and whose end tag is still owed. next
    // is the index of the child to handle next, and name keeps the qualified name for the end tag.
    struct Open {
        const ooxml::XmlElement* element;
        std::size_t next;
        std::string name;
    };
    // The stack lives on the heap, so deep nesting in the kept part does not use up the call stack
    // during this walk.
    std::vector<Open> open;
    std::vector<std::string> names;
    std::vector<ooxml::XmlAttributePair> attributes;
    const auto start = [&](const ooxml::XmlElement& e) {
        names.clear();
        attributes.clear();
        names.reserve(e.attributes.size());
        // All names are built before the first pair, so the vector no longer grows and moves its
        // strings once a pair may refer to them.
        for (const ooxml::XmlAttribute& attribute : e.attributes)
            names.push_back(qualified(attribute.prefix(), attribute.name));
        for (std::size_t i = 0; i < e.attributes.size(); ++i)
            attributes.emplace_back(names[i], e.attributes[i].value);
        ooxml::xml_write_start(writer, qualified(e.prefix(), e.name), attributes);
        open.push_back({&e, 0, qualified(e.prefix(), e.name)});
    };
    start(element);
    while (!open.empty()) {
        Open& top = open.back();
        const ooxml::XmlElement& parent = *top.element;
        if (top.next == parent.children.size()) {
            // The null call comes when all children are done but the end tag is not yet written,
            // so it is the last chance to add a child. The returned value has no meaning here.
            edit(writer, parent, nullptr);
            ooxml::xml_write_end(writer, top.name);
            open.pop_back();
            continue;
        }
        // The index moves on before the child is handled, because start may grow the stack and
        // leave top dangling. Nothing may use top after that call.
        const ooxml::XmlNode& node = parent.children[top.next++];
        // Text is copied without asking edit, so whitespace around a dropped element stays.
        if (const auto text = node.text()) {
            ooxml::xml_write_text(writer, *text);
            continue;
        }
        // A node that is not text is taken to be an element, hence no null check.
        const ooxml::XmlElement& next = *node.element();
        // A refused child is skipped together with its whole subtree.
        if (!edit(writer, parent, &next)) continue;
        // A child without children is written as an empty tag and never pushed, so edit is not
        // called with it as the parent. patch_settings has to treat an empty endnotePr separately
        // for this reason. The root goes through start even when it is empty, and so can still
        // gain children.
        if (next.children.empty()) {
            names.clear();
            attributes.clear();
            for (const ooxml::XmlAttribute& attribute : next.attributes)
                names.push_back(qualified(attribute.prefix(), attribute.name));
            for (std::size_t i = 0; i < next.attributes.size(); ++i)
                attributes.emplace_back(names[i], next.attributes[i].value);
            ooxml::xml_write_empty(writer, qualified(next.prefix(), next.name), attributes);
        } else {
            start(next);
        }
    }
}

// Writes two elements that differ only in their id, in the order the ids are given.
void write_note_ids(ooxml::XmlWriter& writer, std::string_view name, std::int32_t first,
                    std::int32_t second) {
    ooxml::xml_write_empty(writer, name, {{"w:id", std::to_string(first)}});
    ooxml::xml_write_empty(writer, name, {{"w:id", std::to_string(second)}});
}

} // namespace

// Brings a kept settings part in line with the document and leaves its other elements in place.
// Three of the managed values are direct children of the root; the fourth is the pos inside
// endnotePr.
std::optional<std::vector<std::uint8_t>> patch_settings(std::span<const std::uint8_t> kept,
                                                        const model::DocumentSettings& settings,
                                                        const SettingsFacts& facts) {
    auto parsed = ooxml::parse_xml_part(kept, "word/settings.xml");
    if (!parsed || parsed->name != "settings") return std::nullopt;
    // The walk below recognises elements by their address in this tree, so parsed must stay alive
    // and unmoved until the bytes are made.
    const ooxml::XmlElement& root = *parsed;
    const std::string p(root.prefix());
    const KeptValues values = kept_values(root);
    // When all four values agree, the part is returned byte for byte, without a trip through the
    // writer. A single difference is enough to have the whole part written anew.
    if (values.auto_hyphenation == settings.autoHyphenation &&
        values.zone == settings.hyphenationZone &&
        values.even_and_odd == facts.even_and_odd_headers &&
        values.section_end == settings.endnotesAtSectionEnd)
        return std::vector<std::uint8_t>(kept.begin(), kept.end());

    // The patched children: each present only when the document says so.
    const std::string auto_name = qualified(p, "autoHyphenation");
    const std::string zone_name = qualified(p, "hyphenationZone");
    const std::string even_name = qualified(p, "evenAndOddHeaders");
    const std::string notes_name = qualified(p, "endnotePr");
    const std::string pos_name = qualified(p, "pos");
    const std::string val_name = qualified(p, "val");
    const std::string zone_text =
        settings.hyphenationZone ? std::to_string(*settings.hyphenationZone) : std::string();
    // One element that may have to be added: its place in the schema order, whether the document
    // asks for it, and whether it has been written.
    struct Insert {
        std::size_t order;
        bool wanted;
        bool done = false;
    };
    // The entries stand in rising order, 39, 41, 47 and 79, so several that fall due before the
    // same child come out in schema order. The position in this array also selects the case in
    // write_insert, so the two must change together. The fourth entry is wanted only when no
    // endnotePr with children exists; otherwise pos goes into the existing element.
    std::array<Insert, 4> inserts{{
        {order_of("autoHyphenation"), settings.autoHyphenation},
        {order_of("hyphenationZone"), settings.hyphenationZone.has_value()},
        {order_of("evenAndOddHeaders"), facts.even_and_odd_headers},
        {order_of("endnotePr"),
         settings.endnotesAtSectionEnd && (child(root, p, "endnotePr") == nullptr ||
                                           child(root, p, "endnotePr")->children.empty())},
    }};
    const auto write_insert = [&](ooxml::XmlWriter& writer, std::size_t index) {
        switch (index) {
        case 0:
            // An on/off element without a val means on, so no attribute is needed.
            ooxml::xml_write_empty(writer, auto_name);
            break;
        case 1:
            ooxml::xml_write_empty(writer, zone_name, {{val_name, zone_text}});
            break;
        case 2:
            ooxml::xml_write_empty(writer, even_name);
            break;
        default:
            ooxml::xml_write_start(writer, notes_name);
            ooxml::xml_write_empty(writer, pos_name, {{val_name, "sectEnd"}});
            ooxml::xml_write_end(writer, notes_name);
            break;
        }
    };
    // This may be null. The address of a parent never equals null, so the branch for endnotePr is
    // then simply not reached.
    const ooxml::XmlElement* endnote_properties = child(root, p, "endnotePr");
    bool pos_written = false;
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    write_kept_element(
        writer, root,
        [&](ooxml::XmlWriter& out, const ooxml::XmlElement& parent, const ooxml::XmlElement* next) {
            // The root is matched by address, so a nested element that shares its name is not
            // mistaken for it.
            if (&parent == &root) {
                // At the end of the root the order is 83, above anything order_of can give, so
                // whatever is still pending is written there.
                const std::size_t order =
                    next == nullptr ? settings_order.size() + 1 : order_of(*next, p);
                for (std::size_t i = 0; i < inserts.size(); ++i) {
                    // Given the children zoom (2), defaultTabStop (38) and characterSpacingControl
                    // (60), a wanted autoHyphenation (39) is held back at the first two and
                    // written before the third. The comparison is strict: at an existing
                    // autoHyphenation, 39 < 39 fails, the old element is dropped below, and the
                    // new one is written before the next child of higher order or at the end.
                    if (inserts[i].wanted && !inserts[i].done && inserts[i].order < order) {
                        write_insert(out, i);
                        // Later children of higher order pass the same test, so without this flag
                        // each of them would bring another copy.
                        inserts[i].done = true;
                    }
                }
                // Elements with a foreign prefix are kept whatever their name is.
                if (next == nullptr || next->prefix() != p) return true;
                // An empty endnotePr gives way to the inserted one, or stays if none is wanted.
                // One with children falls through to the next return, is kept, and has its own
                // children passed to this callback.
                if (next->name == "endnotePr" && next->children.empty()) return !inserts[3].wanted;
                // The old elements are dropped even when their value has not changed, because
                // wanted ones are written afresh. A feature that is switched off is expressed by
                // the absence of its element.
                return next->name != "autoHyphenation" && next->name != "hyphenationZone" &&
                       next->name != "evenAndOddHeaders";
            }
            // Below the root, only the children of this endnotePr are edited; all other nested
            // content is copied.
            if (&parent != endnote_properties) return true;
            // The position comes first in w:endnotePr.
            if (settings.endnotesAtSectionEnd && !pos_written) {
                // This happens at the first callback for the element, which is the null call at
                // its end if it holds nothing but text.
                ooxml::xml_write_empty(out, pos_name, {{val_name, "sectEnd"}});
                pos_written = true;
            }
            // An old pos is dropped in either case: the one written above replaces it, or, when
            // notes do not go to the section end, its absence leaves the default position.
            return next == nullptr || next->prefix() != p || next->name != "pos";
        });
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

// The calls below follow settings_order by hand: 39, 41, 47, 78, 79, then compat at 80. Nothing
// sorts them, so a new element has to be added at its schema place.
std::vector<std::uint8_t> write_fresh_settings(const SettingsFacts& facts,
                                               const model::DocumentSettings& settings) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    ooxml::xml_write_start(writer, "w:settings", {{"xmlns:w", ns::w}});
    if (settings.autoHyphenation) ooxml::xml_write_empty(writer, "w:autoHyphenation");
    if (settings.hyphenationZone)
        ooxml::xml_write_empty(writer, "w:hyphenationZone",
                               {{"w:val", std::to_string(*settings.hyphenationZone)}});
    if (facts.even_and_odd_headers) ooxml::xml_write_empty(writer, "w:evenAndOddHeaders");
    if (facts.has_footnotes) {
        ooxml::xml_write_start(writer, "w:footnotePr");
        // facts.reserved holds the ids in pairs: entries 0 and 1 belong to the footnotes, 2 and 3
        // to the endnotes.
        write_note_ids(writer, "w:footnote", facts.reserved[0], facts.reserved[1]);
        ooxml::xml_write_end(writer, "w:footnotePr");
    }
    // Either condition opens the element, since the position setting needs it even in a document
    // without endnotes. Inside, pos has to come before the note ids.
    if (facts.has_endnotes || settings.endnotesAtSectionEnd) {
        ooxml::xml_write_start(writer, "w:endnotePr");
        if (settings.endnotesAtSectionEnd)
            ooxml::xml_write_empty(writer, "w:pos", {{"w:val", "sectEnd"}});
        write_note_ids(writer, "w:endnote", facts.reserved[2], facts.reserved[3]);
        ooxml::xml_write_end(writer, "w:endnotePr");
    }
    // Word opens a file that has no compatibilityMode setting in a compatibility mode for older
    // documents.
    ooxml::xml_write_start(writer, "w:compat");
    ooxml::xml_write_empty(
        writer, "w:compatSetting",
        {{"w:name", "compatibilityMode"}, {"w:uri", compat_uri}, {"w:val", "15"}});
    ooxml::xml_write_end(writer, "w:compat");
    ooxml::xml_write_end(writer, "w:settings");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

// An absent field leaves no element, whereas a field that is set to an empty string still gives an
// element with empty text.
std::vector<std::uint8_t> write_core_properties(const model::CoreProperties& properties) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    // The dates carry an xsi:type whose value is itself a prefixed name, dcterms:W3CDTF, so both
    // xsi and dcterms must be declared here.
    ooxml::xml_write_start(
        writer, "cp:coreProperties",
        {{"xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
         {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
         {"xmlns:dcterms", "http://purl.org/dc/terms/"},
         {"xmlns:dcmitype", "http://purl.org/dc/dcmitype/"},
         {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"}});
    const auto text = [&](std::string_view name, const std::optional<std::string>& value) {
        if (value) ooxml::xml_write_text_element(writer, name, {}, *value);
    };
    // A date that fails the check is left out just like a missing one, and the caller gets no sign
    // of it.
    const auto date = [&](std::string_view name, const std::optional<std::string>& value) {
        // The type promises a W3CDTF date; another text would make the part invalid.
        if (value && is_w3cdtf_text(*value))
            ooxml::xml_write_text_element(writer, name, {{"xsi:type", "dcterms:W3CDTF"}}, *value);
    };
    text("dc:title", properties.title);
    text("dc:subject", properties.subject);
    text("dc:creator", properties.author);
    text("cp:keywords", properties.keywords);
    text("dc:description", properties.description);
    text("cp:lastModifiedBy", properties.lastModifiedBy);
    if (properties.revision)
        ooxml::xml_write_text_element(writer, "cp:revision", {},
                                      std::to_string(*properties.revision));
    date("dcterms:created", properties.created);
    date("dcterms:modified", properties.modified);
    text("cp:category", properties.category);
    ooxml::xml_write_end(writer, "cp:coreProperties");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

// The word, character and paragraph counts are computed from the model on each call, so they match
// the content being saved and not figures stored earlier.
std::vector<std::uint8_t> write_app_properties(const model::Document& document) {
    const model::DocumentStatistics statistics = model::document_statistics(document);
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    // The namespace is declared as the default one, which is why the element names below carry no
    // prefix.
    ooxml::xml_write_start(
        writer, "Properties",
        {{"xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"}});
    const auto number = [&](std::string_view name, std::uint64_t value) {
        ooxml::xml_write_text_element(writer, name, {}, std::to_string(value));
    };
    ooxml::xml_write_text_element(writer, "Application", {}, "Fennory Write");
    // The page count is not among the computed statistics used here; it is taken over from the
    // document's properties and left out when unset.
    if (document.properties.pages) number("Pages", *document.properties.pages);
    number("Words", statistics.words);
    number("Characters", statistics.characters);
    if (document.properties.company)
        ooxml::xml_write_text_element(writer, "Company", {}, *document.properties.company);
    number("Paragraphs", statistics.paragraphs);
    number("CharactersWithSpaces", statistics.charactersWithSpaces);
    ooxml::xml_write_end(writer, "Properties");
    return ooxml::xml_writer_into_bytes(std::move(writer));
}

} // namespace fennory::docx
