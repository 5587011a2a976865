/*
 * Handlers that add and remove section breaks and change page setup, section settings and header
 * or footer stories. A break is a body paragraph whose sectionEnd names the section it closes; the
 * last section has none, and its page setup is kept in document.page. Each handler finishes its
 * checks, takes a snapshot of all sections with the page setup, and only then writes, so the
 * snapshot can serve as the inverse. Adding or removing a break also changes a paragraph, whose
 * old properties then join the snapshot in one compound inverse.
 */
#include "handlers/section.hpp"

#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"

#include <string>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;

// Undoes both halves of a break in one step. Restoring only one would leave a sectionEnd naming a
// section that is not in the list, or a section that no paragraph ends.
WriteCommand with_paragraph_props(std::uint64_t block, model::ParagraphProperties props,
                                  RestoreSections snapshot) {
    Compound inverse;
    inverse.commands.push_back(RestoreParagraphProps{.items = {{block, std::move(props)}}});
    inverse.commands.push_back(std::move(snapshot));
    return inverse;
}

// Returns the slot itself, not a copy, so callers can fill, empty or move from it. An empty
// optional means the section has no story of its own there.
std::optional<model::BlockList>& story_slot(model::HeaderFooterSet& set, HeaderFooterSlot slot) {
    switch (slot) {
    case HeaderFooterSlot::first:
        return set.first;
    case HeaderFooterSlot::even:
        return set.even;
    case HeaderFooterSlot::default_:
        break;
    }
    return set.default_;
}

bool has_line_break_cr(const std::optional<std::string>& text) {
    return text && text->find('\r') != std::string::npos;
}

} // namespace

RestoreSections snapshot_sections(const model::Document& document) {
    return RestoreSections{.sections = document.sections, .page = document.page};
}

// Writes into the page as it goes, also when it ends in an error, so callers pass a copy and store
// it only on success.
std::expected<void, EngineError> apply_page_patch(model::PageSetup& page,
                                                  const PageSetupPatch& patch) {
    if (patch.orientation) {
        // Width and height are swapped only when the orientation really changes; repeating the
        // present one keeps the size. Explicit sizes come afterwards and win: a 200 by 300 page
        // turned with width 500 becomes 500 by 200.
        if (*patch.orientation != page.orientation) std::swap(page.width, page.height);
        page.orientation = *patch.orientation;
    }
    if (patch.width) page.width = *patch.width;
    if (patch.height) page.height = *patch.height;
    if (patch.margins) {
        const MarginsPatch& m = *patch.margins;
        // Pairs each optional margin of the patch with the one it replaces. A margin left out
        // keeps its value.
        for (const auto& [given, current] : {
                 std::pair{&m.top, &page.margins.top},
                 std::pair{&m.right, &page.margins.right},
                 std::pair{&m.bottom, &page.margins.bottom},
                 std::pair{&m.left, &page.margins.left},
                 std::pair{&m.header, &page.margins.header},
                 std::pair{&m.footer, &page.margins.footer},
             })
            if (*given) *current = **given;
    }
    // Wide enough not to wrap: margins may be negative, and an overflowing
    // difference must not pass for room.
    const std::int64_t text_width =
        std::int64_t{page.width} - page.margins.left - page.margins.right;
    const std::int64_t text_height =
        std::int64_t{page.height} - page.margins.top - page.margins.bottom;
    // The page size is tested on its own because negative margins can hide a bad one: width -100
    // with left and right margins of -200 gives a text width of 300. Header and footer distances
    // play no part in the test.
    if (page.width <= 0 || page.height <= 0 || text_width <= 0 || text_height <= 0)
        return std::unexpected(invalid_command("page setup leaves no room for text"));
    return {};
}

std::expected<std::size_t, EngineError> section_index(std::span<const model::Section> sections,
                                                      std::uint32_t id) {
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].id == id) return i;
    return std::unexpected(invalid_command("unknown section " + std::to_string(id)));
}

std::vector<std::uint64_t> collect_block_ids(const model::BlockList& blocks) {
    std::vector<std::uint64_t> ids;
    for (const Block& block : blocks)
        push_block_ids(block, ids);
    return ids;
}

