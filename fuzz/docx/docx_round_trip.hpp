#pragma once

// The save round trip both the reader's and the request fuzzer check: a
// document the reader gave saves into a package that reads back to the same
// document, save for what the writer adds on purpose (a comment author
// without a stored identity is saved with the plain one and read back as a
// person of the document; a person missing one id or both is saved with the
// plain one in its place). An edited document is not yet in the reader's
// form (the reader numbers blocks afresh, for one): it must save and read
// back as itself but for the ids and what the reader and writer put in
// their own form, and what it reads back must then round trip.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fennory/docx/reader.hpp>
#include <fennory/docx/writer.hpp>
#include <fennory/model.hpp>
#include <fennory/model/testing/document_difference.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennory::fuzz {

[[noreturn]] inline void docx_finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// The document saved and read back; a save or a read that fails is a finding.
inline docx::DocxRead saved_and_read(const model::Document& document,
                                     const docx::DocxRemainder& remainder) {
    const auto bytes = docx::write_docx(document, remainder);
    if (!bytes) docx_finding("a document did not save", bytes.error().text());
    auto again = docx::read_docx(*bytes);
    if (!again) docx_finding("the saved package did not read back", again.error().text());
    return std::move(*again);
}

// Numbers afresh what the reader numbers as it reads: every block, row, cell
// and drawing in walk order (each table before its rows and cells, each
// paragraph before its drawings), with table-of-contents entries pointing at
// the new numbers; the media in the order they are first shown; the sections
// in their order. Two documents that differ only in how these ids were
// handed out then compare equal.
inline void number_afresh(model::Document& document) {
    std::uint64_t next = 1;
    std::unordered_map<std::uint64_t, std::uint64_t> renamed;
    const auto rename = [&](std::uint64_t& id) {
        renamed.try_emplace(id, next);
        id = next++;
    };
    std::vector<core::MediaId> shown;
    const auto rename_media = [&](std::uint32_t& id) {
        auto found = std::ranges::find(shown, id);
        if (found == shown.end()) found = shown.insert(shown.end(), id);
        id = static_cast<std::uint32_t>(found - shown.begin() + 1);
    };
    std::vector<model::BlockList*> lists;
    for (model::BlockList& story : model::stories_mut(document))
        lists.push_back(&story);
    for (std::size_t at = 0; at < lists.size(); ++at) {
        model::walk_blocks(*lists[at], model::TextBoxes::enter, [&](model::Block& block) {
            if (auto* paragraph = std::get_if<model::Paragraph>(&block)) {
                rename(paragraph->id);
                for (auto& item : paragraph->inlines) {
                    if (auto* image = std::get_if<model::Box<model::InlineImage>>(&item))
                        rename_media((*image)->media);
                    if (auto* drawing = std::get_if<model::Box<model::Drawing>>(&item))
                        model::visit_drawing_tree(**drawing, [&](model::Drawing& member) {
                            rename(member.id);
                            if (member.picture) rename_media(member.picture->media);
                            // The walk enters the text of the paragraph's own drawing only.
                            if (&member != &**drawing && member.text)
                                lists.push_back(&member.text->blocks);
                        });
                }
            } else if (auto* table = std::get_if<model::Table>(&block)) {
                rename(table->id);
                for (model::TableRow& row : table->rows) {
                    rename(row.id);
                    for (model::TableCell& cell : row.cells)
                        rename(cell.id);
                }
            } else {
                rename(std::get<model::Toc>(block).id);
            }
            return true;
        });
    }
    model::walk_document_blocks(document, model::TextBoxes::enter, [&](model::Block& block) {
        if (auto* toc = std::get_if<model::Toc>(&block))
            for (model::TocEntry& entry : toc->entries) {
                const auto found = renamed.find(entry.target);
                entry.target = found == renamed.end() ? 0 : found->second;
            }
        return true;
    });
    document.nextBlockId = 0;
    // A save writes the media shown, and no other.
    std::vector<core::MediaEntry> media;
    for (std::size_t at = 0; at < shown.size(); ++at)
        if (const core::MediaContent* content = core::media_get(document.media, shown[at]))
            media.push_back(
                {static_cast<core::MediaId>(at + 1), content->contentType, content->data});
    document.media = core::media_store_from_entries(std::move(media));
    // Only a top-level body paragraph that names a section but the final one
    // ends it; a save writes no other mark, so none reads back.
    std::unordered_map<std::uint32_t, std::uint32_t> sections;
    for (std::uint32_t at = 0; at < document.sections.size(); ++at) {
        if (at + 1 < document.sections.size())
            sections.try_emplace(document.sections[at].id, at + 1);
        document.sections[at].id = at + 1;
    }
    std::vector<std::optional<std::uint32_t>> ends;
    for (const model::Block& block : document.body) {
        const auto* paragraph = std::get_if<model::Paragraph>(&block);
        const auto found = paragraph && paragraph->props.sectionEnd
                               ? sections.find(*paragraph->props.sectionEnd)
                               : sections.end();
        ends.push_back(found == sections.end() ? std::nullopt : std::optional(found->second));
    }
    model::walk_document_blocks(document, model::TextBoxes::enter, [](model::Block& block) {
        if (auto* paragraph = std::get_if<model::Paragraph>(&block))
            paragraph->props.sectionEnd.reset();
        return true;
    });
    for (std::size_t at = 0; at < ends.size(); ++at)
        if (auto* paragraph = std::get_if<model::Paragraph>(&document.body[at]))
            paragraph->props.sectionEnd = ends[at];
}

