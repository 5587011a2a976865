// The window's UI state: which view, panes, dialogs and bars are current.
// One plain record, replaced as a whole on every change so that React can
// compare it by identity; listeners run after each change. Ribbons, panes
// and dialogs read it and change it only through these operations.
import type { DialogId } from './dialogIds';
import { isObj, type JsonObject } from '../model/types';
import { pageStorage } from '../styles/styleSets';

export const OPTIONS_KEY = 'fennory.write.options';

export interface CommentPoint {
  block: number;
  offset: number;
}

export interface CommentView {
  show: boolean;
  pane: boolean;
  filter: 'all' | 'open' | 'resolved';
  active: string | null;
  hover: string | null;
  draft: { from: number; to: number; start: CommentPoint; end: CommentPoint } | null;
  editing: string | null;
  markup: 'simple' | 'all' | 'none' | 'original';
}

export interface EditingOptions {
  rulerUnit: 'cm' | 'in' | null;
  autoCorrect: { smartQuotes: boolean; dashes: boolean; replaceText: boolean; ordinals: boolean };
}

export interface BorderPen {
  style: string;
  width: number;
  color: JsonObject;
}

export interface WriteUiState {
  view: 'print' | 'draft';
  stylesPane: boolean;
  styleFilter: string;
  stylePreview: boolean;
  linkedDisabled: boolean;
  styleInspector: boolean;
  navigation: boolean;
  revealFormatting: boolean;
  selectionPane: boolean;
  revealSource: boolean;
  applyStyles: boolean;
  styleDialog: JsonObject | null;
  /** Block ids a style applied next goes on (the Styles pane's Select All). */
  styleInstances: number[] | null;
  spellcheck: boolean;
  ruler: boolean;
  hiddenText: boolean;
  find: { open: boolean; replace: boolean; seed: number };
  dialog: DialogId | null;
  headerFooterFocus: 'header' | 'footer';
  /** The section the header and footer dialog edits: a page's, or null for the caret's. */
  headerFooterSection: number | null;
  pages: number;
  frame: JsonObject | null;
  layout: JsonObject | null;
  hideWhiteSpace: boolean;
  comments: CommentView;
  userThen: 'newComment' | null;
  paragraphTab: string;
  symbolTab: string;
  gridlines: boolean;
  borderPainter: boolean;
  pen: BorderPen;
  options: EditingOptions;
}

export const DEFAULT_OPTIONS: EditingOptions = {
  rulerUnit: null,
  autoCorrect: { smartQuotes: true, dashes: true, replaceText: true, ordinals: false },
};

/** The stored editing options; each member only when it reads, else its default. */
export function readOptions(storage = pageStorage()): EditingOptions {
  let stored: unknown;
  try {
    stored = JSON.parse(storage?.getItem(OPTIONS_KEY) ?? 'null');
  } catch {
    stored = null;
  }
  const value = isObj(stored) ? stored : {};
  const auto = isObj(value.autoCorrect) ? value.autoCorrect : {};
  const flag = (key: keyof EditingOptions['autoCorrect']) =>
    typeof auto[key] === 'boolean' ? auto[key] : DEFAULT_OPTIONS.autoCorrect[key];
  return {
    rulerUnit: value.rulerUnit === 'cm' || value.rulerUnit === 'in' ? value.rulerUnit : null,
    autoCorrect: {
      smartQuotes: flag('smartQuotes'),
      dashes: flag('dashes'),
      replaceText: flag('replaceText'),
      ordinals: flag('ordinals'),
    },
  };
}

export function initialUiState(options: EditingOptions = readOptions()): WriteUiState {
  return {
    view: 'print',
    stylesPane: false,
    styleFilter: 'recommended',
    stylePreview: true,
    linkedDisabled: false,
    styleInspector: false,
    navigation: false,
    revealFormatting: false,
    selectionPane: false,
    revealSource: false,
    applyStyles: false,
    styleDialog: null,
    styleInstances: null,
    spellcheck: true,
    ruler: true,
    hiddenText: false,
    find: { open: false, replace: false, seed: 0 },
    dialog: null,
    headerFooterFocus: 'header',
    headerFooterSection: null,
    pages: 1,
    frame: null,
    layout: null,
    hideWhiteSpace: false,
    comments: {
      show: true,
      pane: false,
      filter: 'all',
      active: null,
      hover: null,
      draft: null,
      editing: null,
      markup: 'all',
    },
    userThen: null,
    paragraphTab: 'indents',
    symbolTab: 'symbols',
    gridlines: true,
    borderPainter: false,
    pen: { style: 'single', width: 10, color: { kind: 'auto' } },
    options,
  };
}

export class UiStore {
  private state: WriteUiState;
  private readonly listeners = new Set<() => void>();

  constructor(initial: WriteUiState = initialUiState()) {
    this.state = initial;
  }

  getState = (): WriteUiState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(partial: Partial<WriteUiState>): void {
    this.state = { ...this.state, ...partial };
    for (const listener of [...this.listeners]) listener();
  }

  openFind(replace: boolean): void {
    this.set({ find: { open: true, replace, seed: this.state.find.seed + 1 } });
  }

  closeFind(): void {
    this.set({ find: { ...this.state.find, open: false } });
  }

  /**
   * Opens a dialog by name (null closes it); the header and footer dialog is
   * told which part, and which section (by index) when a page's strip asked.
   */
  openDialog(
    name: DialogId | null,
    focus: 'header' | 'footer' = 'header',
    section: number | null = null,
  ): void {
    this.set({ dialog: name, headerFooterFocus: focus, headerFooterSection: section });
  }

  setComments(values: Partial<CommentView>): void {
    this.set({ comments: { ...this.state.comments, ...values } });
  }
}