HandlerResult insert_section_break(DocState& state, const InsertSectionBreak& command,
                                   ChangeSet& changes) {
    const auto location = locate_block(state, command.block);
    if (!location) return refused(unknown_block(command.block));
    model::Block* block = find_block(state, command.block);
    if (!block) return refused(unknown_block(command.block));
    auto* paragraph = std::get_if<model::Paragraph>(block);
    if (!paragraph) return refused(not_a_paragraph(command.block));
    // Sections divide the body's top-level blocks, so a paragraph inside a container cannot end
    // one.
    if (location->container)
        return refused(invalid_command("a section break must be in a top-level paragraph"));
    model::Document& document = state.document;
    // A sectionEnd that names no existing section does not count as a break and is overwritten
    // below.
    if (paragraph->props.sectionEnd &&
        section_index(document.sections, *paragraph->props.sectionEnd))
        return refused(
            invalid_command("block " + std::to_string(command.block) + " already ends a section"));
    const auto at = model::section_index_of_block(document, command.block);
    if (!at || *at >= document.sections.size()) return refused(unknown_block(command.block));

    model::ParagraphProperties old_props = paragraph->props;
    RestoreSections snapshot = snapshot_sections(document);
    // The new section goes in front of the present one and takes over its settings and stories,
    // while the present one keeps its id for the text after the break. Breaking section 2 of [1,
    // 2] with 3 as the new id gives [1, 3, 2]; the paragraph that already ends section 2 needs no
    // change.
    model::Section before = document.sections[*at];
    before.id = model::next_section_id(document);
    model::Section& after = document.sections[*at];
    after.kind = command.kind;
    // The copy in front keeps the page number start. Left here too, it would restart the numbering
    // a second time at the break.
    after.pageNumberStart.reset();
    // The stories now belong to the copy in front. Keeping them here as well would put the same
    // block ids into the document twice.
    after.headers = {};
    after.footers = {};
    // Read before the section is moved into the list. The insertion can reallocate the vector, so
    // the reference to the later section must not be used after it.
    const std::uint32_t new_id = before.id;
    document.sections.insert(document.sections.begin() + static_cast<std::ptrdiff_t>(*at),
                             std::move(before));
    paragraph->props.sectionEnd = new_id;
    changes.mark_changed(command.block);
    changes.sections = true;
    return with_paragraph_props(command.block, std::move(old_props), std::move(snapshot));
}

HandlerResult remove_section_break(DocState& state, const RemoveSectionBreak& command,
                                   ChangeSet& changes) {
    model::Document& document = state.document;
    const auto at = section_index(document.sections, command.section);
    if (!at) return refused(at.error());
    // The text of a removed section falls to the one after it, so there must be one. This also
    // keeps the index valid after the erase.
    if (*at + 1 == document.sections.size())
        return refused(invalid_command("the last section has no break"));
    // Stays null when no top-level body paragraph names the section; the section is then still
    // removed, and the inverse holds the snapshot alone.
    model::Paragraph* ending = nullptr;
    for (Block& block : document.body)
        if (auto* paragraph = std::get_if<model::Paragraph>(&block);
            paragraph && paragraph->props.sectionEnd == command.section) {
            ending = paragraph;
            break;
        }
    std::optional<model::ParagraphProperties> old_props;
    if (ending) old_props = ending->props;
    RestoreSections snapshot = snapshot_sections(document);

    model::Section removed = std::move(document.sections[*at]);
    document.sections.erase(document.sections.begin() + static_cast<std::ptrdiff_t>(*at));
    // After the erase the same index holds the following section: removing 3 from [1, 3, 2] leaves
    // section 2 at index 1.
    model::Section& heir = document.sections[*at];
    for (const auto& [from, to] :
         {std::pair{&removed.headers, &heir.headers}, std::pair{&removed.footers, &heir.footers}})
        for (const auto slot :
             {HeaderFooterSlot::default_, HeaderFooterSlot::first, HeaderFooterSlot::even}) {
            auto& mine = story_slot(*to, slot);
            auto& theirs = story_slot(*from, slot);
            // The following section keeps its own stories and takes the removed one's only where
            // it has none, so adding a break and then removing it brings the headers and footers
            // back. Its kind and page numbering stay its own.
            if (!mine && theirs) mine = std::move(theirs);
        }
    changes.sections = true;
    if (!ending) {
        Compound inverse;
        inverse.commands.push_back(std::move(snapshot));
        return inverse;
    }
    // The paragraph and its text remain and only the mark goes. The pointer is still good, since
    // the steps above changed the section list and not the body.
    ending->props.sectionEnd.reset();
    changes.mark_changed(ending->id);
    return with_paragraph_props(ending->id, std::move(*old_props), std::move(snapshot));
}

