/*
 * Runs one command on the document by picking the arm for its kind and handing the work to that
 * kind's handler. A handler gets the state to edit in place and, for nearly all kinds, the change
 * set in which it records what it touched. The result is either an error or the inverse, itself a
 * command that can be run here later. A compound calls run_command again for its members, all
 * working on the same state and change set, and answers with one compound of their inverses in
 * reverse order.
 */
#include "engine/run_command.hpp"

#include "handlers/block.hpp"
#include "handlers/bookmark.hpp"
#include "handlers/caption.hpp"
#include "handlers/comment.hpp"
#include "handlers/drawing/drawing.hpp"
#include "handlers/drawing/properties.hpp"
#include "handlers/field/field.hpp"
#include "handlers/field/toc.hpp"
#include "handlers/find.hpp"
#include "handlers/hyperlink.hpp"
#include "handlers/image.hpp"
#include "handlers/list/list.hpp"
#include "handlers/note.hpp"
#include "handlers/paragraph.hpp"
#include "handlers/restore.hpp"
#include "handlers/section.hpp"
#include "handlers/style.hpp"
#include "handlers/table/cells.hpp"
#include "handlers/table/conversion.hpp"
#include "handlers/table/layout.hpp"
#include "handlers/table/properties.hpp"
#include "handlers/table/structure.hpp"
#include "handlers/text/case.hpp"
#include "handlers/text/text.hpp"

#include <algorithm>
#include <string>

namespace fennory::write {
namespace {

// The visitor made for one run_command call. It holds references only, so it must not outlive the
// state, change set and command it was given. Its arms are const yet still edit the document, as
// const does not reach through a reference. There is no catch-all template here, so a new command
// kind without an arm fails to compile at std::visit instead of being passed over at run time.
struct Arms {
    DocState& state;
    // Shared by all members of a compound, so a handler may find records of earlier members in it
    // and has to add to them, not start afresh. Counts matter too: build_patch uses the JSON spans
    // a handler wrote only when there are as many spans as changed blocks. If one member records
    // three blocks with three spans and the next a fourth block with none, three against four
    // makes it ignore all the spans.
    ChangeSet& changes;
    const WriteCommand& command;

    HandlerResult later() const { return std::unexpected(not_available(command)); }

