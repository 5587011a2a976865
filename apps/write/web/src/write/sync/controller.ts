// The single owner of the link between the editor and the native session.
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { ReplaceStep } from '@tiptap/pm/transform';
import {
  isObj,
  type DocumentData,
  type JsonObject,
  type Note,
  type NumberingTable,
  type Section,
} from '../model/types';
import { documentNode } from '../convert/toEditor';
import { dropHeldLabels } from '../editor/listLabels';
import { visitIds } from '../convert/toModel';
import type { WriteCommand } from '../commands';
import { mapDocument } from '../diff/document';
import type { FollowUp, MapperOptions } from '../diff/options';
import { firstScreenBlocks } from './firstScreen';
import { reconcile, type Patch } from './reconcile';
import { restoreSelection, saveSelection } from './selection';
import { WriteApi, WriteApiError, type Backend, type Envelope, type Reply } from './writeApi';

/** An error as a toast shows it: a reply error's code and message, else its text. */
function errorText(error: unknown): string {
  return error instanceof WriteApiError
    ? `${error.code}: ${error.message}`
    : error instanceof Error
      ? error.message
      : String(error);
}

export interface Toast {
  id: number;
  message: string;
  /** Stays until the user dismisses it. */
  sticky?: boolean;
}

export interface SyncState {
  ready: boolean;
  revision: number;
  dirty: boolean;
  canUndo: boolean;
  canRedo: boolean;
  name: string | null;
  info: string | null;
  warnings: JsonObject[];
  toasts: Toast[];
  /** A document is being opened: the editor takes no edits until it is there. */
  loading: boolean;
}

export interface QueueEntry {
  request: JsonObject;
  kind: 'optimistic' | 'remote';
  followUp?: FollowUp;
}

export type Writer = (
  name: string,
  bytesBase64: string,
  /** What the document's file held that these bytes lack. */
  drops?: readonly string[],
) => Promise<{ name?: string } | boolean | null | undefined>;

function isTemplate(name: string): boolean {
  return name.trim().toLowerCase().endsWith('.dotx');
}

/** How long an error stays on screen. */
const TOAST_MS = 6000;

/** The longest wait for that first screen (a hidden page draws nothing). */
const FIRST_SCREEN_WAIT_MS = 1000;

/**
 * Resolves once the editor's pages have been laid out again (or the editor
 * lays out none) and a frame has been drawn, or after the wait at most.
 */
function firstScreenDrawn(dom: HTMLElement): Promise<void> {
  return new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (dom.dataset.pagination === 'done') drawn();
    });
    const finish = () => {
      clearTimeout(timer);
      watch.disconnect();
      dom.removeEventListener('fennory-layout', drawn);
      resolve();
    };
    const timer = setTimeout(finish, FIRST_SCREEN_WAIT_MS);
    function drawn() {
      if (typeof requestAnimationFrame !== 'function') return finish();
      requestAnimationFrame(() => requestAnimationFrame(finish));
    }
    dom.addEventListener('fennory-layout', drawn);
    watch.observe(dom, { attributes: true, attributeFilter: ['data-pagination'] });
  });
}

const ID_KEYS = new Set(['block', 'blocks', 'ids', 'after', 'parent', 'id', 'table', 'cells']);

/**
 * Replaces the editor document by another, keeping the nodes that did not
 * change. The editor's view keeps the nodes it drew when new ones are equal,
 * so a wholesale replacement would leave every later update comparing the
 * whole body deeply instead of by identity.
 */
function replaceChanged(tr: Transaction, next: PMNode): void {
  const old = tr.doc;
  const start = old.content.findDiffStart(next.content);
  if (start === null) return;
  let { a: endOld, b: endNew } = old.content.findDiffEnd(next.content)!;
  const overlap = start - Math.min(endOld, endNew);
  if (overlap > 0) {
    endOld += overlap;
    endNew += overlap;
  }
  // The slice goes in as it stands: a fitted replacement puts what follows
  // a change inside a cell into that cell, where a cell takes any block.
  if (!tr.maybeStep(new ReplaceStep(start, endOld, next.slice(start, endNew))).failed) return;
  // A slice that does not fit there as it stands: the whole body goes.
  tr.replaceWith(0, old.content.size, next.content);
}

export class MediaUrlCache {
  private readonly urls = new Map<number, Promise<string>>();
  private readonly resolved = new Map<number, string>();
  private readonly api: WriteApi;

  constructor(api: WriteApi) {
    this.api = api;
  }