// The document as a save of it must read back: a comment author without a
// stored identity gains the plain one, a person missing an id gets the
// plain one.
inline model::Document as_saved(const model::Document& document) {
    model::Document expected = document;
    for (model::Person& person : expected.people) {
        if (!person.providerId) person.providerId = "None";
        if (!person.userId) person.userId = person.author;
    }
    for (model::Person& person : model::people_for_comments(document))
        if (std::ranges::find(expected.people, person.author, &model::Person::author) ==
            expected.people.end())
            expected.people.push_back(std::move(person));
    return expected;
}

// For a document the reader gave.
inline void check_docx_round_trip(const model::Document& document,
                                  const docx::DocxRemainder& remainder) {
    const docx::DocxRead again = saved_and_read(document, remainder);
    const model::Document expected = as_saved(document);
    if (!(again.document == expected))
        docx_finding("the saved document read back differently",
                     model::fixtures::first_json_difference(expected, again.document));
}

// The reader computes a table of contents' entries from the headings it
// read, each taking its page from the first unused entry of the file with
// the same text: a table an edit left stale reads back up to date.
inline void refresh_tables_of_contents(model::Document& document) {
    std::vector<std::uint64_t> tocs;
    model::walk_document_blocks(document, model::TextBoxes::enter, [&](const model::Block& block) {
        if (std::holds_alternative<model::Toc>(block)) tocs.push_back(model::block_id(block));
        return true;
    });
    for (const std::uint64_t id : tocs) {
        auto& toc = std::get<model::Toc>(*model::find_block_mut(document, id));
        std::vector<model::TocEntry> entries = model::collect_toc_entries(document, toc);
        std::vector<bool> used(toc.entries.size(), false);
        for (model::TocEntry& entry : entries) {
            for (std::size_t i = 0; i < toc.entries.size(); ++i)
                if (!used[i] && toc.entries[i].text == entry.text) {
                    used[i] = true;
                    entry.page = toc.entries[i].page;
                    break;
                }
        }
        toc.entries = std::move(entries);
    }
}

// For an edited document and what its save read back as: the same document
// but for the ids the reader hands out afresh.
inline void check_saved_as_edited(const model::Document& edited, const model::Document& read) {
    model::Document expected = as_saved(edited);
    model::Document actual = read;
    refresh_tables_of_contents(expected);
    // Footnotes and endnotes are saved in parts of their own, footnotes first.
    std::ranges::stable_partition(
        expected.notes, [](const model::Note& note) { return note.kind == model::NoteKind::foot; });
    // A save writes a character style's run formatting only, and only the
    // list of a numbering style.
    for (model::Style& style : expected.styles.styles) {
        if (style.kind == model::StyleKind::character) style.paragraph = {};
        if (style.kind == model::StyleKind::numbering) {
            style.run = {};
            style.paragraph = {.numbering = style.paragraph.numbering};
        }
    }
    for (model::Document* document : {&expected, &actual}) {
        number_afresh(*document);
        // A list the editor made stands on its own; the save gives it an
        // abstract definition of the same levels. The levels are what counts.
        document->numbering.abstracts.clear();
        for (model::NumberingDef& def : document->numbering.defs) {
            def.abstractId.reset();
            def.overrides.clear();
        }
    }
    if (!(actual == expected))
        docx_finding("the edited document read back differently from its save",
                     model::fixtures::first_json_difference(expected, actual));
}

} // namespace fennory::fuzz
