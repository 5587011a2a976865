/*
 * Brings a document into a settled form: unique block ids, merged runs, valid text box chains and
 * anchors, and a paragraph at the end of each block list. survey_document gathers in one walk what
 * needs repair, and finish_surveyed uses the findings to skip needless work. The order matters,
 * because one repair can make an earlier survey stale and ids must be unique before new paragraphs
 * draw from the counter. The functions that build documents and paragraphs from data or text are
 * here as well.
 */
#include "fennory/model/upkeep/settle.hpp"

#include "fennory/model/styles/style_catalogue.hpp"
#include "fennory/model/tables/table_split.hpp"
#include "fennory/model/upkeep/section_upkeep.hpp"
#include "records/block_ids.hpp"
#include "upkeep/survey.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace fennory::model {
namespace {

constexpr std::uint64_t top_id = std::numeric_limits<std::uint64_t>::max();

// Whether an id is used twice: sorted, repeats stand side by side, which
// is far cheaper than a set of every id.
bool has_repeated_id(std::vector<std::uint64_t>& ids) {
    // The caller's vector stays sorted, and survey_document's count of repeats depends on that.
    std::ranges::sort(ids);
    return std::ranges::adjacent_find(ids) != ids.end();
}

} // namespace

// Not a pure reading: runs are normalised on the way, so finish_surveyed can skip settle_blocks
// when no list lacks its last paragraph. `with_marks` also notes the paragraphs' anchors, which
// repair_anchors needs.
Survey survey_document(Document& document, bool with_marks) {
    Survey survey;
    std::uint64_t& unended = survey.ids.unended;
    const auto count_list = [&](const BlockList& list) {
        // `unended` counts the paragraphs settle_blocks will add, and so the ids it will take. The
        // two conditions must stay the same.
        if (list.empty() || !std::holds_alternative<Paragraph>(list.back())) ++unended;
    };
    std::vector<std::uint64_t> ids;
    const auto survey_story = [&](BlockList& story, bool anchors) {
        count_list(story);
        visit_block_ids(
            story,
            [&](std::uint64_t id) {
                survey.ids.largest = std::max(survey.ids.largest, id);
                ids.push_back(id);
            },
            [&](Block& block) {
                if (auto* paragraph = std::get_if<Paragraph>(&block)) {
                    normalize_runs(paragraph->inlines);
                    if (anchors) survey.marks.note(*paragraph);
                } else if (const auto* table = std::get_if<Table>(&block)) {
                    for (const TableRow& row : table->rows)
                        for (const TableCell& cell : row.cells)
                            count_list(cell.blocks);
                }
            },
            [&](const Drawing& drawing) {
                if (drawing.chain) survey.chained = true;
                // A text box without text counts as well, because settle_blocks gives it a text
                // and then a closing paragraph.
                if (drawing.text)
                    count_list(drawing.text->blocks);
                else if (drawing.kind == DrawingKind::textBox)
                    ++unended;
            });
        return true;
    };
    for_each_anchor_story(document,
                          [&](BlockList& story) { return survey_story(story, with_marks); });
    // Comment contents count towards ids and lists, but their anchors are not noted.
    for (Comment& comment : document.comments)
        survey_story(comment.content, false);
    // unique moves the distinct ids to the front, and the rest are repeats: 4, 4, 4, 7 has two
    // distinct ids, so 4 - 2 = 2 fresh ones are needed.
    if (has_repeated_id(ids))
        survey.ids.repeated =
            ids.size() - static_cast<std::size_t>(std::ranges::unique(ids).begin() - ids.begin());
    return survey;
}

