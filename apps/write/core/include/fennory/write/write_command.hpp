#pragma once

// One editing command: what the page sends to change a document, and what
// the engine keeps as the inverse of every applied command for undo.
//
// The kinds have a fixed declaration order, and a kind's index in it is
// part of the wire form (the integer "type" tag) and of the engine's match:
// new kinds go at the end, never in between. Each kind is a plain value
// record; the payload records live in the family headers under commands/.
//
// JSON: an object whose member "type" names the kind beside the kind's own
// members, or an array of the kind followed by the members in declaration
// order. Decoding reads a command already buffered as a value tree, so a
// compound's nesting is bounded by the depth limit of the parser that
// built the tree; the decoder itself recurses only along that tree.

#include <array>
#include <cstddef>
#include <expected>
#include <fennory/json.hpp>
#include <fennory/write/commands/block.hpp>
#include <fennory/write/commands/bookmark.hpp>
#include <fennory/write/commands/caption.hpp>
#include <fennory/write/commands/comment.hpp>
#include <fennory/write/commands/document.hpp>
#include <fennory/write/commands/drawing.hpp>
#include <fennory/write/commands/field.hpp>
#include <fennory/write/commands/find.hpp>
#include <fennory/write/commands/hyperlink.hpp>
#include <fennory/write/commands/image.hpp>
#include <fennory/write/commands/list.hpp>
#include <fennory/write/commands/note.hpp>
#include <fennory/write/commands/paragraph.hpp>
#include <fennory/write/commands/restore.hpp>
#include <fennory/write/commands/section.hpp>
#include <fennory/write/commands/style.hpp>
#include <fennory/write/commands/table.hpp>
#include <fennory/write/commands/text.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fennory::write {

struct WriteCommand;

// Applies `commands` in order as one step; the engine also builds it to
// combine inverses.
struct Compound {
    // No default member initialiser: clang would need WriteCommand complete here.
    std::vector<WriteCommand> commands;

    bool operator==(const Compound&) const;
};

using WriteCommandVariant = std::variant<
    InsertText, DeleteText, ReplaceText, SetRunProps, SplitParagraph, JoinWithPrevious,
    SetParagraphProps, SetStyle, ApplyCharacterStyle, AddStyle, UpdateStyle, RenameStyle,
    DeleteStyle, SetDefaultStyle, SetStyleDefaults, ApplyStyleSet, UpdateStyleFromSelection,
    ApplyList, ListBackspace, IndentList, InsertBlocks, DeleteBlocks, ReplaceBlocks, InsertImage,
    InsertTable, InsertTableRow, DeleteTableRow, InsertTableCol, DeleteTableCol, SetCellProps,
    SetTableProps, SetPage, SetImageSize, SetImageAlt, SetImageMeta, SetRowProps, MergeCells,
    SplitCell, SplitTable, MergeTables, ConvertTextToTable, ConvertTableToText, AutoFitTable,
    SetTableWrap, SetImageAnchor, SetImageWrap, ClearFormatting, FindReplace, InsertField,
    InsertFootnote, DeleteFootnote, ReplaceNote, InsertToc, UpdateToc, RestartList, ContinueList,
    InsertSectionBreak, RemoveSectionBreak, SetSection, SetHeaderFooter, UpdateFields, SetHyperlink,
    RemoveHyperlink, AddBookmark, DeleteBookmark, InsertCrossReference, InsertCaption,
    SetProperties, RestoreProperties, SetSettings, AddComment, ReplyComment, EditComment,
    DeleteComment, DeleteAllComments, ConvertNotes, SetNoteSeparators, LockFields, ResolveComment,
    ReopenComment, InsertDrawing, SetDrawingProps, SetDrawingText, SetImageFormat, SetImageLink,
    ChangeCase, ApplyNumbering, Compound, RestoreInlines, RestoreParagraphProps, RestoreCellProps,
    RestoreTableProps, RestoreNumbering, RemoveMedia, RestoreNotes, RestoreComments, RestoreStyles,
    RestoreSections, RestoreMedia>;

// index() is the kind's declaration index.
struct WriteCommand : WriteCommandVariant {
    using WriteCommandVariant::variant;

    // Defined once (commands/equality.cpp): every kind's comparison, in each
    // unit that compares commands, was much of its compile memory.
    bool operator==(const WriteCommand&) const;
};

// Every command costs the largest kind's size (a replace-all keeps one inverse
// per paragraph): large members are boxed so that this stays small.
static_assert(sizeof(WriteCommand) <= 256);

inline constexpr std::size_t write_command_kind_count = std::variant_size_v<WriteCommandVariant>;

// The "type" tags in declaration order: "insertText", "deleteText", ...
extern const std::array<std::string_view, write_command_kind_count> write_command_names;

// Reads a command from a buffered value, in its object or array form.
// Errors carry the decoding message and no position.
[[nodiscard]] std::expected<WriteCommand, json::Error> decode_write_command(const json::Value& in);

// Appends the object form, "type" first, members in declaration order.
void write_write_command(std::string& out, const WriteCommand& command);

} // namespace fennory::write

namespace fennory::json {

// Commands inside other records (a request's "command", a compound's
// "commands"). From text an object whose "type" comes first is read as it
// streams, its errors positioned where reading stopped; any other form is
// buffered first and gives the messages of the buffered path.
template <>
struct Reader<write::WriteCommand> {
    static Status read(TextReader& in, write::WriteCommand& out);
    static Status read(const Value& in, write::WriteCommand& out);
};

template <>
struct Writer<write::WriteCommand> {
    static void write(std::string& out, const write::WriteCommand& command) {
        write::write_write_command(out, command);
    }
};

} // namespace fennory::json
