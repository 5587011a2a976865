// read_docx: from the bytes of a package to the document, the remainder the
// next save needs and the import warnings.
//
// Parts are found through the main part's relationships by the type's last
// segment; the first relationship of a type wins. Every part the read does
// not take is reported as dropped, in the package's part order.

#include "codecs/numbering.hpp"
#include "codecs/sections.hpp"
#include "codecs/styles.hpp"
#include "codecs/theme.hpp"
#include "codecs/values.hpp"
#include "reader/kept_parts.hpp"
#include "reader/read_context.hpp"
#include "reader/story_parts.hpp"

#include <algorithm>
#include <fennory/docx/writer.hpp>
#include <fennory/text/decimal.hpp>
#include <fennory/text/white_space.hpp>
#include <map>
#include <string>
#include <unordered_map>

namespace fennory::docx {

namespace {

// Compared as a whole with the main part's content type to tell a template from a plain document.
constexpr std::string_view template_content_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

using KeyMap = std::unordered_map<std::string, ooxml::PartName>;

// Bundles what the document-level readers share. It holds references to the package, the warnings
// and the consumed set of the running read, so it must not outlive them. Names put into the
// consumed set are left out of the report of dropped parts at the end.
struct Reading {
    const ooxml::Package& package;
    ooxml::PartName main;
    ImportWarnings& warnings;
    std::set<ooxml::PartName>& consumed;
    KeyMap keys;