    // The plain arms only forward, and return the handler's result untouched. Checking the
    // command's ids and ranges is therefore not done at this level, and an error reaches the
    // caller just as the handler made it.
    HandlerResult operator()(const InsertText& c) const { return insert_text(state, c, changes); }
    HandlerResult operator()(const DeleteText& c) const { return delete_text(state, c, changes); }
    HandlerResult operator()(const ReplaceText& c) const { return replace_text(state, c, changes); }
    HandlerResult operator()(const SetRunProps& c) const {
        return set_run_props(state, c, changes);
    }
    HandlerResult operator()(const SplitParagraph& c) const {
        return split_paragraph(state, c, changes);
    }
    HandlerResult operator()(const JoinWithPrevious& c) const {
        return join_with_previous(state, c, changes);
    }
    HandlerResult operator()(const SetParagraphProps& c) const {
        return set_paragraph_props(state, c, changes);
    }
    HandlerResult operator()(const SetStyle& c) const { return set_style(state, c, changes); }
    HandlerResult operator()(const ApplyCharacterStyle& c) const {
        return apply_character_style(state, c, changes);
    }
    HandlerResult operator()(const AddStyle& c) const { return add_style(state, c, changes); }
    HandlerResult operator()(const UpdateStyle& c) const { return update_style(state, c, changes); }
    HandlerResult operator()(const RenameStyle& c) const { return rename_style(state, c, changes); }
    HandlerResult operator()(const DeleteStyle& c) const { return delete_style(state, c, changes); }
    HandlerResult operator()(const SetDefaultStyle& c) const {
        return set_default_style(state, c, changes);
    }
    HandlerResult operator()(const SetStyleDefaults& c) const {
        return set_style_defaults(state, c, changes);
    }
    HandlerResult operator()(const ApplyStyleSet& c) const {
        return apply_style_set(state, c, changes);
    }
    HandlerResult operator()(const UpdateStyleFromSelection& c) const {
        return update_style_from_selection(state, c, changes);
    }
    HandlerResult operator()(const ApplyList& c) const { return apply_list(state, c, changes); }
    HandlerResult operator()(const ListBackspace& c) const {
        return list_backspace(state, c, changes);
    }
    HandlerResult operator()(const IndentList& c) const { return indent_list(state, c, changes); }
    HandlerResult operator()(const InsertBlocks& c) const {
        return insert_blocks(state, c, changes);
    }
    HandlerResult operator()(const DeleteBlocks& c) const {
        return delete_blocks(state, c, changes);
    }
    HandlerResult operator()(const ReplaceBlocks& c) const {
        return replace_blocks(state, c, changes);
    }
    HandlerResult operator()(const InsertImage& c) const { return insert_image(state, c, changes); }
    HandlerResult operator()(const InsertTable& c) const { return insert_table(state, c, changes); }
    HandlerResult operator()(const InsertTableRow& c) const {
        return insert_table_row(state, c, changes);
    }
    HandlerResult operator()(const DeleteTableRow& c) const {
        return delete_table_row(state, c, changes);
    }
    HandlerResult operator()(const InsertTableCol& c) const {
        return insert_table_col(state, c, changes);
    }
    HandlerResult operator()(const DeleteTableCol& c) const {
        return delete_table_col(state, c, changes);
    }
    HandlerResult operator()(const SetCellProps& c) const {
        return set_cell_props(state, c, changes);
    }
    HandlerResult operator()(const SetTableProps& c) const {
        return set_table_props(state, c, changes);
    }
    HandlerResult operator()(const SetPage& c) const { return set_page(state, c, changes); }
    HandlerResult operator()(const SetImageSize& c) const {
        return set_image_size(state, c, changes);
    }
    HandlerResult operator()(const SetImageAlt& c) const {
        return set_image_alt(state, c, changes);
    }
    HandlerResult operator()(const SetImageMeta& c) const {
        return set_image_meta(state, c, changes);
    }
    HandlerResult operator()(const SetRowProps& c) const {
        return set_row_props(state, c, changes);
    }
    HandlerResult operator()(const MergeCells& c) const { return merge_cells(state, c, changes); }
    HandlerResult operator()(const SplitCell& c) const { return split_cell(state, c, changes); }
    HandlerResult operator()(const SplitTable& c) const { return split_table(state, c, changes); }
    HandlerResult operator()(const MergeTables& c) const {
        return merge_tables_at(state, c, changes);
    }
    HandlerResult operator()(const ConvertTextToTable& c) const {
        return convert_text_to_table(state, c, changes);
    }
    HandlerResult operator()(const ConvertTableToText& c) const {
        return convert_table_to_text(state, c, changes);
    }
    HandlerResult operator()(const AutoFitTable& c) const {
        return auto_fit_table(state, c, changes);
    }
    HandlerResult operator()(const SetTableWrap& c) const {
        return set_table_wrap(state, c, changes);
    }
    HandlerResult operator()(const SetImageAnchor& c) const {
        return set_image_anchor(state, c, changes);
    }
    HandlerResult operator()(const SetImageWrap& c) const {
        return set_image_wrap(state, c, changes);
    }
    HandlerResult operator()(const ClearFormatting& c) const {
        return clear_formatting(state, c, changes);
    }
    HandlerResult operator()(const FindReplace& c) const { return find_replace(state, c, changes); }
    HandlerResult operator()(const InsertField& c) const { return insert_field(state, c, changes); }
    HandlerResult operator()(const InsertFootnote& c) const {
        return insert_footnote(state, c, changes);
    }
    HandlerResult operator()(const DeleteFootnote& c) const {
        return delete_footnote(state, c, changes);
    }
    HandlerResult operator()(const ReplaceNote& c) const { return replace_note(state, c, changes); }
    HandlerResult operator()(const InsertToc& c) const { return insert_toc(state, c, changes); }
    HandlerResult operator()(const UpdateToc& c) const { return update_toc(state, c, changes); }
    HandlerResult operator()(const RestartList& c) const { return restart_list(state, c, changes); }
    HandlerResult operator()(const ContinueList& c) const {
        return continue_list(state, c, changes);
    }
    HandlerResult operator()(const InsertSectionBreak& c) const {
        return insert_section_break(state, c, changes);
    }
    HandlerResult operator()(const RemoveSectionBreak& c) const {
        return remove_section_break(state, c, changes);
    }
    HandlerResult operator()(const SetSection& c) const { return set_section(state, c, changes); }
    HandlerResult operator()(const SetHeaderFooter& c) const {
        return set_header_footer(state, c, changes);
    }
    HandlerResult operator()(const UpdateFields& c) const {
        return update_fields(state, c, changes);
    }
    HandlerResult operator()(const SetHyperlink& c) const {
        // The fields are passed one by one rather than as the command, because RemoveHyperlink,
        // another type, goes through the same handler.
        return set_hyperlink(state, c.block, c.from, c.to, c.link, c.text, changes);
    }
    HandlerResult operator()(const RemoveHyperlink& c) const {
        // Removal is the same call over the same block and range with neither a link nor a text. A
        // change to how set_hyperlink treats an empty link therefore changes this command as well.
        return set_hyperlink(state, c.block, c.from, c.to, std::nullopt, std::nullopt, changes);
    }
    HandlerResult operator()(const AddBookmark& c) const { return add_bookmark(state, c, changes); }
    HandlerResult operator()(const DeleteBookmark& c) const {
        return delete_bookmark(state, c, changes);
    }
    HandlerResult operator()(const InsertCrossReference& c) const {
        return insert_cross_reference(state, c, changes);
    }
    HandlerResult operator()(const InsertCaption& c) const {
        return insert_caption(state, c, changes);
    }
    HandlerResult operator()(const SetProperties& c) const {
        return set_properties(state, c, changes);
    }
    HandlerResult operator()(const RestoreProperties& c) const {
        return restore_properties(state, c, changes);
    }
    HandlerResult operator()(const SetSettings& c) const { return set_settings(state, c, changes); }
    HandlerResult operator()(const AddComment& c) const { return add_comment(state, c, changes); }
    HandlerResult operator()(const ReplyComment& c) const {
        return reply_comment(state, c, changes);
    }
    HandlerResult operator()(const EditComment& c) const { return edit_comment(state, c, changes); }
    HandlerResult operator()(const DeleteComment& c) const {
        return delete_comment(state, c, changes);
    }
    HandlerResult operator()(const DeleteAllComments& c) const {
        return delete_all_comments(state, c, changes);
    }
    HandlerResult operator()(const ConvertNotes& c) const {
        return convert_notes(state, c, changes);
    }
    HandlerResult operator()(const SetNoteSeparators& c) const {
        return set_note_separators(state, c, changes);
    }
    HandlerResult operator()(const LockFields& c) const { return lock_fields(state, c, changes); }
    // One arm for both, told apart by the kind.
    HandlerResult operator()(const ResolveComment& c) const {
        // Only the id and the wanted state go in; reopening differs from this by the flag alone.
        return set_comment_resolved(state, c.id, true, changes);
    }
    HandlerResult operator()(const ReopenComment& c) const {
        return set_comment_resolved(state, c.id, false, changes);
    }
    HandlerResult operator()(const InsertDrawing& c) const {
        return insert_drawing(state, c, changes);
    }
    HandlerResult operator()(const SetDrawingProps& c) const {
        return set_drawing_props(state, c, changes);
    }
    HandlerResult operator()(const SetDrawingText& c) const {
        return set_drawing_text(state, c, changes);
    }
    HandlerResult operator()(const SetImageFormat& c) const {
        return set_image_format(state, c, changes);
    }
    HandlerResult operator()(const SetImageLink& c) const {
        return set_image_link(state, c, changes);
    }
    HandlerResult operator()(const ChangeCase& c) const { return change_case(state, c, changes); }
    HandlerResult operator()(const ApplyNumbering& c) const {
        return apply_numbering(state, c, changes);
    }
    // Runs the members in order, each on the document as the one before left it, so a later member
    // may name what an earlier one made. An empty compound succeeds with an empty inverse.
    HandlerResult operator()(const Compound& c) const {
        Compound inverse;
        inverse.commands.reserve(c.commands.size());
        // A failing member ends the compound; the apply pipeline puts back
        // its snapshot from before the compound, so no member is left half
        // applied and no inverse has to run.
        for (const WriteCommand& member : c.commands) {
            // The order of the records counts when build_patch reads them. If one member inserts
            // block 7 and a later one removes it, the first record of 7 is an insertion, so it is
            // not listed as deleted, and having left the body it is not listed as inserted either.
            // Removed first and then inserted again, it is listed as both.
            auto member_inverse = run_command(state, member, changes);
            // The member's error goes out unchanged. Nothing here takes back what the members
            // before it did to the state or recorded in the change set, and the inverses gathered
            // so far are dropped.
            if (!member_inverse) return member_inverse;
            // A nested compound gives its inverse as one compound, already in reverse order, and
            // it is kept as a single entry.
            inverse.commands.push_back(std::move(*member_inverse));
        }
        // One member's word cannot vouch for the others'.
        changes.marks_in_place = false;
        // An inverse fits the document as it was right after its own member ran. For members A, B,
        // C the list is a, b, c and becomes c, b, a: c must run first, to bring back the state
        // that b expects.
        std::ranges::reverse(inverse.commands);
        return inverse;
    }
    // Restoring commands take the same path as the others and give an inverse of their own, so an
    // undone step can be redone.
    HandlerResult operator()(const RestoreInlines& c) const {
        return restore_inlines(state, c, changes);
    }
    HandlerResult operator()(const RestoreParagraphProps& c) const {
        return restore_paragraph_props(state, c, changes);
    }
    HandlerResult operator()(const RestoreCellProps& c) const {
        return restore_cell_props(state, c, changes);
    }
    HandlerResult operator()(const RestoreTableProps& c) const {
        return restore_table_props(state, c, changes);
    }
    HandlerResult operator()(const RestoreNumbering& c) const {
        return restore_numbering(state, c, changes);
    }
    // Neither this arm nor the one for RestoreMedia passes the change set, so these two handlers
    // cannot flag anything in it for the patch.
    HandlerResult operator()(const RemoveMedia& c) const { return remove_media(state, c); }
    HandlerResult operator()(const RestoreNotes& c) const {
        return restore_notes(state, c, changes);
    }
    HandlerResult operator()(const RestoreComments& c) const {
        return restore_comments(state, c, changes);
    }
    HandlerResult operator()(const RestoreStyles& c) const {
        return restore_styles(state, c, changes);
    }
    HandlerResult operator()(const RestoreSections& c) const {
        return restore_sections(state, c, changes);
    }
    HandlerResult operator()(const RestoreMedia& c) const { return restore_media(state, c); }
};

} // namespace

// Names the kind in the message by the variant's index, so write_command_names has to list the
// kinds in the order of the alternatives; otherwise the error would name another command.
EngineError not_available(const WriteCommand& command) {
    return invalid_command(std::string(write_command_names[command.index()]) +
                           " is not available yet");
}

// The entry for a single command and, through the Compound arm, for its members, so compounds may
// nest. On success the value is the inverse. On an error the document may be partly changed, and
// putting it back is the caller's part.
HandlerResult run_command(DocState& state, const WriteCommand& command, ChangeSet& changes) {
    // The cast gives std::visit the variant itself, whose active alternative picks the arm by
    // overload.
    return std::visit(Arms{.state = state, .changes = changes, .command = command},
                      static_cast<const WriteCommandVariant&>(command));
}

} // namespace fennory::write