  resolve(id: number): Promise<string> {
    const cached = this.urls.get(id);
    if (cached) return cached;
    const promise = this.api.getMedia(id).then((reply) => {
      const type = String(reply.contentType);
      const base64 = String(reply.bytesBase64);
      if (typeof URL.createObjectURL !== 'function') return `data:${type};base64,${base64}`;
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      return URL.createObjectURL(new Blob([bytes], { type }));
    });
    promise.then(
      (url) => this.urls.get(id) === promise && this.resolved.set(id, url),
      () => this.urls.delete(id),
    );
    this.urls.set(id, promise);
    return promise;
  }

  /** The address of a picture already resolved, for drawing it at once. */
  known(id: number): string | undefined {
    return this.resolved.get(id);
  }

  clear(): void {
    for (const promise of this.urls.values()) {
      promise.then(
        (url) => {
          if (url.startsWith('blob:')) URL.revokeObjectURL(url);
        },
        () => undefined,
      );
    }
    this.urls.clear();
    this.resolved.clear();
  }
}

export class SyncController {
  readonly api: WriteApi;
  view: EditorView | null = null;
  numbering: NumberingTable = { defs: [] };
  styles: JsonObject | null = null;
  page: JsonObject | null = null;
  sections: Section[] = [];
  notes: Note[] = [];
  comments: JsonObject[] = [];
  properties: JsonObject = {};
  settings: JsonObject = {};
  /** The typefaces of the document's theme by slot, as the core read them from its file. */
  themeFonts: JsonObject = {};
  /** The colours of the document's theme by slot, likewise. */
  themeColors: JsonObject = {};
  separators: JsonObject = {};
  people: JsonObject[] = [];
  user: { name: string; initials: string } | null = null;
  /** A command to run just before saving (the refresh of field results). */
  beforeSave: (() => WriteCommand | null) | null = null;
  /** The style set new documents get (the user's stored default), or none for the built-in one. */
  defaultStyleSet: (() => JsonObject | null) | null = null;
  /** The words for a file that did not open, in the page's language. */
  openFailedText: (name: string, reason: string) => string = (name, reason) => `${name}: ${reason}`;
  /** Extra members of the save request ({pages} in the page layout view). */
  saveStats: (() => JsonObject) | null = null;
  /** The properties as the save in progress will leave them, while beforeSave runs. */
  savingProperties: JsonObject | null = null;
  queue: QueueEntry[] = [];
  busy = false;
  private idleWaiters: (() => void)[] = [];
  tempMap = new Map<number, number>();
  remote = 0;
  toastSeq = 0;
  /**
   * When the last document finished opening (performance.now): input that
   * happened before it, delivered late by a busy page, was meant for the
   * document it replaced.
   */
  loadedAt = 0;
  private toastTimers = new Map<number, ReturnType<typeof setTimeout>>();
  state: SyncState = {
    ready: false,
    revision: 0,
    dirty: false,
    canUndo: false,
    canRedo: false,
    name: null,
    info: null,
    warnings: [],
    toasts: [],
    loading: false,
  };
  private readonly listeners = new Set<() => void>();
  readonly media: MediaUrlCache;

  constructor(backend: Backend) {
    this.api = new WriteApi(backend);
    this.media = new MediaUrlCache(this.api);
  }

  getState(): SyncState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  set(partial: Partial<SyncState>): void {
    this.state = { ...this.state, ...partial };
    for (const listener of [...this.listeners]) listener();
  }

  pushError(error: unknown, sticky = false): void {
    this.toastSeq += 1;
    const message = errorText(error);
    const id = this.toastSeq;
    this.set({
      toasts: [...this.state.toasts, sticky ? { id, message, sticky } : { id, message }],
    });
    if (!sticky)
      this.toastTimers.set(
        id,
        setTimeout(() => this.dismissToast(id), TOAST_MS),
      );
  }

  dismissToast(id: number): void {
    clearTimeout(this.toastTimers.get(id));
    this.toastTimers.delete(id);
    this.set({ toasts: this.state.toasts.filter((t) => t.id !== id) });
  }

  showInfo(text: string | null): void {
    this.set({ info: text });
  }

  attach(view: EditorView): void {
    this.view = view;
  }

  detach(): void {
    this.view = null;
  }

