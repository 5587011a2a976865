#include "engine/run_command.hpp"

#include "handlers/restore.hpp"
#include "handlers/text.hpp"

#include <algorithm>
#include <string>

namespace fennory::write {
namespace {

struct Arms {
    DocState& state;
    ChangeSet& changes;
    const WriteCommand& command;

    HandlerResult later() const { return std::unexpected(not_available(command)); }

    HandlerResult operator()(const InsertText& c) const { return insert_text(state, c, changes); }
    HandlerResult operator()(const DeleteText& c) const { return delete_text(state, c, changes); }
    HandlerResult operator()(const ReplaceText& c) const { return replace_text(state, c, changes); }
    HandlerResult operator()(const SetRunProps& c) const { return set_run_props(state, c, changes); }
    HandlerResult operator()(const SplitParagraph&) const { return later(); }
    HandlerResult operator()(const JoinWithPrevious&) const { return later(); }
    HandlerResult operator()(const SetParagraphProps&) const { return later(); }
    HandlerResult operator()(const SetStyle&) const { return later(); }
    HandlerResult operator()(const ApplyCharacterStyle& c) const {
        return apply_character_style(state, c, changes);
    }
    HandlerResult operator()(const AddStyle&) const { return later(); }
    HandlerResult operator()(const UpdateStyle&) const { return later(); }
    HandlerResult operator()(const RenameStyle&) const { return later(); }
    HandlerResult operator()(const DeleteStyle&) const { return later(); }
    HandlerResult operator()(const SetDefaultStyle&) const { return later(); }
    HandlerResult operator()(const SetStyleDefaults&) const { return later(); }
    HandlerResult operator()(const ApplyStyleSet&) const { return later(); }
    HandlerResult operator()(const UpdateStyleFromSelection&) const { return later(); }
    HandlerResult operator()(const ApplyList&) const { return later(); }
    HandlerResult operator()(const ListBackspace&) const { return later(); }
    HandlerResult operator()(const IndentList&) const { return later(); }
    HandlerResult operator()(const InsertBlocks&) const { return later(); }
    HandlerResult operator()(const DeleteBlocks&) const { return later(); }
    HandlerResult operator()(const ReplaceBlocks&) const { return later(); }
    HandlerResult operator()(const InsertImage& c) const { return insert_image(state, c, changes); }
    HandlerResult operator()(const InsertTable&) const { return later(); }
    HandlerResult operator()(const InsertTableRow&) const { return later(); }
    HandlerResult operator()(const DeleteTableRow&) const { return later(); }
    HandlerResult operator()(const InsertTableCol&) const { return later(); }
    HandlerResult operator()(const DeleteTableCol&) const { return later(); }
    HandlerResult operator()(const SetCellProps&) const { return later(); }
    HandlerResult operator()(const SetTableProps&) const { return later(); }
    HandlerResult operator()(const SetPage&) const { return later(); }
    HandlerResult operator()(const SetImageSize& c) const {
        if (c.width <= 0 || c.height <= 0) return std::unexpected(invalid_command("image size must be positive"));
        return later();
    }
    HandlerResult operator()(const SetImageAlt&) const { return later(); }
    HandlerResult operator()(const SetImageMeta&) const { return later(); }
    HandlerResult operator()(const SetRowProps&) const { return later(); }
    HandlerResult operator()(const MergeCells&) const { return later(); }
    HandlerResult operator()(const SplitCell&) const { return later(); }
    HandlerResult operator()(const SplitTable&) const { return later(); }
    HandlerResult operator()(const MergeTables&) const { return later(); }
    HandlerResult operator()(const ConvertTextToTable&) const { return later(); }
    HandlerResult operator()(const ConvertTableToText&) const { return later(); }
    HandlerResult operator()(const AutoFitTable&) const { return later(); }
    HandlerResult operator()(const SetTableWrap&) const { return later(); }
    HandlerResult operator()(const SetImageAnchor&) const { return later(); }
    HandlerResult operator()(const SetImageWrap&) const { return later(); }
    HandlerResult operator()(const ClearFormatting& c) const { return clear_formatting(state, c, changes); }
    HandlerResult operator()(const FindReplace&) const { return later(); }
    HandlerResult operator()(const InsertField& c) const { return insert_field(state, c, changes); }
    HandlerResult operator()(const InsertFootnote&) const { return later(); }
    HandlerResult operator()(const DeleteFootnote&) const { return later(); }
    HandlerResult operator()(const ReplaceNote&) const { return later(); }
    HandlerResult operator()(const InsertToc&) const { return later(); }
    HandlerResult operator()(const UpdateToc&) const { return later(); }
    HandlerResult operator()(const RestartList&) const { return later(); }
    HandlerResult operator()(const ContinueList&) const { return later(); }
    HandlerResult operator()(const InsertSectionBreak&) const { return later(); }
    HandlerResult operator()(const RemoveSectionBreak&) const { return later(); }
    HandlerResult operator()(const SetSection&) const { return later(); }
    HandlerResult operator()(const SetHeaderFooter&) const { return later(); }
    HandlerResult operator()(const UpdateFields&) const { return later(); }
    HandlerResult operator()(const SetHyperlink&) const { return later(); }
    HandlerResult operator()(const RemoveHyperlink&) const { return later(); }
    HandlerResult operator()(const AddBookmark&) const { return later(); }
    HandlerResult operator()(const DeleteBookmark&) const { return later(); }
    HandlerResult operator()(const InsertCrossReference&) const { return later(); }
    HandlerResult operator()(const InsertCaption&) const { return later(); }
    HandlerResult operator()(const SetProperties& c) const { return set_properties(state, c, changes); }
    HandlerResult operator()(const RestoreProperties& c) const { return restore_properties(state, c, changes); }
    HandlerResult operator()(const SetSettings& c) const { return set_settings(state, c, changes); }
    HandlerResult operator()(const AddComment&) const { return later(); }
    HandlerResult operator()(const ReplyComment&) const { return later(); }
    HandlerResult operator()(const EditComment&) const { return later(); }
    HandlerResult operator()(const DeleteComment&) const { return later(); }
    HandlerResult operator()(const DeleteAllComments&) const { return later(); }
    HandlerResult operator()(const ConvertNotes&) const { return later(); }
    HandlerResult operator()(const SetNoteSeparators& c) const { return set_note_separators(state, c, changes); }
    HandlerResult operator()(const LockFields& c) const { return lock_fields(state, c, changes); }
    // One arm for both, told apart by the kind.
    HandlerResult operator()(const ResolveComment&) const { return later(); }
    HandlerResult operator()(const ReopenComment&) const { return later(); }
    HandlerResult operator()(const InsertDrawing&) const { return later(); }
    HandlerResult operator()(const SetDrawingProps&) const { return later(); }
    HandlerResult operator()(const SetDrawingText&) const { return later(); }
    HandlerResult operator()(const SetImageFormat&) const { return later(); }
    HandlerResult operator()(const SetImageLink&) const { return later(); }
    HandlerResult operator()(const ChangeCase&) const { return later(); }
    HandlerResult operator()(const ApplyNumbering&) const { return later(); }
    HandlerResult operator()(const Compound& c) const {
        Compound inverse;
        inverse.commands.reserve(c.commands.size());
        // A failing member ends the compound; the apply pipeline puts back
        // its snapshot from before the compound, so no member is left half
        // applied and no inverse has to run.
        for (const WriteCommand& member : c.commands) {
            auto member_inverse = run_command(state, member, changes);
            if (!member_inverse) return member_inverse;
            inverse.commands.push_back(std::move(*member_inverse));
        }
        std::ranges::reverse(inverse.commands);
        return inverse;
    }
    HandlerResult operator()(const RestoreInlines& c) const { return restore_inlines(state, c, changes); }
    HandlerResult operator()(const RestoreParagraphProps& c) const {
        return restore_paragraph_props(state, c, changes);
    }
    HandlerResult operator()(const RestoreCellProps&) const { return later(); }
    HandlerResult operator()(const RestoreTableProps& c) const { return restore_table_props(state, c, changes); }
    HandlerResult operator()(const RestoreNumbering& c) const { return restore_numbering(state, c, changes); }
    HandlerResult operator()(const RemoveMedia& c) const { return remove_media(state, c); }
    HandlerResult operator()(const RestoreNotes& c) const { return restore_notes(state, c, changes); }
    HandlerResult operator()(const RestoreComments& c) const { return restore_comments(state, c, changes); }
    HandlerResult operator()(const RestoreStyles& c) const { return restore_styles(state, c, changes); }
    HandlerResult operator()(const RestoreSections& c) const { return restore_sections(state, c, changes); }
    HandlerResult operator()(const RestoreMedia& c) const { return restore_media(state, c); }
};

} // namespace

EngineError not_available(const WriteCommand& command) {
    return invalid_command(std::string(write_command_names[command.index()]) + " is not available yet");
}

HandlerResult run_command(DocState& state, const WriteCommand& command, ChangeSet& changes) {
    return std::visit(Arms{.state = state, .changes = changes, .command = command},
                      static_cast<const WriteCommandVariant&>(command));
}

} // namespace fennory::write
