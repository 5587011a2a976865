// Comment commands; a comment's ends are a paragraph and a text offset there.
import type { JsonObject } from '../model/types';

export interface CommentPoint {
  block: number;
  offset: number;
}

/** Rich content of a comment: paragraph blocks as the composer produced them. */
export type CommentContent = JsonObject[];

export type CommentCommand =
  | {
      type: 'addComment';
      start: CommentPoint;
      end: CommentPoint;
      text: string;
      date: string;
      content?: CommentContent;
    }
  | { type: 'replyComment'; parent: number; text: string; date: string; content?: CommentContent }
  | { type: 'editComment'; id: number; text: string; content?: CommentContent }
  | { type: 'deleteComment'; id: number }
  | { type: 'deleteAllComments'; resolvedOnly?: true }
  | { type: 'resolveComment'; id: number }
  | { type: 'reopenComment'; id: number };