  idle(): Promise<void> {
    if (!this.busy && this.queue.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  run(command: WriteCommand): Promise<void> {
    this.enqueue({ request: { type: 'apply', command: command as JsonObject }, kind: 'remote' });
    return this.idle();
  }

  undo(): Promise<void> {
    this.enqueue({ request: { type: 'undo' }, kind: 'remote' });
    return this.idle();
  }

  redo(): Promise<void> {
    this.enqueue({ request: { type: 'redo' }, kind: 'remote' });
    return this.idle();
  }

  enqueue(entry: QueueEntry): void {
    this.queue.push(entry);
    void this.pump();
  }

  private async pump(): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    try {
      while (this.queue.length) await this.process(this.queue.shift() as QueueEntry);
    } finally {
      this.busy = false;
      const waiters = this.idleWaiters;
      this.idleWaiters = [];
      for (const waiter of waiters) waiter();
    }
  }

  realId(id: number): number {
    return id < 0 ? (this.tempMap.get(id) ?? id) : id;
  }

  private mapIds(value: unknown, underIdKey: boolean): unknown {
    if (underIdKey && typeof value === 'number') return this.realId(value);
    if (Array.isArray(value)) {
      if (underIdKey && value.every((v) => typeof v === 'number'))
        return value.map((v: number) => this.realId(v));
      return value.map((v) => this.mapIds(v, false));
    }
    if (isObj(value)) {
      const out: JsonObject = {};
      for (const [key, member] of Object.entries(value))
        out[key] = this.mapIds(member, ID_KEYS.has(key)) as JsonObject[string];
      return out;
    }
    return value;
  }

  pendingIds(): Set<number> {
    const ids = new Set<number>();
    const walk = (value: unknown, underIdKey: boolean) => {
      if (underIdKey && typeof value === 'number') {
        ids.add(value);
        ids.add(this.realId(value));
      } else if (Array.isArray(value)) {
        const numbers = underIdKey && value.every((v) => typeof v === 'number');
        for (const v of value) walk(v, numbers);
      } else if (isObj(value)) {
        for (const [key, member] of Object.entries(value)) walk(member, ID_KEYS.has(key));
      }
    };
    for (const entry of this.queue) walk(entry.request, false);
    return ids;
  }

  dispatchRemote(tr: Transaction): void {
    const view = this.view;
    if (!view) return;
    tr.setMeta('fennorySync', 'remote').setMeta('addToHistory', false);
    this.remote += 1;
    try {
      view.dispatch(tr);
    } finally {
      this.remote -= 1;
    }
  }

  get mapperOptions(): MapperOptions {
    const styles = Array.isArray(this.styles?.styles) ? (this.styles.styles as JsonObject[]) : [];
    const fallback = styles.find(
      (s) => s.isDefault === true && (s.kind === 'paragraph' || s.kind === 'linked'),
    );
    return {
      defaultStyle: typeof fallback?.id === 'string' ? fallback.id : 'Normal',
      listKindOf: (numId) => {
        const def = this.numbering.defs.find((d) => d.id === numId);
        // A definition without levels says nothing of its kind.
        const first = def?.levels[0];
        if (!first) return undefined;
        return first.kind === 'bullet' ? 'bullet' : 'decimal';
      },
    };
  }

  private takeSideTables(patch: JsonObject): void {
    if (isObj(patch.numbering)) this.numbering = patch.numbering as unknown as NumberingTable;
    if (isObj(patch.styles)) this.styles = patch.styles;
    if (isObj(patch.page)) this.page = patch.page;
    if (Array.isArray(patch.sections)) this.sections = patch.sections as unknown as Section[];
    if (Array.isArray(patch.notes)) this.notes = patch.notes as unknown as Note[];
    if (Array.isArray(patch.comments)) this.comments = patch.comments as JsonObject[];
    if (isObj(patch.properties)) this.properties = patch.properties;
    if (isObj(patch.settings)) this.settings = patch.settings;
    if (isObj(patch.separators)) this.separators = patch.separators;
  }

  private renameIds(idMap: [number, number][]): void {
    const view = this.view;
    if (!view || !idMap.length) return;
    const map = new Map(idMap);
    const tr = view.state.tr;
    visitIds(view.state.doc, new Set(map.keys()), (node, pos) => {
      tr.setNodeAttribute(pos, 'id', map.get(node.attrs.id));
    });
    if (tr.docChanged) this.dispatchRemote(tr);
  }

  private async process(entry: QueueEntry): Promise<void> {
    const request = this.mapIds(entry.request, false) as JsonObject;
    let envelope: Envelope;
    try {
      envelope = await this.api.send(request);
    } catch (error) {
      await this.fail(error);
      return;
    }
    if (envelope.revision < this.state.revision) return;
    const patch = envelope.patch as Patch;
    const idMap = Array.isArray(patch.idMap) ? (patch.idMap as [number, number][]) : [];
    for (const [temp, real] of idMap) this.tempMap.set(temp, real);
    this.takeSideTables(patch as JsonObject);
    this.set({
      revision: envelope.revision,
      dirty: envelope.dirty,
      canUndo: envelope.canUndo,
      canRedo: envelope.canRedo,
      info: typeof patch.info === 'string' ? patch.info : this.state.info,
    });
    try {
      this.renameIds(idMap);
      reconcile(this, patch, entry.kind);
    } catch (error) {
      await this.fail(error);
      return;
    }
    if (entry.followUp) {
      this.queue.unshift({
        request: {
          type: 'apply',
          command: { type: 'applyList', blocks: entry.followUp.ids, kind: entry.followUp.kind },
        },
        kind: 'remote',
      });
    }
  }

  private async fail(error: unknown): Promise<void> {
    this.pushError(error);
    this.queue = [];
    await this.reload();
  }

  onUpdate(view: EditorView, previous: EditorState): void {
    if (this.remote > 0 || !this.state.ready || this.state.loading) return;
    if (previous.doc === view.state.doc) return;
    let result;
    try {
      result = mapDocument(previous.doc, view.state.doc, this.mapperOptions);
    } catch (error) {
      this.pushError(error);
      void this.reload();
      return;
    }
    if (!result) return;
    this.enqueue({
      request: { type: 'apply', command: result.command as JsonObject },
      kind: 'optimistic',
      ...(result.followUp ? { followUp: result.followUp } : {}),
    });
  }

  setDocument(
    doc: DocumentData,
    envelope: Envelope,
    name: string | null = this.state.name,
    keepSelection = false,
  ): void {
    this.numbering = doc.numbering ?? { defs: [] };
    this.styles = doc.styles ?? null;
    this.page = doc.page ?? null;
    this.sections = doc.sections ?? [];
    this.notes = doc.notes ?? [];
    this.comments = doc.comments ?? [];
    this.properties = doc.properties ?? {};
    this.settings = doc.settings ?? {};
    this.separators = doc.separators ?? {};
    this.people = doc.people ?? [];
    this.tempMap.clear();
    const view = this.view;
    if (view) {
      const saved = saveSelection(view.state);
      const tr = view.state.tr;
      replaceChanged(tr, documentNode(view.state.schema, doc));
      // The document brings every paragraph's own label.
      dropHeldLabels(tr);
      if (keepSelection) restoreSelection(tr, saved);
      else tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(1, tr.doc.content.size))));
      this.dispatchRemote(tr);
      // A new document is laid out at once, not after the pause that lets an
      // edit's typing go on first.
      view.dom.dispatchEvent(new Event('fennory-relayout'));
    }
    this.set({
      ready: true,
      revision: envelope.revision,
      dirty: envelope.dirty,
      canUndo: envelope.canUndo,
      canRedo: envelope.canRedo,
      name,
    });
  }

  private install(reply: Reply, name: string | null, keepSelection = false): void {
    this.themeFonts = isObj(reply.themeFonts) ? reply.themeFonts : {};
    this.themeColors = isObj(reply.themeColors) ? reply.themeColors : {};
    this.setDocument(
      reply.doc as unknown as DocumentData,
      reply.envelope as unknown as Envelope,
      name,
      keepSelection,
    );
  }

  /**
   * Installs a long document's first blocks and lets the page draw them; the
   * editor still takes no edits, the whole document follows.
   */
  private async showFirstScreen(reply: Reply, name: string | null): Promise<void> {
    const doc = reply.doc as unknown as DocumentData;
    if (!this.view || !Array.isArray(doc.body)) return;
    const blocks = firstScreenBlocks(doc.body);
    if (blocks >= doc.body.length) return;
    const first = { ...doc, body: doc.body.slice(0, blocks) };
    const drawn = firstScreenDrawn(this.view.dom);
    this.install({ ...reply, doc: first as unknown as JsonObject }, name);
    await drawn;
  }

  /** Runs one lifecycle request and installs the document it answers with. */
  private async replaceDocument(
    request: () => Promise<Reply>,
    name: string | null,
    after: (reply: Reply) => Partial<SyncState>,
    opening: string | null = null,
  ): Promise<boolean> {
    await this.idle();
    this.set({ loading: true });
    try {
      const reply = await request();
      this.media.clear();
      await this.showFirstScreen(reply, name);
      this.install(reply, name);
      this.set(after(reply));
      return true;
    } catch (error) {
      // A file that did not open is named, and the message waits for the user.
      if (opening === null) this.pushError(error);
      else this.pushError(this.openFailedText(opening, errorText(error)), true);
      return false;
    } finally {
      this.loadedAt = performance.now();
      this.set({ loading: false });
    }
  }

  /**
   * The document now installed was on screen from `time` (a static sheet of
   * it showed before the editor could take it): input made since is meant
   * for it, however late a busy page delivers it.
   */
  shownSince(time: number): void {
    this.loadedAt = Math.min(this.loadedAt, time);
  }

  async newDocument(styleSet: JsonObject | undefined = this.defaultStyleSet?.() ?? undefined) {
    await this.replaceDocument(
      () => this.api.newDocument(styleSet),
      null,
      () => ({ warnings: [], info: null }),
    );
  }

  async load(document: JsonObject, name: string | null = null): Promise<void> {
    await this.replaceDocument(
      () => this.api.load(document),
      name,
      () => ({}),
    );
  }

  openDocx(bytesBase64: string, name: string): Promise<boolean> {
    return this.replaceDocument(
      () => this.api.openDocx(bytesBase64, name),
      name,
      (reply) => ({ warnings: reply.warnings as JsonObject[], info: null }),
      name,
    );
  }

  restoreRecovery(json: string, name?: string): Promise<boolean> {
    return this.replaceDocument(
      () => this.api.restoreRecovery(json, name),
      name ?? null,
      () => ({ warnings: [], info: null }),
    );
  }

  newFromTemplate(bytesBase64: string, name: string): Promise<boolean> {
    return this.replaceDocument(
      () => this.api.newFromTemplate(bytesBase64, name),
      null,
      (reply) => ({ warnings: reply.warnings as JsonObject[], info: null }),
    );
  }

  async setUser(name = '', initials = ''): Promise<void> {
    const n = name.trim();
    const i = initials.trim();
    this.user = n ? { name: n, initials: i } : null;
    try {
      await this.api.setUser(n, i);
    } catch (error) {
      this.pushError(error);
    }
    this.set({});
  }

  /** The document properties as a save at that time leaves them. */
  private savedProperties(modified: string, pages: unknown): JsonObject {
    const p: JsonObject = { ...this.properties, modified };
    if (p.created == null) p.created = modified;
    if (this.user) {
      p.lastModifiedBy = this.user.name;
      if (p.author == null) p.author = this.user.name;
    }
    if (pages !== undefined) p.pages = pages as JsonObject[string];
    p.revision = (typeof p.revision === 'number' ? p.revision : 0) + 1;
    return p;
  }

  /**
   * Saves through the writer (name, base64 bytes) → a result, or nothing when
   * the user cancelled; a second writer takes the other kind when the saved
   * name's kind (.docx or .dotx) differs from the name asked for.
   */
  async saveDocx(writer: Writer, name?: string, otherKind?: Writer): Promise<boolean> {
    await this.idle();
    try {
      const modified = new Date().toISOString().replace(/\.\d{3}Z$/, 'Z');
      const options: JsonObject = { modified, ...(this.saveStats?.() ?? {}) };
      if (this.user) options.user = this.user.name;
      if (name !== undefined) options.template = isTemplate(name);
      this.savingProperties = this.savedProperties(modified, options.pages);
      let command: WriteCommand | null;
      try {
        command = this.beforeSave?.() ?? null;
      } finally {
        this.savingProperties = null;
      }
      if (command) await this.run(command);
      const saved = await this.api.saveDocx(options);
      this.properties = this.savedProperties(modified, options.pages);
      const asked = name ?? String(saved.suggestedName);
      const drops = Array.isArray(saved.drops) ? saved.drops.map(String) : [];
      const result = await writer(asked, String(saved.bytesBase64), drops);
      if (!result) return false;
      const savedName =
        typeof result === 'object' && typeof result.name === 'string' ? result.name : asked;
      if (otherKind && isTemplate(savedName) !== isTemplate(asked)) {
        const again = await this.api.saveDocx({ template: isTemplate(savedName) });
        if (!(await otherKind(savedName, String(again.bytesBase64)))) return false;
      }
      const state = await this.api.markSaved(savedName);
      this.set({
        dirty: state.dirty === true,
        name: savedName,
        revision: Math.max(this.state.revision, Number(state.revision)),
      });
      return true;
    } catch (error) {
      this.savingProperties = null;
      this.pushError(error);
      return false;
    }
  }

  async reload(): Promise<void> {
    try {
      const reply = await this.api.getDocument();
      this.install(reply, this.state.name, true);
    } catch (error) {
      this.pushError(error);
    }
  }
}
