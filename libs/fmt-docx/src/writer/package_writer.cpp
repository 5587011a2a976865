// The order of a whole save: which parts exist, their names, content types
// and relationships, and the ids several parts share.

#include "codecs/numbering.hpp"
#include "codecs/sections.hpp"
#include "codecs/styles.hpp"
#include "codecs/theme.hpp"
#include "codecs/values.hpp"
#include "writer/settings_writer.hpp"
#include "writer/story_parts.hpp"

#include <algorithm>
#include <cstdio>
#include <fennory/docx/writer.hpp>
#include <future>
#include <memory>
#include <set>

namespace fennory::docx {
namespace {

constexpr std::string_view wml_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";

std::string office_relationship(std::string_view last) {
    return std::string(rel::office) + std::string(last);
}

// For example, "styles" gives the prefix above followed by "styles+xml".
std::string wml_content_type(std::string_view kind) {
    return std::string(wml_type) + std::string(kind) + "+xml";
}

bool same_page(const model::PageSetup& a, const model::PageSetup& b) {
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation &&
           a.margins == b.margins;
}

// The body's section breaks name the sections in order and the last
// section shares the document's page; otherwise the writer would drop a
// break or write a page the document does not have.
bool sections_agree(const model::Document& document) {
    // Without sections there is nothing to compare, so the answer is no and write_docx normalises
    // a copy.
    const auto& sections = document.sections;
    if (sections.empty() || !same_page(sections.back().page, document.page)) return false;
    // Counts the breaks matched so far, and is also the index of the section the next break must
    // name. With sections 7, 8 and 9, breaks 7 and 8 leave it at 2, which agrees; break 7 alone
    // leaves it at 1, which does not; a first break naming 8 fails at once.
    std::size_t next = 0;
    for (const model::Block& block : document.body) {
        const auto* paragraph = std::get_if<model::Paragraph>(&block);
        if (paragraph == nullptr || !paragraph->props.sectionEnd) continue;
        if (next >= sections.size() || *paragraph->props.sectionEnd != sections[next].id)
            return false;
        ++next;
    }
    // Every section but the last ends at a break; the last may or may not.
    return next + 1 == sections.size() || next == sections.size();
}

// The result goes into the settings facts as even_and_odd_headers. A story that is present but has
// no blocks counts too, since it also gets a part.
bool has_even_story(const model::Document& document) {
    return std::ranges::any_of(document.sections, [](const model::Section& section) {
        return section.headers.even.has_value() || section.footers.even.has_value();
    });
}

// Model note ids that collide with a separator id get fresh ones above every
// id in use.
std::unordered_map<std::uint32_t, std::int64_t> assign_note_ids(const model::Document& document,
                                                                const ReservedNoteIds& reserved) {
    // The maximum over the reserved ids and all notes must be known before the first fresh id is
    // given out, hence two passes. With -1 and 0 reserved and notes 0, 1 and 5, it starts at 5, so
    // note 0 becomes 6 while 1 and 5 keep their ids.
    std::int64_t largest = *std::ranges::max_element(reserved);
    for (const model::Note& note : document.notes)
        largest = std::max<std::int64_t>(largest, note.id);
    std::unordered_map<std::uint32_t, std::int64_t> map;
    for (const model::Note& note : document.notes) {
        // Widening to 64 bits signed keeps the note id 4294967295 from being equal to a separator
        // id of -1. Footnotes and endnotes share this map, so the separator ids of either kind are
        // barred for both.
        if (std::ranges::find(reserved, static_cast<std::int64_t>(note.id)) != reserved.end()) {
            map[note.id] = ++largest;
        } else {
            map[note.id] = note.id;
        }
    }
    return map;
}

// Gives each paragraph that a table of contents points to one bookmark, keyed by the paragraph's
// id. The map is built before any part is written, so entries and headings can agree on the names.
std::unordered_map<std::uint64_t, TocBookmark>
assign_toc_bookmarks(const model::Document& document) {
    std::unordered_map<std::uint64_t, TocBookmark> map;
    const bool any_toc = std::ranges::any_of(document.body, [](const model::Block& block) {
        return std::holds_alternative<model::Toc>(block);
    });
    if (!any_toc) return map;
    // New ids continue from the document's own bookmarks so that the two sets do not mix; with no
    // bookmarks they start at 0.
    const std::uint32_t base =
        model::collect_bookmarks(document).empty() ? 0 : model::next_bookmark_id(document);
    for (const model::Block& block : document.body) {
        const auto* toc = std::get_if<model::Toc>(&block);
        if (toc == nullptr) continue;
        for (const model::TocEntry& entry : toc->entries) {
            // A paragraph targeted by several entries or tables keeps its first bookmark, and a
            // target that no longer exists gets none.
            if (map.contains(entry.target) ||
                model::find_paragraph(document, entry.target) == nullptr)
                continue;
            // Read before the insertion, so ids and names run without gaps. With a base of 10, the
            // third target has n = 2 and gets id 12 and the name _Toc000000003.
            const std::size_t n = map.size();
            char name[24];
            std::snprintf(name, sizeof name, "_Toc%09zu", n + 1);
            map.emplace(entry.target,
                        TocBookmark{.id = static_cast<std::uint32_t>(base + n), .name = name});
        }
    }
    return map;
}

// A finished part waiting for the package, which is only created once the body is written. The
// file name is relative to /word/.
struct PendingPart {
    std::string file_name;
    std::string content_type;
    std::vector<std::uint8_t> bytes;
    ooxml::Relationships relationships;
};

std::int32_t text_width(const model::PageSetup& page) {
    // Subtracting in 64 bits cannot overflow, and the clamp brings the result back into range. A
    // page of 11906 with margins of 1440 on both sides gives 9026. Margins wider than the page
    // give a negative width, which is passed on as it is.
    const std::int64_t width =
        std::int64_t{page.width} - std::int64_t{page.margins.left} - page.margins.right;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
}

// Turns the name into a part name first; a name that is refused comes back as a package error and
// leaves the package untouched.
[[nodiscard]] std::expected<void, DocxError> put(ooxml::Package& package, std::string name,
                                                 std::string_view content_type,
                                                 std::vector<std::uint8_t> bytes) {
    auto part_name = ooxml::part_name_from_string(std::move(name));
    if (!part_name)
        return std::unexpected(DocxError{DocxError::Package{.error = part_name.error()}});
    ooxml::put_part_str(package, std::move(*part_name), content_type, std::move(bytes));
    return {};
}

using KeptNames = std::unordered_map<std::string, std::string>;

std::string kept_target(const KeptRelationship& relationship, const KeptNames& names) {
    // An external target is an address outside the package, so it is never matched against renamed
    // parts, even if the text is the same.
    if (relationship.external) return relationship.target;
    const auto renamed = names.find(relationship.target);
    return renamed != names.end() ? renamed->second : relationship.target;
}

// Keeps the ids as they were, because the XML of a kept part is written back unchanged and refers
// to its relationships by id. Only the targets follow renamed parts.
ooxml::Relationships kept_relationships(const std::vector<KeptRelationship>& list,
                                        const KeptNames& names) {
    ooxml::Relationships relationships;
    for (const KeptRelationship& relationship : list)
        relationships.push_back({.id = relationship.id,
                                 .type = relationship.type,
                                 .target = kept_target(relationship, names),
                                 .external = relationship.external});
    return relationships;
}

// A kept part whose name the save already gives a part of its own moves
// aside ("image1.png" to "image1-2.png"); the names it ends up with.
KeptNames place_kept_parts(const ooxml::Package& package, const DocxRemainder& remainder) {
    // Holds the names already in the package and those of all kept parts, so that a new name
    // clashes with neither. If image1.png has to move and a kept image1-2.png exists, it becomes
    // image1-3.png.
    std::set<ooxml::PartName> taken;
    for (const ooxml::Part& part : package.parts)
        taken.insert(part.name);
    for (const KeptPart& part : remainder.kept_parts)
        if (auto name = ooxml::part_name_from_str(part.name)) taken.insert(std::move(*name));
    KeptNames names;
    for (const KeptPart& part : remainder.kept_parts) {
        const auto existing = ooxml::part_name_from_str(part.name);
        // A name that is free in the package stays, and the part gets no entry in the result.
        if (!existing || ooxml::find_part(package, *existing) == nullptr) continue;
        const std::size_t slash = part.name.rfind('/');
        const std::size_t dot = part.name.rfind('.');
        // A dot counts as the start of an extension only after the last slash. For
        // "/word/a.b/data" the number goes at the end, giving "/word/a.b/data-2".
        const std::size_t cut = dot != std::string::npos && dot > slash ? dot : part.name.size();
        for (unsigned n = 2;; ++n) {
            auto name = ooxml::part_name_from_string(part.name.substr(0, cut) + "-" +
                                                     std::to_string(n) + part.name.substr(cut));
            // The insertion both tests and claims the name, so two kept parts can never be moved
            // to the same one.
            if (name && taken.insert(*name).second) {
                names.emplace(part.name, name->str());
                break;
            }
        }
    }
    return names;
}

// Has to run after the parts whose names take precedence are in the package, since clashes are
// found by looking there, and before the main relationships are attached, since it adds to them.
// The renames go back through names for the package's own relationships.
[[nodiscard]] std::expected<void, DocxError> put_kept_parts(ooxml::Package& package,
                                                            const DocxRemainder& remainder,
                                                            KeptNames& names,
                                                            ooxml::Relationships& main) {
    names = place_kept_parts(package, remainder);
    for (const KeptPart& part : remainder.kept_parts) {
        const auto renamed = names.find(part.name);
        const std::string& name = renamed != names.end() ? renamed->second : part.name;
        if (auto done = put(package, name, part.content_type, part.bytes); !done) return done;
        if (!part.relationships.empty())
            ooxml::set_part_relationships(package, *ooxml::part_name_from_str(name),
                                          kept_relationships(part.relationships, names));
    }
    // These ids are only meaningful to the original theme XML. When the theme is written anew they
    // are left out.
    if (remainder.theme_xml && !remainder.theme_relationships.empty())
        ooxml::set_part_relationships(package, *ooxml::part_name_from_str("/word/theme/theme1.xml"),
                                      kept_relationships(remainder.theme_relationships, names));
    // Unlike the relationships of kept parts, these join a list that already has entries, so the
    // old ids are not passed on.
    for (const KeptRelationship& relationship : remainder.kept_main_relationships)
        ooxml::add_relationship(main, relationship.type, kept_target(relationship, names),
                                relationship.external);
    return {};
}

// Expects sections that match the breaks in the body, which write_docx sees to. The stories come
// first, because writing them yields relationships and media; then the body, which needs the ids
// of headers and footers; and only then is the package put together.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, DocxError>
write_normalised(const model::Document& document, const DocxRemainder& remainder) {
    // The counts of app.xml walk all the text: in a long document they are
    // taken on a thread of their own while the other parts are written (or
    // here, when no thread can be had); a short one's take less than
    // starting a thread does.
    constexpr std::size_t blocks_worth_a_thread = 1000;
    // The task reads the document by reference. If the save fails early, destroying the future
    // waits for a running thread, so the document outlives the reading; a deferred task that was
    // never asked for simply does not run.
    auto app_properties = std::async(document.body.size() > blocks_worth_a_thread
                                         ? std::launch::async | std::launch::deferred
                                         : std::launch::deferred,
                                     [&document] { return write_app_properties(document); });
    const core::Theme theme = remainder.theme ? *remainder.theme : core::default_theme();
    ooxml::Relationships main_relationships;
    ooxml::add_relationship(main_relationships, office_relationship("styles"), "styles.xml", false);
    ooxml::add_relationship(main_relationships, office_relationship("settings"), "settings.xml",
                            false);
    ooxml::add_relationship(main_relationships, office_relationship("theme"), "theme/theme1.xml",
                            false);
    auto numbering = write_numbering_part(document.numbering, theme);
    // The relationship is added only when there is a numbering part, and the same test further
    // down puts the part itself, so neither appears without the other.
    if (numbering)
        ooxml::add_relationship(main_relationships, office_relationship("numbering"),
                                "numbering.xml", false);

    // Separator ids carried over in the remainder are used again; otherwise -1 and 0 serve for
    // each kind. The notes parts, the settings and the note id map all take them from the one
    // reserved list, so they agree.
    const auto footnote_ids = remainder.footnote_separator_ids.value_or(std::pair{-1, 0});
    const auto endnote_ids = remainder.endnote_separator_ids.value_or(std::pair{-1, 0});
    const ReservedNoteIds reserved{footnote_ids.first, footnote_ids.second, endnote_ids.first,
                                   endnote_ids.second};

    // Must be filled before the first part writer is made, because stories look up note ids while
    // they are written. It also gathers the media parts, so those can be read only once the last
    // story is done.
    SharedWriteState shared;
    shared.toc_bookmarks = assign_toc_bookmarks(document);
    shared.note_ids = assign_note_ids(document, reserved);
    // Gives each comment a paragraph id by its position: the first gets 10000000 and the eleventh
    // 1000000A, as eight hex digits. The comments part and commentsExtended need the same values
    // to be tied together.
    for (std::size_t i = 0; i < document.comments.size(); ++i)
        shared.comment_para_ids[document.comments[i].id] =
            upper_hex(static_cast<std::uint32_t>(0x10000000U + i), 8);
    const std::int32_t width = text_width(document.page);

    std::vector<PendingPart> pending;
    const auto add_pending = [&](std::string file, std::string_view type_last,
                                 std::string relationship_type, FinishedPart part) {
        // The relationship must be added before the name is moved into the pending part. Its
        // target is the bare file name, because it is resolved from /word/, where document.xml
        // lies as well.
        ooxml::add_relationship(main_relationships, relationship_type, file, false);
        pending.push_back({.file_name = std::move(file),
                           .content_type = wml_content_type(type_last),
                           .bytes = std::move(part.xml),
                           .relationships = std::move(part.relationships)});
    };

    // A notes part is written for the notes of its kind, or for a separator
    // of text, which the next note added would otherwise lose.
    const auto is_text = [](const model::NoteSeparator& separator) {
        return std::holds_alternative<model::TextSeparator>(separator);
    };
    const model::NoteSeparators& separators = document.separators;
    // Index 0 is for footnotes and 1 for endnotes. The settings are later told the same two
    // values, so they list separators only for parts that were written.
    bool has_kind[2] = {is_text(separators.footnote) || is_text(separators.footnoteContinuation),
                        is_text(separators.endnote) || is_text(separators.endnoteContinuation)};
    for (const model::Note& note : document.notes)
        has_kind[note.kind == model::NoteKind::foot ? 0 : 1] = true;
    for (const model::NoteKind kind : {model::NoteKind::foot, model::NoteKind::end}) {
        const bool foot = kind == model::NoteKind::foot;
        if (!has_kind[foot ? 0 : 1]) continue;
        PartWriter writer = new_part_writer(document, theme, shared, width);
        if (auto written = write_notes_part(writer, kind, reserved); !written)
            return std::unexpected(std::move(written.error()));
        const std::string_view name = foot ? "footnotes" : "endnotes";
        add_pending(std::string(name) + ".xml", name, office_relationship(name),
                    finish_part_writer(std::move(writer)));
    }

    // The four comment parts are written together or not at all. The last three have no
    // relationships of their own, hence the empty braces.
    if (!document.comments.empty()) {
        PartWriter writer = new_part_writer(document, theme, shared, width);
        if (auto written = write_comments_part(writer); !written)
            return std::unexpected(std::move(written.error()));
        add_pending("comments.xml", "comments", office_relationship("comments"),
                    finish_part_writer(std::move(writer)));
        add_pending("commentsExtended.xml", "commentsExtended",
                    "http://schemas.microsoft.com/office/2011/relationships/commentsExtended",
                    {write_comments_extended_part(document, shared), {}});
        add_pending("commentsIds.xml", "commentsIds",
                    "http://schemas.microsoft.com/office/2016/09/relationships/commentsIds",
                    {write_comments_ids_part(document), {}});
        add_pending("commentsExtensible.xml", "commentsExtensible",
                    "http://schemas.microsoft.com/office/2018/08/relationships/commentsExtensible",
                    {write_comments_extensible_part(document), {}});
    }
    // Also without comments, so that stored identities are kept.
    if (!document.comments.empty() || !document.people.empty())
        add_pending("people.xml", "people",
                    "http://schemas.microsoft.com/office/2011/relationships/people",
                    {write_people_part(document), {}});

    // One list per section, at the same index as the section, so that the body can write each
    // section's references with its properties.
    std::vector<std::vector<HeaderFooterRef>> references(document.sections.size());
    // The numbers run on across sections, separately for headers and footers. A default and a
    // first header in one section and a default header in the next become header1.xml, header2.xml
    // and header3.xml, while the first footer is still footer1.xml.
    unsigned counters[2] = {0, 0};
    for (std::size_t s = 0; s < document.sections.size(); ++s) {
        const model::Section& section = document.sections[s];
        for (const bool footer : {false, true}) {
            const model::HeaderFooterSet& set = footer ? section.footers : section.headers;
            const std::pair<HeaderFooterSlot, const std::optional<model::BlockList>*> slots[] = {
                {HeaderFooterSlot::default_, &set.default_},
                {HeaderFooterSlot::first, &set.first},
                {HeaderFooterSlot::even, &set.even}};
            for (const auto& [slot, story] : slots) {
                // An absent story gets no part and no reference. One that is present but empty
                // gets both, so the difference survives the save.
                if (!story->has_value()) continue;
                PartWriter writer = new_part_writer(document, theme, shared, width);
                if (auto written = write_header_footer_part(writer, footer, **story); !written)
                    return std::unexpected(std::move(written.error()));
                const std::string_view kind = footer ? "footer" : "header";
                const std::string file =
                    std::string(kind) + std::to_string(++counters[footer ? 1 : 0]) + ".xml";
                // Added here rather than through add_pending because the section's reference needs
                // the id, which add_pending does not give back.
                const auto& relationship = ooxml::add_relationship_owned(
                    main_relationships, office_relationship(kind), file, false);
                references[s].push_back(
                    {.footer = footer, .slot = slot, .relationshipId = relationship.id});
                FinishedPart part = finish_part_writer(std::move(writer));
                pending.push_back({.file_name = file,
                                   .content_type = wml_content_type(kind),
                                   .bytes = std::move(part.xml),
                                   .relationships = std::move(part.relationships)});
            }
        }
    }

    PartWriter main = new_part_writer(document, theme, shared, width);
    // The body's own links and images go on the same list as the parts registered so far. From
    // here on main_relationships is moved from, so add_pending must not be called again; later
    // additions go to body.relationships.
    main.relationships = std::move(main_relationships);
    // The body is by far the largest part: it is deflated while it is
    // written rather than after.
    ooxml::PartDeflater body_deflater;
    if (auto written = write_document_body(main, references, body_deflater); !written)
        return std::unexpected(std::move(written.error()));
    FinishedPart body = finish_part_writer(std::move(main));

    ooxml::Package package;
    // Puts the part under its name and type; its content is filled in at the very end, from the
    // deflater.
    if (auto done = put(package, "/word/document.xml",
                        wml_content_type(remainder.is_template ? "template.main" : "document.main"),
                        std::move(body.xml));
        !done)
        return std::unexpected(std::move(done.error()));
    std::vector<std::pair<std::string, std::pair<std::string, std::vector<std::uint8_t>>>> fixed;
    fixed.push_back({"/word/styles.xml",
                     {wml_content_type("styles"), write_styles_part(document.styles, theme)}});
    const SettingsFacts facts{.even_and_odd_headers = has_even_story(document),
                              .has_footnotes = has_kind[0],
                              .has_endnotes = has_kind[1],
                              .reserved = reserved};
    std::optional<std::vector<std::uint8_t>> settings;
    // Patching the original settings keeps what the model does not know. When there are none, or
    // the patch yields nothing, fresh ones are written from the same facts.
    if (remainder.settings_xml)
        settings = patch_settings(*remainder.settings_xml, document.settings, facts);
    if (!settings) settings = write_fresh_settings(facts, document.settings);
    fixed.push_back({"/word/settings.xml", {wml_content_type("settings"), std::move(*settings)}});
    // The document's own theme when it had one; the built-in one otherwise.
    fixed.push_back({"/word/theme/theme1.xml",
                     {"application/vnd.openxmlformats-officedocument.theme+xml",
                      remainder.theme_xml ? *remainder.theme_xml
                      : remainder.theme   ? write_theme(*remainder.theme, true, false)
                                          : write_theme_part(true)}});
    if (numbering)
        fixed.push_back(
            {"/word/numbering.xml", {wml_content_type("numbering"), std::move(*numbering)}});
    for (auto& [name, content] : fixed)
        if (auto done = put(package, name, content.first, std::move(content.second)); !done)
            return std::unexpected(std::move(done.error()));
    for (PendingPart& part : pending) {
        const std::string name = "/word/" + part.file_name;
        if (auto done = put(package, name, part.content_type, std::move(part.bytes)); !done)
            return std::unexpected(std::move(done.error()));
        // The lookup of the name cannot fail here, because put has just accepted the same one.
        if (!part.relationships.empty())
            ooxml::set_part_relationships(package, *ooxml::part_name_from_string(name),
                                          std::move(part.relationships));
    }
    // Complete only now that all stories and the body are written. The bytes are copied, since the
    // media entry keeps its own.
    for (const MediaPart& media : shared.media_parts)
        if (auto done = put(package, "/word/" + media.file_name, media.content_type, *media.data);
            !done)
            return std::unexpected(std::move(done.error()));
    KeptNames kept_names;
    // Comes after the written parts and the media, so that a kept part with one of their names is
    // the one to move aside.
    if (auto done = put_kept_parts(package, remainder, kept_names, body.relationships); !done)
        return std::unexpected(std::move(done.error()));
    // Attached only now because the kept relationships have just been added; a list attached
    // earlier would miss them.
    ooxml::set_part_relationships(package, *ooxml::part_name_from_string("/word/document.xml"),
                                  std::move(body.relationships));
    if (auto done = put(package, "/docProps/core.xml",
                        "application/vnd.openxmlformats-package.core-properties+xml",
                        write_core_properties(document.properties));
        !done)
        return std::unexpected(std::move(done.error()));
    // Waits for the counts if they run on a thread, or takes them here if the task was deferred.
    if (auto done = put(package, "/docProps/app.xml",
                        "application/vnd.openxmlformats-officedocument.extended-properties+xml",
                        app_properties.get());
        !done)
        return std::unexpected(std::move(done.error()));

    // These targets are relative to the root of the package, so they include the folder.
    ooxml::Relationships& package_relationships = ooxml::package_relationships_mut(package);
    ooxml::add_relationship(package_relationships, office_relationship("officeDocument"),
                            "word/document.xml", false);
    ooxml::add_relationship(
        package_relationships,
        "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
        "docProps/core.xml", false);
    ooxml::add_relationship(package_relationships, office_relationship("extended-properties"),
                            "docProps/app.xml", false);
    // The names found while placing the kept parts are used again here, so a relationship to a
    // part that moved still reaches it.
    for (const KeptRelationship& relationship : remainder.kept_package_relationships)
        ooxml::add_relationship(package_relationships, relationship.type,
                                kept_target(relationship, kept_names), relationship.external);
    // Taken as late as can be, so that the deflating runs beside writing the
    // other parts too.
    const auto main_part = std::ranges::find_if(package.parts, [](const ooxml::Part& part) {
        return part.name.str() == "/word/document.xml";
    });
    // The deflater holds the body's only copy: without its bytes there is
    // no body to write.
    if (main_part != package.parts.end()) {
        // Has to happen before write_package, which takes the body from these bytes.
        main_part->deflated = body_deflater.finish();
        if (!main_part->deflated)
            return std::unexpected(DocxError{DocxError::Package{
                .error = {ooxml::PackageError::Io{"deflating word/document.xml failed"}}}});
    }
    auto bytes = ooxml::write_package(package);
    if (!bytes)
        return std::unexpected(DocxError{DocxError::Package{.error = std::move(bytes.error())}});
    return std::move(*bytes);
}

} // namespace

std::expected<std::vector<std::uint8_t>, DocxError> write_docx(const model::Document& document,
                                                               const DocxRemainder& remainder) {
    // The usual case writes straight from the caller's document. Otherwise the sections are put
    // right in a copy, since the document is const and the caller must not see it change; the copy
    // lives until the save returns.
    if (sections_agree(document)) return write_normalised(document, remainder);
    auto copy = std::make_unique<model::Document>(document);
    model::normalize_sections(*copy);
    return write_normalised(*copy, remainder);
}

} // namespace fennory::docx
