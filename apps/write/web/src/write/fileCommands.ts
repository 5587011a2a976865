// The word processor's file commands over the platform adapter and the
// controller. The shell opens every further document in a window of its
// choosing, so New and Open ask nothing about the current document; only a
// replacement inside this window goes through the close guard.
import type { Platform } from '../app/platform';
import type { CloseGuard } from '../app/session/closeGuard';
import type { SyncController, Writer } from './sync/controller';
import type { DropChoice } from './saveDrops';
import { fetchTemplate, templateAddress } from './templates';

export interface FileCommands {
  newDocument(): Promise<void>;
  /** The template file ("letter.de.dotx") from the page's own templates. */
  newFromTemplate(file: string): Promise<boolean>;
  open(): Promise<boolean>;
  save(): Promise<boolean>;
  saveAs(): Promise<boolean>;
  /** Saves under the given name (a remote folder's target, the close guard's choice). */
  saveNamed(name: string): Promise<boolean>;
  closeWindow(): Promise<void>;
}

/** A name to save under: a template keeps ".dotx", anything else ends in ".docx". */
export function documentFileName(name: string): string {
  const trimmed = name.trim();
  const lower = trimmed.toLowerCase();
  return lower.endsWith('.dotx') || lower.endsWith('.docx') ? trimmed : trimmed + '.docx';
}

export function fileCommands(
  platform: Platform,
  controller: SyncController,
  guard: () => CloseGuard,
  askDrops?: (drops: readonly string[]) => Promise<DropChoice>,
): FileCommands {
  // Writing over the document's own file deletes what it held and could not
  // be kept: the user chooses first, and a copy leaves that file as it is.
  const writer =
    (saveAs: boolean): Writer =>
    async (name, bytes, drops) => {
      const choice = !saveAs && drops?.length && askDrops ? await askDrops(drops) : 'anyway';
      if (choice === 'cancel') return false;
      return platform.saveFile(name, bytes, { saveAs: saveAs || choice === 'copy' });
    };
  return {
    newDocument: () => platform.windows.newWindow(),
    async newFromTemplate(file) {
      if ((await guard().ensureSaved()) === 'cancel') return false;
      try {
        return await controller.newFromTemplate(await fetchTemplate(templateAddress(file)), file);
      } catch (error) {
        controller.pushError(error);
        return false;
      }
    },
    async open() {
      try {
        const file = await platform.openFile();
        return file ? await controller.openDocx(file.bytesBase64, file.name) : false;
      } catch (error) {
        controller.pushError(error);
        return false;
      }
    },
    // A document without a name (new, or made from a template) has no file
    // of its own yet: its first save asks where to put it.
    save: () => controller.saveDocx(writer(controller.getState().name === null)),
    saveAs: () => controller.saveDocx(writer(true), undefined, writer(false)),
    saveNamed: (name) =>
      controller.saveDocx(writer(controller.getState().name === null), documentFileName(name)),
    closeWindow: () => platform.windows.closeWindow().catch(() => undefined),
  };
}

/** Ctrl+N, Ctrl+O, Ctrl+S, F12 and Ctrl+W; answers whether the key was one of them. */
export function fileShortcut(event: KeyboardEvent, commands: FileCommands): boolean {
  const mod = event.ctrlKey || event.metaKey;
  const key = event.key.toLowerCase();
  let run: (() => Promise<unknown>) | null = null;
  if (event.key === 'F12' && !mod && !event.altKey) run = commands.saveAs;
  else if (mod && !event.altKey && !event.shiftKey) {
    if (key === 'n') run = commands.newDocument;
    else if (key === 'o') run = commands.open;
    else if (key === 's') run = commands.save;
    else if (key === 'w') run = commands.closeWindow;
  }
  if (!run) return false;
  event.preventDefault();
  void run();
  return true;
}