namespace {

// Gives every repeated id after its first use a fresh one, so that commands
// aimed at one block cannot reach another. When the fresh ids settling
// takes would reach settled_id_limit, every id is renumbered from 1 instead
// and entry targets follow, so that the document keeps room for new blocks.
// A settled document needs no fresh id, so settling it again renumbers
// nothing.
void make_block_ids_unique(Document& document, const IdSurvey& survey) {
    // This check comes first so that `largest + 1` cannot overflow.
    if (survey.largest < settled_id_limit) {
        const std::uint64_t next = std::max(document.nextBlockId, survey.largest + 1);
        // Testing `next` first keeps the subtraction from wrapping. The unended lists are included
        // because settle_blocks draws its ids later from the same counter. With a limit of 100 and
        // `next` at 95, four fresh ids fit and five lead to renumbering.
        if (next < settled_id_limit && survey.repeated + survey.unended < settled_id_limit - next) {
            document.nextBlockId = next;
            if (survey.repeated == 0) return;
            std::unordered_set<std::uint64_t> seen;
            for (auto& story : stories_mut(document))
                visit_block_ids(story, [&](std::uint64_t& id) {
                    // The first holder keeps the id. Fresh ids lie above every id surveyed, so
                    // they cannot clash with one met later.
                    if (!seen.insert(id).second) id = document.nextBlockId++;
                });
            return;
        }
    }
    std::unordered_map<std::uint64_t, std::uint64_t> renamed;
    std::uint64_t fresh = 1;
    for (auto& story : stories_mut(document))
        visit_block_ids(story, [&](std::uint64_t& id) {
            // Only the first use of an old id is recorded, so ids 7, 9, 7 become 1, 2, 3 and an
            // entry aimed at 7 now aims at 1.
            renamed.try_emplace(id, fresh);
            id = fresh++;
        });
    document.nextBlockId = fresh;
    // Needs its own walk after the renumbering, since a table of contents can stand before the
    // blocks its entries name.
    for (auto& story : stories_mut(document))
        walk_blocks(story, TextBoxes::enter, [&](Block& block) {
            if (auto* toc = std::get_if<Toc>(&block))
                for (TocEntry& entry : toc->entries)
                    if (const auto found = renamed.find(entry.target); found != renamed.end())
                        entry.target = found->second;
            return true;
        });
}

bool same_run_formatting(const Run& a, const Run& b) {
    return a.props == b.props && a.style == b.style && a.link == b.link;
}

// A settling frame: a block list, the next block to look at, and the lists
// the block just looked at holds (settled before the next block).
struct Frame {
    BlockList* list = nullptr;
    std::size_t next = 0;
    // These point into the block just looked at, so the list holding that block must not grow
    // until they are done.
    std::vector<BlockList*> inner;
    std::size_t next_inner = 0;
};

} // namespace

Document document_new(StyleSheet styles, PageSetup page) {
    Document document;
    document.styles = std::move(styles);
    document.page = std::move(page);
    document.nextBlockId = 1;
    return document;
}

Document new_document() {
    PageSetup page;
    page.orientation = Orientation::portrait;
    page.width = 11906;
    page.height = 16838;
    page.margins.top = page.margins.right = page.margins.bottom = page.margins.left = 1440;
    page.margins.header = page.margins.footer = 708;
    Document document = document_new(builtin_style_sheet(), std::move(page));
    // The first paragraph takes id 1 and leaves the counter at 2. normalize_sections then adds the
    // single section from document.page.
    document.body.push_back(new_paragraph_block(document.nextBlockId++, ""));
    normalize_sections(document);
    return document;
}

// Moves the parts over as they are, with nothing repaired. The id counter starts at 1 whatever ids
// the body uses, so finish_document must run before new blocks are added.
Document document_from_data(DocumentData data) {
    Document document = document_new(std::move(data.styles), std::move(data.page));
    document.body = std::move(data.body);
    document.numbering = std::move(data.numbering);
    document.media = std::move(data.media);
    document.sections = std::move(data.sections);
    document.notes = std::move(data.notes);
    document.comments = std::move(data.comments);
    document.people = std::move(data.people);
    document.separators = std::move(data.separators);
    document.properties = std::move(data.properties);
    document.settings = std::move(data.settings);
    return document;
}

void finish_document(Document& document) {
    finish_surveyed(document, survey_document(document, true));
}