    // The part behind a relationship key, when the package holds it.
    const ooxml::Part* part(std::string_view key) const {
        // Null covers two cases: no relationship of that type, and one whose part is absent from
        // the package. Callers treat both as a part the document does not have.
        const auto found = keys.find(std::string(key));
        return found != keys.end() ? ooxml::find_part(package, found->second) : nullptr;
    }
    void consume(const ooxml::Part& part) { consumed.insert(part.name); }
};

// Leaves the package untouched and turns an XML failure into a document error. Callers that pass
// this error on make the whole read fail.
[[nodiscard]] std::expected<ooxml::XmlElement, DocxError> parse_part(const ooxml::Part& part) {
    auto root = ooxml::parse_xml_part(part.data, part.name.str());
    if (!root) return std::unexpected(docx_error_from_package(std::move(root.error())));
    return std::move(*root);
}

// The main part's tree is built over its own bytes, taken out of the
// package, unless a relationship of some part leads to it: then a later
// read may need them again and the tree works on a copy.
[[nodiscard]] std::expected<ooxml::XmlElement, DocxError> parse_main_part(ooxml::Package& package,
                                                                          const ooxml::Part& main) {
    // These are the relationships of parts. The package's own relationship to the main part is not
    // among them, so it does not by itself force a copy.
    for (const auto& [source, relationships] : package.part_relationships)
        for (const auto& relationship : relationships) {
            if (relationship.external) continue;
            const auto target = ooxml::resolve_part_target(source, relationship.target);
            if (target && *target == main.name) return parse_part(main);
        }
    // The index comes from pointer distance, which gives write access to a part known here through
    // a const reference. It is valid only if main is an element of package.parts. After the move
    // the part keeps its name and content type, but its data must not be read again.
    auto& bytes = package.parts[static_cast<std::size_t>(&main - package.parts.data())].data;
    auto root = ooxml::parse_xml_part(std::move(bytes), main.name.str());
    if (!root) return std::unexpected(docx_error_from_package(std::move(root.error())));
    return std::move(*root);
}

// Room for the blocks of a story at once: growing a list of thousands of
// paragraphs would move them all several times and briefly hold two lists.
std::size_t element_children(const ooxml::XmlElement& element) {
    // Text nodes between the elements are not counted. The number serves to reserve space, so it
    // need not equal the number of blocks read.
    return static_cast<std::size_t>(std::ranges::count_if(
        element.children, [](const ooxml::XmlNode& node) { return node.element() != nullptr; }));
}

// Maps the last segment of a type to its target. External and unresolvable relationships are
// passed over before the key is taken, so a later relationship of the same type can still supply
// it. A target that resolves but has no part in the package does take the key.
KeyMap relationship_keys(const ooxml::Package& package, const ooxml::PartName& main) {
    KeyMap keys;
    const auto* relationships = ooxml::part_relationships(package, main);
    if (relationships == nullptr) return keys;
    for (const auto& relationship : *relationships) {
        if (relationship.external) continue;
        const auto slash = relationship.type.rfind('/');
        std::string key =
            slash == std::string::npos ? relationship.type : relationship.type.substr(slash + 1);
        // Pictures are left out of the map: a document can have many, and one entry per type could
        // not tell them apart.
        if (key == "image" || keys.contains(key)) continue;
        auto target = ooxml::resolve_part_target(main, relationship.target);
        if (!target) continue;
        keys.emplace(std::move(key), std::move(*target));
    }
    return keys;
}

// Finds the part by a fixed name, not through a relationship. The name is marked as consumed
// before the part is looked up or parsed, so a malformed property part is neither reported as
// dropped nor a reason to fail the read; the properties just stay unset.
void read_property_part(const ooxml::Package& package, std::string_view name,
                        std::set<ooxml::PartName>& consumed, model::CoreProperties& properties) {
    auto part_name = ooxml::part_name_from_str(name);
    if (!part_name) return;
    consumed.insert(*part_name);
    const auto* part = ooxml::find_part(package, *part_name);
    if (part == nullptr) return;
    const auto root = ooxml::parse_xml_part(part->data, part->name.str());
    if (!root) return;
    using Text = std::optional<std::string> model::CoreProperties::*;
    using Number = std::optional<std::uint32_t> model::CoreProperties::*;
    // Both tables are tried on whichever property part is being read, so one function serves the
    // core and the extended properties.
    static const std::pair<std::string_view, Text> texts[] = {
        {"title", &model::CoreProperties::title},
        {"subject", &model::CoreProperties::subject},
        {"creator", &model::CoreProperties::author},
        {"keywords", &model::CoreProperties::keywords},
        {"description", &model::CoreProperties::description},
        {"lastModifiedBy", &model::CoreProperties::lastModifiedBy},
        {"category", &model::CoreProperties::category},
        {"created", &model::CoreProperties::created},
        {"modified", &model::CoreProperties::modified},
        {"Company", &model::CoreProperties::company},
    };
    static const std::pair<std::string_view, Number> numbers[] = {
        {"revision", &model::CoreProperties::revision},
        {"Pages", &model::CoreProperties::pages},
    };
    // A repeated element replaces the earlier value. For text, an empty repeat clears it: a filled
    // title followed by an empty one ends as no title.
    for (const auto& node : root->children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string text = ooxml::xml_text(*child);
        const std::string_view value = text::trim_white_space(text);
        // A date must be one the part can hold: a save writes no other.
        const bool kept =
            !value.empty() &&
            ((child->name != "created" && child->name != "modified") || is_w3cdtf_text(value));
        for (const auto& [key, member] : texts)
            if (child->name == key)
                properties.*member =
                    kept ? std::optional<std::string>(std::string(value)) : std::nullopt;
        for (const auto& [key, member] : numbers)
            if (child->name == key)
                properties.*member = text::read_decimal_integer<std::uint32_t>(value);
    }
}

bool has_relationships(const ooxml::Package& package, const ooxml::Part& part) {
    const auto* relationships = ooxml::part_relationships(package, part.name);
    return relationships != nullptr && !relationships->empty();
}

// Takes the first two note ids under the given properties element by position; further ids are
// ignored. Ids -1 and 0 give the pair (-1, 0), while a single id gives none.
std::optional<std::pair<std::int32_t, std::int32_t>>
separator_ids(const ooxml::XmlElement& root, std::string_view properties, std::string_view child) {
    const auto* element = first_child(root, properties);
    if (element == nullptr) return std::nullopt;
    const auto ids = collect_note_ids(element->children, child);
    if (ids.size() < 2) return std::nullopt;
    return std::pair{ids[0], ids[1]};
}

// A missing settings part is a success that leaves the defaults in place. A malformed one fails
// the whole read.
[[nodiscard]] std::expected<void, DocxError>
read_settings(Reading& reading, model::DocumentSettings& settings, DocxRemainder& remainder) {
    const auto* part = reading.part("settings");
    if (part == nullptr) return {};
    reading.consume(*part);
    // Only the part's bytes go into the remainder, so ids in them that name relationships would
    // lead nowhere. Such a part is consumed with a warning and none of its settings are read.
    if (has_relationships(reading.package, *part)) {
        add_import_warning(reading.warnings, codes::package_settings_relationships,
                           {{"part", part->name.str()}});
        return {};
    }
    auto root = parse_part(*part);
    if (!root) return std::unexpected(std::move(root.error()));
    remainder.footnote_separator_ids = separator_ids(*root, "footnotePr", "footnote");
    remainder.endnote_separator_ids = separator_ids(*root, "endnotePr", "endnote");
    if (const auto* hyphenation = first_child(*root, "autoHyphenation")) {
        const auto val = ooxml::xml_val_attribute(*hyphenation);
        const auto text = val ? text::trim_white_space(*val) : std::string_view();
        // An on/off element without a value means on. A value of "0", "off" or "false", after
        // trimming, means off, and anything else, such as "1", means on.
        settings.autoHyphenation = !val || (text != "0" && text != "off" && text != "false");
    }
    if (const auto* zone = first_child(*root, "hyphenationZone"))
        if (const auto val = ooxml::xml_val_attribute(*zone))
            if (const auto twips = parse_twips_measure(*val); twips && *twips >= 0)
                settings.hyphenationZone = static_cast<std::uint32_t>(*twips);
    // The setting is touched only when a position is given; a position other than "sectEnd" sets
    // it to false.
    if (const auto* endnotes = first_child(*root, "endnotePr"))
        if (const auto* position = first_child(*endnotes, "pos"))
            settings.endnotesAtSectionEnd = ooxml::xml_val_attribute(*position) == "sectEnd";
    // Stored last, so the remainder gets only bytes that parsed and that have no relationships.
    remainder.settings_xml = part->data;
    return {};
}

// Holds what is read before the document exists. The document is created from the style sheet
// later, and these values are then moved or copied into it; the theme's name goes to the selection
// of kept parts.
struct DocumentLevel {
    model::CoreProperties properties;
    model::DocumentSettings settings;
    std::vector<model::Person> people;
    std::optional<ooxml::PartName> theme;
};

[[nodiscard]] std::expected<void, DocxError>
read_document_level(Reading& reading, DocumentLevel& level, DocxRemainder& remainder) {
    // A theme that cannot be read fails the whole read.
    if (const auto* part = reading.part("theme")) {
        auto theme = read_theme_part(part->data, part->name.str());
        if (!theme) return std::unexpected(std::move(theme.error()));
        remainder.theme = std::move(*theme);
        // The document's own theme whatever it refers to: its runs name its
        // colours and fonts.
        remainder.theme_xml = part->data;
        level.theme = part->name;
        reading.consume(*part);
    }
    if (auto settings = read_settings(reading, level.settings, remainder); !settings)
        return settings;
    // Nothing is read from the font table. Consuming it keeps it out of the dropped report, and
    // the selection of kept parts still copies it because of its key.
    if (const auto* part = reading.part("fontTable")) reading.consume(*part);
    if (const auto* part = reading.part("people")) {
        reading.consume(*part);
        // A malformed people part is tolerated, unlike the theme or the settings: the list of
        // people stays empty.
        if (const auto root = ooxml::parse_xml_part(part->data, part->name.str()))
            level.people = collect_people(root->children);
    }
    // These are marked without being read. The key map holds the first customXml relationship
    // only, so further ones stay unconsumed and reach the selection of kept parts as ordinary
    // candidates.
    for (const std::string_view key :
         {"webSettings", "customXml", "commentsIds", "commentsExtensible"})
        if (const auto* part = reading.part(key)) reading.consume(*part);
    return {};
}

// A style in a list takes the level whose paragraph style names it.
void link_style_levels(model::Document& document) {
    // Needs the numbering already in the document, since it looks up each style's list there.
    for (auto& style : document.styles.styles) {
        auto& numbering = style.paragraph.numbering;
        // In WordprocessingML a numId of 0 means no list, so there is no level to find.
        if (!numbering || numbering->numId == 0) continue;
        const auto* instance = model::find_numbering_instance(document.numbering, numbering->numId);
        if (instance == nullptr) continue;
        // The level is stored in eight bits, hence the bound of 255. The first level naming the
        // style wins: if levels[1] names it, the style gets level 1. Without a match the level
        // stays as read.
        for (std::size_t i = 0; i < instance->levels.size() && i <= 255; ++i)
            if (instance->levels[i].style == style.id) {
                numbering->level = static_cast<std::uint8_t>(i);
                break;
            }
    }
}

// Whether the story was read into its slot.
[[nodiscard]] std::expected<bool, DocxError> read_header_footer(ReadShared& shared,
                                                                const ooxml::PartName& main,
                                                                model::Section& section,
                                                                const HeaderFooterRef& reference) {
    // There are three outcomes: true when the slot is filled, false with a warning when the
    // reference leads to no part, and an error when the part is malformed. The caller answers
    // false by trying an earlier reference to the same slot.
    const bool header = !reference.footer;
    const auto* relationships = ooxml::part_relationships(shared.package, main);
    const auto* relationship =
        relationships != nullptr
            ? ooxml::find_relationship(*relationships, reference.relationshipId)
            : nullptr;
    std::optional<ooxml::PartName> name;
    // An unknown id, an external target and an unresolvable target all leave the name empty and
    // share one warning.
    if (relationship != nullptr && !relationship->external)
        if (auto resolved = ooxml::resolve_part_target(main, relationship->target))
            name = std::move(*resolved);
    if (!name) {
        add_import_warning(shared.warnings,
                           header ? codes::header_dangling_relationship
                                  : codes::footer_dangling_relationship,
                           {{"rid", reference.relationshipId}});
        return false;
    }
    const auto* part = ooxml::find_part(shared.package, *name);
    if (part == nullptr) {
        add_import_warning(shared.warnings,
                           header ? codes::header_part_missing : codes::footer_part_missing,
                           {{"part", name->str()}});
        return false;
    }
    auto root = parse_part(*part);
    if (!root) return std::unexpected(std::move(root.error()));
    shared.consumed_parts.insert(part->name);
    ReadContext context(shared, part->name);
    // The story is built apart and moved into its slot at the end, so a slot is not left half
    // filled.
    model::BlockList story;
    read_blocks(context, *root, story);
    end_story(context, story);
    auto& set = header ? section.headers : section.footers;
    auto& slot = reference.slot == HeaderFooterSlot::first  ? set.first
                 : reference.slot == HeaderFooterSlot::even ? set.even
                                                            : set.default_;
    slot = std::move(story);
    return true;
}

// Whether a cached entry is the one made from a heading: either may show the
// heading's list label before its text ("1.2 Scope" for "Scope").
bool is_entry_of(std::string_view cached, std::string_view made) {
    const auto labelled = [](std::string_view longer, std::string_view text) {
        // The size test comes first so that the index below cannot wrap around. For "1.2 Scope"
        // and "Scope" the index is 9 - 5 - 1 = 3, a space, so they match. For "telescope" and
        // "scope" index 3 is a letter, so they do not.
        return longer.size() > text.size() && longer.ends_with(text) &&
               longer[longer.size() - text.size() - 1] == ' ';
    };
    return cached == made || labelled(cached, made) || labelled(made, cached);
}

// Each table is made again from the headings, keeping the cached page of
// each entry that is one of them; cached entries that are none are named.
void refresh_tables_of_contents(model::Document& document, std::vector<TocSource> sources,
                                ImportWarnings& warnings) {
    for (auto& source : sources) {
        // The table is looked up again by its id, and a source whose block is gone or is no longer
        // a table of contents is skipped.
        auto* block = model::find_block_mut(document, source.block);
        auto* toc = block != nullptr ? std::get_if<model::Toc>(block) : nullptr;
        if (toc == nullptr) continue;
        auto entries = model::collect_toc_entries(document, *toc);
        // A cached entry is used up by its first match. Two headings named "Summary" with cached
        // pages 3 and 9 therefore get 3 and 9 in order, not 3 twice.
        std::vector<bool> used(source.entries.size(), false);
        for (auto& entry : entries) {
            for (std::size_t i = 0; i < source.entries.size(); ++i) {
                if (used[i] || !is_entry_of(source.entries[i].text, entry.text)) continue;
                used[i] = true;
                entry.page = source.entries[i].page;
                break;
            }
        }
        // A table without entries holds one line without a page, which says
        // so ("No table of contents entries found."): it is no entry.
        const bool placeholder = source.entries.size() == 1 && !source.entries[0].page;
        // One warning is added for each cached entry that matched no heading.
        if (!placeholder)
            for (const bool matched : used)
                if (!matched) add_import_warning(warnings, codes::toc_entries_dropped);
        toc->entries = std::move(entries);
    }
}

// One error for two cases: an archive without content types, and a package whose main part is some
// other kind of document.
DocxError not_a_word_document() {
    return DocxError{DocxError::Package{{ooxml::PackageError::Unopened{
        .reason = ooxml::PackageError::Unopened::Reason::not_a_package}}}};
}

} // namespace

// The order of steps matters. Styles and numbering come before the body, and the body before
// headers, notes and comments. Work across stories, such as tying notes and remaking tables of
// contents, waits until they are all read. Parts to keep are chosen last, when the set of consumed
// names is complete.
std::expected<DocxRead, DocxError> read_docx(std::span<const std::uint8_t> bytes) {
    auto opened = ooxml::read_package(bytes);
    if (!opened) {
        // A zip without content types is some other kind of archive.
        if (std::holds_alternative<ooxml::PackageError::MissingContentTypes>(opened.error().kind))
            return std::unexpected(not_a_word_document());
        return std::unexpected(DocxError{DocxError::Package{std::move(opened.error())}});
    }
    // A const view of the same package that the main part's bytes are later moved out of, so code
    // using it after that must not expect them.
    const ooxml::Package& package = *opened;
    ImportWarnings warnings;

    auto main = ooxml::main_document_part(package);
    if (!main)
        return std::unexpected(
            DocxError{DocxError::MissingPart{"officeDocument relationship (word/document.xml)"}});
    const auto* main_part = ooxml::find_part(package, *main);
    if (main_part == nullptr)
        return std::unexpected(DocxError{DocxError::MissingPart{main->str()}});

    DocxRemainder remainder;
    remainder.is_template = main_part->content_type == template_content_type;
    // Starting with the main part's name keeps that part out of both the dropped report and the
    // package's kept relationships.
    std::set<ooxml::PartName> consumed{main_part->name};
    DocumentLevel level;
    read_property_part(package, "/docProps/core.xml", consumed, level.properties);
    read_property_part(package, "/docProps/app.xml", consumed, level.properties);

    Reading reading{.package = package,
                    .main = main_part->name,
                    .warnings = warnings,
                    .consumed = consumed,
                    .keys = relationship_keys(package, main_part->name)};
    if (auto read = read_document_level(reading, level, remainder); !read)
        return std::unexpected(std::move(read.error()));

    model::StyleSheet styles;
    // Without a styles part the document starts from an empty style sheet; a malformed one ends
    // the read.
    if (const auto* part = reading.part("styles")) {
        reading.consume(*part);
        auto sheet = read_styles_part(part->data, part->name.str(), warnings);
        if (!sheet) return std::unexpected(std::move(sheet.error()));
        styles = std::move(*sheet);
    }
    std::optional<model::Numbering> numbering;
    if (const auto* part = reading.part("numbering")) {
        reading.consume(*part);
        auto read = read_numbering_part(part->data, part->name.str(), warnings);
        if (!read) return std::unexpected(std::move(read.error()));
        numbering = std::move(read->numbering);
    }

    // Must come before the main part is parsed, because parsing may move away the bytes scanned
    // here.
    const auto ids_in_use = relationship_ids_in_use(package, *main_part);
    auto root = parse_main_part(*opened, *main_part);
    if (!root) return std::unexpected(std::move(root.error()));
    const auto* body = first_child(*root, "body");
    if (body == nullptr) {
        // A main part that is no w:document is another program's (a
        // workbook, a presentation).
        if (root->name != "document") return std::unexpected(not_a_word_document());
        return std::unexpected(DocxError{DocxError::Malformed{main_part->name.str(), "no w:body"}});
    }

    model::Document document = model::document_new(std::move(styles), default_page_setup());
    document.properties = std::move(level.properties);
    document.settings = level.settings;
    document.people = std::move(level.people);
    // Levels are linked after both sides are in place: the styles came with the new document and
    // the lists are moved in just before.
    if (numbering) {
        document.numbering = std::move(*numbering);
        link_style_levels(document);
    }

    ReadShared shared{.document = document,
                      .package = package,
                      .warnings = warnings,
                      .image_media = {},
                      .consumed_parts = consumed};
    ReadContext body_context(shared, main_part->name);
    body_context.main_story = true;
    document.body.reserve(element_children(*body));
    read_blocks(body_context, *body, document.body);
    // A second body is malformed, but its text is the user's: it follows the
    // first one's.
    for (const auto& node : root->children)
        if (const auto* extra = node.element();
            extra != nullptr && extra != body && extra->name == "body") {
            add_import_warning(warnings, codes::body_extra, {{"part", main_part->name.str()}});
            read_blocks(body_context, *extra, document.body);
        }
    end_story(body_context, document.body);

    std::vector<SectionRead> sections;
    std::uint32_t number = 0;
    // Sections are numbered from 1 in the order of their breaks, and the paragraph that ends one
    // gets its number. Two breaks give 1 and 2, leaving 3 for the section that closes the body. A
    // break whose paragraph is not found still adds its section, so the count stays in step.
    for (const auto& [block, properties] : body_context.section_breaks) {
        auto read = read_section_properties(properties, ++number, warnings);
        if (auto* paragraph = model::find_paragraph_mut(document, block))
            paragraph->props.sectionEnd = number;
        sections.push_back(std::move(read));
    }
    // The closing section is added in both branches, so the list is never empty and taking its
    // last element below is valid. The body and this element point into the main tree, so they
    // must be read before it is released.
    if (const auto* last = first_child(*body, "sectPr")) {
        sections.push_back(read_section_properties(*last, ++number, warnings));
    } else {
        sections.push_back(
            {.section = model::new_section(++number, default_page_setup()), .references = {}});
    }
    // The body is read: its tree goes before the other stories are read.
    *root = ooxml::XmlElement();
    for (auto& [section, references] : sections) {
        // Stories take their block ids in the order a save writes them, so
        // a saved document reads back with the same ids.
        // Of several references to one slot the last that reads counts;
        // those before it are not read, so that they take no ids.
        const auto slot_of = [](const HeaderFooterRef& reference) {
            return std::pair{reference.footer, reference.slot};
        };
        // Headers sort before footers, then by slot. A stable sort keeps document order within a
        // slot, which the backward walk below relies on to start with the last reference.
        std::ranges::stable_sort(references, {}, slot_of);
        for (auto group = references.begin(); group != references.end();) {
            const auto group_end = std::find_if(group, references.end(), [&](const auto& other) {
                return slot_of(other) != slot_of(*group);
            });
            // If a slot has references A then B, B is tried first, and A is read only if B leads
            // to no part. When none can be read, the slot stays as it was. A malformed part does
            // not fall back to A but fails the read.
            for (auto at = group_end; at != group;) {
                const auto read = read_header_footer(shared, main_part->name, section, *--at);
                if (!read) return std::unexpected(std::move(read.error()));
                if (*read) break;
            }
            group = group_end;
        }
    }
    // The document's page is that of its last section. It is taken before the loop below moves the
    // sections out.
    document.page = sections.back().section.page;
    document.sections.clear();
    for (auto& read : sections)
        document.sections.push_back(std::move(read.section));

    NotesRead notes;
    // Footnotes and endnotes are gathered into one result, so the separators and the check for
    // orphan references see both kinds.
    for (const auto& [key, kind] : {std::pair{"footnotes", model::NoteKind::foot},
                                    std::pair{"endnotes", model::NoteKind::end}}) {
        const auto* part = reading.part(key);
        if (part == nullptr) continue;
        auto notes_root = parse_part(*part);
        if (!notes_root) return std::unexpected(std::move(notes_root.error()));
        shared.consumed_parts.insert(part->name);
        ReadContext context(shared, part->name);
        read_notes_part(context, *notes_root, kind, notes);
    }
    apply_note_separators(document, notes);

    if (const auto* part = reading.part("comments")) {
        auto comments_root = parse_part(*part);
        if (!comments_root) return std::unexpected(std::move(comments_root.error()));
        shared.consumed_parts.insert(part->name);
        std::optional<ooxml::XmlElement> extended;
        // Looked at only when there is a comments part. Without one it is not consumed here.
        if (const auto* extended_part = reading.part("commentsExtended")) {
            shared.consumed_parts.insert(extended_part->name);
            auto extended_root = parse_part(*extended_part);
            if (!extended_root) return std::unexpected(std::move(extended_root.error()));
            extended = std::move(*extended_root);
        }
        ReadContext context(shared, part->name);
        std::unordered_map<std::string, std::uint32_t> para_ids;
        // Fills the map from paragraph ids to comments that the extended data is matched through,
        // so it has to run before that data is applied. Threads are resolved after both.
        read_comments_part(context, *comments_root, para_ids);
        if (extended) apply_comments_extended(document, *extended, para_ids);
        resolve_comment_threads(document);
    }
    // References are tied to notes once every story is read, comments included.
    drop_orphan_note_references(document, std::move(notes.notes), warnings);

    // Runs once the body and its styles are in the document, since entries are made again from the
    // headings found there. The sources come from the main story's context.
    refresh_tables_of_contents(document, std::move(body_context.toc_sources), warnings);
    model::finish_document(document);

    // Needs the full set of consumed names: a part consumed after this call could already have
    // been chosen for copying.
    const auto kept = keep_unreferenced_parts(package, main_part->name, level.theme, ids_in_use,
                                              consumed, remainder);
    for (const auto& part : package.parts)
        if (!consumed.contains(part.name) && !kept.contains(part.name))
            add_import_warning(warnings, codes::package_part_dropped,
                               {{"part", part.name.str()}, {"type", part.content_type}});

    auto finished = finish_import_warnings(std::move(warnings));
    // The texts are copied into the remainder before the finished list is moved into the result.
    for (const auto& warning : finished)
        if (import_warning_loses_content(warning))
            remainder.dropped_content.push_back(warning.text);
    return DocxRead{.document = std::move(document),
                    .remainder = std::move(remainder),
                    .warnings = std::move(finished)};
}

} // namespace fennory::docx
