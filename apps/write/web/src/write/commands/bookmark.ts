// Bookmark commands; a bookmark's ends are a paragraph and a character offset there.
export interface BookmarkPoint {
  block: number;
  offset: number;
}

export type BookmarkCommand =
  | { type: 'addBookmark'; name: string; start: BookmarkPoint; end: BookmarkPoint }
  | { type: 'deleteBookmark'; name: string };