HandlerResult set_page(DocState& state, const SetPage& command, ChangeSet& changes) {
    const PageSetupPatch& patch = command.patch;
    if (has_line_break_cr(patch.headerText) || has_line_break_cr(patch.footerText))
        return refused(invalid_command("header/footer text must not contain \\r"));
    model::Document& document = state.document;
    // The patch is tried on a copy, so a page without room for text is refused with the document
    // unchanged.
    model::PageSetup page = document.page;
    if (auto applied = apply_page_patch(page, patch); !applied) return refused(applied.error());
    // Taken before the header and footer texts are set and the sections normalized, so it covers
    // what those calls change in the sections.
    RestoreSections snapshot = snapshot_sections(document);
    document.page = std::move(page);
    if (patch.headerText)
        model::set_header_footer_text(document, model::HeaderFooterKind::header, *patch.headerText);
    if (patch.footerText)
        model::set_header_footer_text(document, model::HeaderFooterKind::footer, *patch.footerText);
    model::normalize_sections(document);
    changes.page = true;
    changes.sections = true;
    return snapshot;
}

HandlerResult set_section(DocState& state, const SetSection& command, ChangeSet& changes) {
    model::Document& document = state.document;
    const auto at = section_index(document.sections, command.section);
    if (!at) return refused(at.error());
    const SectionPatch& patch = *command.patch;
    const bool last = *at + 1 == document.sections.size();
    // The last section's page setup is read from document.page and written back there below; other
    // sections hold their own.
    model::PageSetup page = last ? document.page : document.sections[*at].page;
    if (patch.page)
        if (auto applied = apply_page_patch(page, *patch.page); !applied)
            return refused(applied.error());
    if (patch.columns) {
        if (patch.columns->count < 1 || patch.columns->count > 45)
            return refused(invalid_command("columns must be 1..=45"));
        // Three unequal columns need exactly three widths. For equal columns the number of widths
        // is not checked.
        if (!patch.columns->equal && patch.columns->widths.size() != patch.columns->count)
            return refused(invalid_command("unequal columns need one width per column"));
    }
    // Nothing below can be refused, so the fields are written straight into the section.
    RestoreSections snapshot = snapshot_sections(document);

    model::Section& section = document.sections[*at];
    if (patch.kind) section.kind = *patch.kind;
    if (patch.columns) section.columns = *patch.columns;
    if (patch.titlePage) section.titlePage = *patch.titlePage;
    // Zero removes the restart, and an absent value leaves the present one. Zero can therefore not
    // be stored as a start number.
    if (patch.pageNumberStart) {
        if (*patch.pageNumberStart == 0)
            section.pageNumberStart.reset();
        else
            section.pageNumberStart = *patch.pageNumberStart;
    }
    if (patch.pageNumberFormat) section.pageNumberFormat = *patch.pageNumberFormat;
    for (const auto& [given, current] :
         {std::pair{&patch.footnoteNumbering, &section.footnoteNumbering},
          std::pair{&patch.endnoteNumbering, &section.endnoteNumbering}})
        if (*given) {
            if (model::note_numbering_is_empty(**given))
                current->reset();
            else
                *current = **given;
        }
    if (last) {
        document.page = std::move(page);
        changes.page = true;
    } else {
        section.page = std::move(page);
    }
    model::normalize_sections(document);
    changes.sections = true;
    return snapshot;
}

HandlerResult set_header_footer(DocState& state, const SetHeaderFooter& command,
                                ChangeSet& changes) {
    model::Document& document = state.document;
    const auto at = section_index(document.sections, command.section);
    if (!at) return refused(at.error());
    RestoreSections snapshot = snapshot_sections(document);
    // Finds the slot anew on each call, so no reference into the sections is held while the blocks
    // are built.
    const auto story_of = [&]() -> std::optional<model::BlockList>& {
        model::Section& section = document.sections[*at];
        return story_slot(command.footer ? section.footers : section.headers, command.slot);
    };
    // Stays empty when the command brings no blocks, and the assignment at the end then removes
    // the story from the slot.
    std::optional<model::BlockList> story;
    if (command.blocks) {
        // The story in the slot is about to go, so its ids are released for the new blocks.
        // Replacing blocks 8 and 9 with a payload that names 8 again is then no clash.
        const std::vector<std::uint64_t> released =
            story_of() ? collect_block_ids(*story_of()) : std::vector<std::uint64_t>{};
        IdAllocator ids = new_id_allocator(state, changes, released);
        auto built = build_blocks(ids, document, changes, *command.blocks);
        if (!built) return refused(std::move(built.error()));
        // A story ends with a paragraph: a lone table gets an empty one after it, and an empty
        // block list gives a story of one empty paragraph rather than a cleared slot.
        if (built->empty() || !std::holds_alternative<model::Paragraph>(built->back())) {
            auto id = take_fresh_id(document);
            if (!id) return refused(std::move(id.error()));
            built->push_back(
                model::Paragraph{.id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt});
        }
        story = std::move(*built);
    }
    story_of() = std::move(story);
    changes.sections = true;
    return snapshot;
}

} // namespace fennory::write
