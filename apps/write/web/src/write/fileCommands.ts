// The word processor's file commands over the platform adapter and the
// controller. The shell opens every further document in a window of its
// choosing, so New and Open ask nothing about the current document; only a
// replacement inside this window goes through the close guard.
import type { Platform } from '../app/platform';
import type { CloseGuard } from '../app/session/closeGuard';
import type { SyncController, Writer } from './sync/controller';

export interface FileCommands {
  newDocument(): Promise<void>;
  newFromTemplate(bytesBase64: string, name: string): Promise<boolean>;
  open(): Promise<boolean>;
  save(): Promise<boolean>;
  saveAs(): Promise<boolean>;
  closeWindow(): Promise<void>;
}

export function fileCommands(
  platform: Platform,
  controller: SyncController,
  guard: () => CloseGuard,
): FileCommands {
  const writer =
    (saveAs: boolean): Writer =>
    (name, bytes) =>
      platform.saveFile(name, bytes, { saveAs });
  return {
    newDocument: () => platform.windows.newWindow(),
    async newFromTemplate(bytesBase64, name) {
      if ((await guard().ensureSaved()) === 'cancel') return false;
      return controller.newFromTemplate(bytesBase64, name);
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