// The survey must come from this document, taken with marks and with no change since, because its
// mark holders refer to paragraphs inside the document.
void finish_surveyed(Document& document, Survey survey) {
    // Chains before the anchor repairs: emptying chained boxes can drop
    // marks and ids. The anchor repairs hold paragraphs, not ids, but the
    // comments they drop take the ids of their content along.
    if (survey.chained && repair_text_box_chains(document))
        survey = survey_document(document, true);
    const std::size_t comments = document.comments.size();
    repair_anchors(document, survey.marks);
    // A mark dropped between two runs of one formatting leaves them side by
    // side.
    for (const MarkTable* table : {&survey.marks.comments, &survey.marks.bookmarks})
        for (const MarkHolder& holder : table->holders)
            if (holder.changed) normalize_runs(holder.paragraph->inlines);
    // Dropped comments change the largest id and the counts. The marks have been used by now, so
    // only the ids are surveyed again.
    if (document.comments.size() != comments) survey.ids = survey_document(document, false).ids;
    make_block_ids_unique(document, survey.ids);
    // The runs are normal already, so only lists to end need the walk.
    if (survey.ids.unended > 0) {
        std::uint64_t counter = document.nextBlockId;
        for (auto& story : stories_mut(document))
            settle_blocks(story, counter);
        document.nextBlockId = counter;
    }
    resolve_numbering_instances(document.numbering);
    // May build header and footer paragraphs, which need new ids, so it follows the id repairs.
    normalize_sections(document);
}

// Uses its own stack in place of recursion, so deep nesting cannot exhaust the call stack. Inner
// lists are finished before the list around them: for a list holding just a table with one empty
// cell and a counter at 5, the cell gets paragraph 5 and the outer list paragraph 6.
void settle_blocks(BlockList& blocks, std::uint64_t& counter) {
    std::vector<Frame> frames;
    frames.push_back(Frame{&blocks, 0, {}, 0});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next_inner < frame.inner.size()) {
            // Everything needed from `frame` is read before the push, which may reallocate the
            // stack and leave the reference dangling.
            BlockList* list = frame.inner[frame.next_inner++];
            frames.push_back(Frame{list, 0, {}, 0});
            continue;
        }
        if (frame.next < frame.list->size()) {
            Block& block = (*frame.list)[frame.next++];
            frame.inner.clear();
            frame.next_inner = 0;
            if (auto* paragraph = std::get_if<Paragraph>(&block)) {
                normalize_runs(paragraph->inlines);
                for (Inline& item : paragraph->inlines) {
                    auto* boxed = std::get_if<Box<Drawing>>(&item);
                    if (boxed == nullptr) continue;
                    visit_drawing_tree(**boxed, [&](Drawing& drawing) {
                        // The text is created first so that its empty block list can be queued and
                        // given a paragraph like the others.
                        if (drawing.kind == DrawingKind::textBox && !drawing.text)
                            drawing.text.emplace();
                        if (drawing.text) frame.inner.push_back(&drawing.text->blocks);
                    });
                }
            } else if (auto* table = std::get_if<Table>(&block)) {
                for (TableRow& row : table->rows)
                    for (TableCell& cell : row.cells)
                        frame.inner.push_back(&cell.blocks);
            }
            continue;
        }
        BlockList& list = *frame.list;
        // The lists inside these blocks are finished, so growing the list, which may move its
        // blocks, leaves no pointer in use dangling.
        if (list.empty() || !std::holds_alternative<Paragraph>(list.back()))
            list.push_back(new_paragraph_block(counter++, ""));
        frames.pop_back();
    }
}

