// Caption and cross-reference commands; the native side writes their text.
export type RefTarget =
  | { kind: 'paragraph'; value: number }
  | { kind: 'bookmark'; value: string }
  | { kind: 'note'; value: number }
  | { kind: 'captionLabel'; value: number };

export type RefShow = 'text' | 'number' | 'page' | 'noteFormatted';

export type CaptionCommand =
  | {
      type: 'insertCaption';
      anchor: number;
      below: boolean;
      label: string;
      text: string;
      newId: number;
    }
  | {
      type: 'insertCrossReference';
      block: number;
      offset: number;
      target: RefTarget;
      show: RefShow;
      hyperlink: boolean;
      page?: number;
    };
