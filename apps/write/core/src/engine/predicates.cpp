#include "engine/kinds.hpp"
#include "engine/text_primitives.hpp"
#include "fennory/write/engine.hpp"

#include <algorithm>

namespace fennory::write {
namespace {

constexpr KindSet list_label_kinds =
    kind_set<SplitParagraph, JoinWithPrevious, SetParagraphProps, SetStyle, AddStyle, UpdateStyle,
             DeleteStyle, SetDefaultStyle, SetStyleDefaults, ApplyStyleSet,
             UpdateStyleFromSelection, ApplyList, ListBackspace, IndentList, InsertBlocks,
             DeleteBlocks, ReplaceBlocks, InsertTable, InsertTableRow, DeleteTableRow,
             InsertTableCol, DeleteTableCol, MergeCells, SplitCell, SplitTable, MergeTables,
             ConvertTextToTable, ConvertTableToText, AutoFitTable, SetTableWrap, ClearFormatting,
             InsertToc, RestartList, ContinueList, InsertSectionBreak, RemoveSectionBreak,
             InsertCaption, AddComment, InsertDrawing, SetDrawingProps, SetDrawingText,
             ApplyNumbering, RestoreParagraphProps, RestoreNumbering, RestoreStyles>();

// SetPage belongs here: its header and footer texts replace stories that
// may hold comment marks.
constexpr KindSet anchor_moving_kinds =
    kind_set<DeleteText, ReplaceText, DeleteStyle, UpdateStyleFromSelection, InsertBlocks,
             DeleteBlocks, ReplaceBlocks, InsertTable, InsertTableRow, DeleteTableRow,
             InsertTableCol, DeleteTableCol, MergeCells, SplitCell, SplitTable, MergeTables,
             ConvertTextToTable, ConvertTableToText, AutoFitTable, SetTableWrap, ClearFormatting,
             FindReplace, InsertFootnote, DeleteFootnote, ReplaceNote, InsertToc, RestartList,
             ContinueList, InsertSectionBreak, RemoveSectionBreak, SetPage, SetSection,
             SetHeaderFooter, SetHyperlink, AddBookmark, DeleteBookmark, InsertCrossReference,
             InsertCaption, AddComment, ReplyComment, EditComment, DeleteComment, DeleteAllComments,
             ResolveComment, ReopenComment, SetDrawingText, ChangeCase, RestoreInlines,
             RestoreNotes, RestoreComments, RestoreSections>();

constexpr KindSet anchor_adding_kinds =
    kind_set<AddBookmark, InsertCrossReference, InsertCaption, RestoreNotes, RestoreSections>();

// The predicates of a compound hold when one of its members' does.
bool any_member(const WriteCommand& command, bool (*predicate)(const WriteCommand&)) {
    const auto& members = std::get<Compound>(command).commands;
    return std::ranges::any_of(members, predicate);
}

bool holds_marks(const std::vector<model::Inline>& inlines) {
    return std::ranges::any_of(inlines, is_anchor_mark);
}

} // namespace

bool changes_list_labels(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, changes_list_labels);
    return in_kind_set(list_label_kinds, command);
}

bool may_move_anchors(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, may_move_anchors);
    return in_kind_set(anchor_moving_kinds, command);
}

bool may_add_anchors(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, may_add_anchors);
    if (in_kind_set(anchor_adding_kinds, command)) return true;
    if (const auto* insert = std::get_if<InsertBlocks>(&command))
        return blocks_hold_anchor_marks(insert->blocks);
    if (const auto* replace = std::get_if<ReplaceBlocks>(&command))
        return blocks_hold_anchor_marks(replace->blocks);
    if (const auto* note = std::get_if<ReplaceNote>(&command))
        return blocks_hold_anchor_marks(note->blocks);
    if (const auto* story = std::get_if<SetHeaderFooter>(&command))
        return story->blocks && blocks_hold_anchor_marks(*story->blocks);
    if (const auto* restore = std::get_if<RestoreInlines>(&command))
        return holds_marks(restore->inlines);
    return false;
}

bool blocks_hold_anchor_marks(std::span<const model::Block> blocks) {
    model::BlockCursor<const model::Block> cursor(blocks, model::TextBoxes::skip);
    while (const model::Block* block = cursor.next())
        if (const auto* paragraph = std::get_if<model::Paragraph>(block);
            paragraph && holds_marks(paragraph->inlines))
            return true;
    return false;
}

bool blocks_hold_anchor_marks(std::span<const NewBlock> blocks) {
    for (const NewBlock& block : blocks) {
        if (const auto* paragraph = std::get_if<NewParagraph>(&block)) {
            if (holds_marks(paragraph->inlines)) return true;
        } else if (const auto* table = std::get_if<NewTable>(&block)) {
            for (const auto& row : table->rows)
                for (const auto& cell : row.cells)
                    if (blocks_hold_anchor_marks(cell.blocks)) return true;
        }
    }
    return false;
}

} // namespace fennory::write