// In place: most paragraphs are already normal, and then nothing moves.
void normalize_runs(std::vector<Inline>& inlines) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < inlines.size(); ++at) {
        Inline& item = inlines[at];
        if (auto* run = std::get_if<Run>(&item)) {
            // Dropping an empty run lets its neighbours meet: "a", "", "b" of one formatting
            // become the single run "ab".
            if (run->text.empty()) continue;
            // Compares with the last item kept, not the one just before in the input, which may
            // have been dropped or merged. Any other inline between two runs keeps them apart.
            if (kept > 0)
                if (auto* last = std::get_if<Run>(&inlines[kept - 1]);
                    last && same_run_formatting(*last, *run)) {
                    last->text += run->text;
                    continue;
                }
        }
        // Until something is dropped the two places are equal, and moving an item onto itself must
        // be avoided.
        if (kept != at) inlines[kept] = std::move(item);
        ++kept;
    }
    inlines.erase(inlines.begin() + static_cast<std::ptrdiff_t>(kept), inlines.end());
}

// Two walks are needed: whether a chain is valid is known only once all its boxes have been seen.
// Returns whether anything changed, which tells finish_surveyed to survey again.
bool repair_text_box_chains(Document& document) {
    bool changed = false;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> sequences;
    for (auto& story : stories_mut(document))
        visit_drawings_in(story, [&](Drawing& drawing) {
            if (!drawing.chain) return;
            if (drawing.kind != DrawingKind::textBox) {
                drawing.chain.reset();
                changed = true;
                return;
            }
            sequences[drawing.chain->id].push_back(drawing.chain->seq);
        });
    if (sequences.empty()) return changed;
    std::unordered_set<std::uint32_t> surviving;
    // A chain needs at least two boxes and exactly one with seq 0. So {0, 1} stays, while {0}, {1,
    // 2} and {0, 0, 1} lose their chain. Gaps among the later numbers are not checked.
    for (const auto& [id, seqs] : sequences)
        if (seqs.size() > 1 && std::ranges::count(seqs, 0u) == 1) surviving.insert(id);
    for (auto& story : stories_mut(document))
        visit_drawings_in(story, [&](Drawing& drawing) {
            if (!drawing.chain) return;
            if (!surviving.contains(drawing.chain->id)) {
                drawing.chain.reset();
                changed = true;
                return;
            }
            // The text of a chain belongs to its box with seq 0. The others may hold just one
            // empty paragraph.
            if (drawing.chain->seq == 0 || !drawing.text) return;
            BlockList& blocks = drawing.text->blocks;
            const auto* only =
                blocks.size() == 1 ? std::get_if<Paragraph>(&blocks.front()) : nullptr;
            // Already in the wanted form, so a second repair does not report it as a change.
            if (only != nullptr && only->inlines.empty()) return;
            const auto first = std::ranges::find_if(blocks, [](const Block& block) {
                return std::holds_alternative<Paragraph>(block);
            });
            BlockList emptied;
            // Reuses the first paragraph's id, which must be read before `blocks` is replaced.
            // Without a paragraph the list stays empty, and settle_blocks ends it later.
            if (first != blocks.end()) emptied.push_back(new_paragraph_block(block_id(*first), ""));
            blocks = std::move(emptied);
            changed = true;
        });
    return changed;
}

// Makes one paragraph per line, without carriage returns at line ends: "a\r\nb\n" gives "a", "b"
// and an empty one, and empty text gives one empty paragraph. Ids are taken from the document, but
// inserting the paragraphs is left to the caller.
BlockList paragraphs_from_text(Document& document, std::string_view text,
                               std::optional<std::string_view> style) {
    BlockList paragraphs;
    for (std::size_t from = 0;;) {
        const std::size_t feed = text.find('\n', from);
        std::string_view piece = text.substr(
            from, feed == std::string_view::npos ? std::string_view::npos : feed - from);
        while (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        const std::uint64_t id = take_block_id(document).value_or(top_id);
        Block block = new_paragraph_block(id, std::string(piece));
        if (style) std::get<Paragraph>(block).props.style = std::string(*style);
        paragraphs.push_back(std::move(block));
        if (feed == std::string_view::npos) break;
        from = feed + 1;
    }
    return paragraphs;
}

} // namespace fennory::model
