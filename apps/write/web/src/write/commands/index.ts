// The editing commands the page sends, one union per command family (the
// family word is the native side's too), so a wrong member fails to compile.
import type { BookmarkCommand } from './bookmark';
import type { CaptionCommand } from './caption';
import type { CommentCommand } from './comment';
import type { DocumentCommand } from './document';
import type { DrawingCommand } from './drawing';
import type { FieldCommand } from './field';
import type { FindCommand } from './find';
import type { HyperlinkCommand } from './hyperlink';
import type { ImageCommand } from './image';
import type { ListCommand } from './list';
import type { NoteCommand } from './note';
import type { ParagraphCommand } from './paragraph';
import type { SectionCommand } from './section';
import type { StyleCommand } from './style';
import type { TableCommand } from './table';
import type { TextCommand } from './text';

export type { BookmarkCommand, BookmarkPoint } from './bookmark';
export type { CaptionCommand, RefShow, RefTarget } from './caption';
export type { CommentCommand, CommentContent, CommentPoint } from './comment';
export type { DocumentCommand } from './document';
export type { DrawingCommand } from './drawing';
export type { FieldCommand } from './field';
export type { FindCommand } from './find';
export type { HyperlinkCommand } from './hyperlink';
export type { ImageCommand } from './image';
export type { ListCommand, ListKind } from './list';
export type { NoteCommand } from './note';
export type { ParagraphCommand } from './paragraph';
export type { SectionCommand } from './section';
export type { StyleCommand } from './style';
export type { RowHeight, TableCommand, TableSeparator } from './table';
export type { TextCommand } from './text';

/** Applied in order as one undo step. */
export interface CompoundCommand {
  type: 'compound';
  commands: WriteCommand[];
}

export type WriteCommand =
  | TextCommand
  | ParagraphCommand
  | ListCommand
  | ImageCommand
  | DrawingCommand
  | NoteCommand
  | FieldCommand
  | HyperlinkCommand
  | BookmarkCommand
  | CaptionCommand
  | CommentCommand
  | FindCommand
  | StyleCommand
  | TableCommand
  | DocumentCommand
  | SectionCommand
  | CompoundCommand;

export function combine(commands: WriteCommand[]): WriteCommand | null {
  if (commands.length === 0) return null;
  if (commands.length === 1) return commands[0]!;
  return { type: 'compound', commands };
}
