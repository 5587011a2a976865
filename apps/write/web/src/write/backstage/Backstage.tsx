// The File view: document commands on the accent strip at the left, a page
// at the right (Home with the recent documents and privacy, Info, Print).
// It opens on the window event "fennory:open-backstage" (the File button,
// Alt+F and the print shortcut send it) and stays mounted while closed, so
// that the New gallery and the Options dialog it opens outlive it. Options…
// opens the Settings dialog, whose General page leads to the word
// processor's Options.
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { VERSION, shortVersion } from '../../app/bridge';
import { LanguageSelect, useLanguage, useTranslate } from '../../app/i18n/react';
import { tooltipOf } from '../../app/controls/buttons';
import { FOCUSABLE } from '../../app/controls/sheets';
import { triggerShortcut } from '../../app/controls/keys';
import type { Platform } from '../../app/platform';
import type { DocumentSession } from '../../app/session/documentSession';
import type { RemoteFolderClient } from '../../app/remote/client';
import { ConnectionPrivacy } from '../../app/remote/ConnectorOverlays';
import { RemotePlacesPage } from '../../app/remote/RemotePlaces';
import type { RecentEntry } from '../../app/session/storage';
import type { FileCommands } from '../fileCommands';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { APP_NAME } from '../../app/platform';
import { OPEN_SETTINGS } from '../../app/ai/loader';
import { InfoPage } from './InfoPage';
import { PrintPanel } from './PrintPanel';
import { NewGallery } from './NewGallery';
import './backstage.css';

import { focusToReturn, listenPageRequests, type BackstagePage } from './requests';

export { OPEN_BACKSTAGE, openBackstage, type BackstagePage } from './requests';

/** Today: hours and minutes; another day: the day, the short month and the time. */
export function timeDisplay(ms: number, language: string, now = Date.now()): string {
  const date = new Date(ms);
  const time = date.toLocaleTimeString(language, { hour: '2-digit', minute: '2-digit' });
  if (date.toDateString() === new Date(now).toDateString()) return time;
  return date.toLocaleDateString(language, { day: 'numeric', month: 'short' }) + ' ' + time;
}

function usePageRequests(onOpen: (page: BackstagePage) => void) {
  const latest = useRef(onOpen);
  latest.current = onOpen;
  useEffect(() => listenPageRequests((page) => latest.current(page)), []);
}

function RecentSection({
  session,
  onOpen,
}: {
  session: DocumentSession;
  onOpen: (entry: RecentEntry) => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const state = useSyncExternalStore(
    (cb) => session.subscribe(cb),
    () => session.getState(),
  );
  useEffect(() => void session.refresh(), [session]);
  return (
    <section className="fny-bs-section" aria-label={t('recent.title')} data-testid="recent">
      <h2>{t('recent.title')}</h2>
      {state.recent.length === 0 && <p className="fny-bs-muted">{t('recent.empty')}</p>}
      {state.recent.map((entry) => {
        const where = entry.remote ? '? › ' + entry.remote.path : (entry.path ?? '');
        return (
          <button
            key={(entry.path ?? entry.name) + entry.openedAt}
            type="button"
            className="fny-bs-recent"
            data-testid="recent-entry"
            title={where}
            onClick={() => onOpen(entry)}
          >
            <span className="fny-bs-recent-name">{entry.name}</span>
            {where && <span className="fny-bs-recent-path">{where}</span>}
            <span className="fny-bs-recent-time">{timeDisplay(entry.openedAt, language)}</span>
          </button>
        );
      })}
    </section>
  );
}

function PrivacySection({ session }: { session: DocumentSession }) {
  const t = useTranslate();
  const keep = useSyncExternalStore(
    (cb) => session.subscribe(cb),
    () => session.getState().keepAutosave,
  );
  const [removed, setRemoved] = useState(false);
  return (
    <section className="fny-bs-section" aria-label={t('privacy.title')} data-testid="privacy">
      <h2>{t('privacy.title')}</h2>
      <p>{t('privacy.desktop')}</p>
      <p className="fny-bs-muted">{t('privacy.report')}</p>
      <label className="fny-check-row">
        <input
          type="checkbox"
          checked={keep}
          onChange={(e) => {
            setRemoved(false);
            void session.setKeepAutosave(e.target.checked);
          }}
        />
        <span>{t('privacy.keepDesktop')}</span>
      </label>
      <button
        type="button"
        className="fny-button"
        data-testid="privacy-remove"
        onClick={() => void session.clearLocalData().then(() => setRemoved(true))}
      >
        {t('privacy.removeDesktop')}
      </button>
      {removed && (
        <p role="status" data-testid="privacy-removed">
          {t('privacy.removed')}
        </p>
      )}
    </section>
  );
}

function Entry({
  label,
  shortcut,
  tooltip,
  current,
  onClick,
  testId,
}: {
  label: string;
  shortcut?: string;
  tooltip?: string;
  current?: boolean;
  onClick: () => void;
  testId: string;
}) {
  const language = useLanguage();
  return (
    <button
      type="button"
      className={'fny-bs-entry' + (current ? ' fny-bs-current' : '')}
      aria-current={current ? 'page' : undefined}
      title={tooltipOf(tooltip ?? label, shortcut, undefined, language)}
      data-testid={testId}
      onClick={onClick}
    >
      {label}
    </button>
  );
}

/** The remote save's default name: the title without "•", else "Untitled.docx"; a path's last segment. */
export function defaultFileName(title: string | null, untitled: string): string {
  const name = (title ?? '').replace(/\s*•$/, '').trim().split(/[\\/]/).pop() ?? '';
  return !name || name === untitled ? untitled + '.docx' : name;
}

export function Backstage({
  platform,
  remote = null,
  session,
  commands,
  controller,
  features,
  editor,
  first,
}: {
  platform: Platform;
  remote?: RemoteFolderClient | null;
  session: DocumentSession;
  commands: FileCommands;
  controller: SyncController;
  features: WriteFeatures;
  editor: Editor | null;
  /** The request that loaded the view, answered as it mounts, with the focus to go back to. */
  first?: { page: BackstagePage; before: HTMLElement | null };
}) {
  const t = useTranslate();
  const canPrint = platform.capabilities.print;
  const [open, setOpen] = useState(first !== undefined);
  const [page, setPage] = useState<BackstagePage>(() =>
    first && !(first.page === 'print' && !canPrint) ? first.page : 'home',
  );
  const panel = useRef<HTMLDivElement>(null);
  const before = useRef<HTMLElement | null>(first?.before ?? null);
  const name = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().name,
  );
  const dirty = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().dirty,
  );
  usePageRequests((next) => {
    if (!open) before.current = focusToReturn();
    setPage(next === 'print' && !canPrint ? 'home' : next);
    setOpen(true);
  });

  // Focus: the page's autofocus element, else its first control; back on close.
  useEffect(() => {
    if (!open) return;
    const node = panel.current;
    const target =
      node?.querySelector<HTMLElement>('.fny-bs-page [data-autofocus]:not([disabled])') ??
      node?.querySelector<HTMLElement>(FOCUSABLE);
    target?.focus();
  }, [open, page]);
  const close = () => {
    setOpen(false);
    const back = before.current;
    // Only a focus that was lost goes back. A dialog the command opened keeps
    // its own, and takes this as where the focus goes when it closes.
    requestAnimationFrame(() => {
      const active = document.activeElement;
      const lost = !active || active === document.body || !!active.closest('[role="tablist"]');
      const held = !!active?.closest('[role="dialog"][aria-modal="true"]');
      if ((lost || held) && back?.isConnected) back.focus();
    });
  };
  const command = (run: () => unknown) => () => {
    close();
    void run();
  };
  // PDFs are made from the print document: the Print page exports one where
  // the platform can, and tells how to print to PDF where it cannot.
  const onExportPdf = canPrint
    ? () => setPage('print')
    : command(() => platform.print().catch((error: unknown) => controller.pushError(error)));
  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
      return;
    }
    if (e.key !== 'Tab' || !panel.current) return;
    const list = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const index = list.indexOf(document.activeElement as HTMLElement);
    if (e.shiftKey && index <= 0) {
      e.preventDefault();
      list[list.length - 1]?.focus();
    } else if (!e.shiftKey && index === list.length - 1) {
      e.preventDefault();
      list[0]?.focus();
    }
  };
  const title = (name ?? t('doc.untitled')) + (dirty ? ' •' : '');
  let content: ReactNode;
  if (page === 'info')
    content = <InfoPage controller={controller} editor={editor} ui={features.ui} />;
  else if (page === 'print')
    content = <PrintPanel features={features} platform={platform} name={name} onDone={close} />;
  else if (remote && (page === 'open' || page === 'saveAs'))
    content = (
      <RemotePlacesPage
        key={page}
        client={remote}
        session={session}
        mode={page === 'open' ? 'open' : 'save'}
        onLocal={command(() => (page === 'open' ? commands.open() : triggerShortcut('F12')))}
        onDone={close}
        defaultName={defaultFileName(name, t('doc.untitled'))}
      />
    );
  else
    content = (
      <>
        <RecentSection
          session={session}
          onOpen={(entry) => {
            close();
            void session.openRecent(entry);
          }}
        />
        <PrivacySection session={session} />
        {remote && <ConnectionPrivacy client={remote} />}
      </>
    );
  return (
    <>
      {open && (
        <div
          ref={panel}
          className="fny-backstage"
          role="dialog"
          aria-modal="true"
          aria-label={t('ribbon.file')}
          data-testid="backstage"
          onKeyDown={onKeyDown}
        >
          <nav className="fny-bs-strip" aria-label={t('backstage.commands')}>
            <button
              type="button"
              className="fny-bs-back"
              aria-label={t('backstage.back')}
              title={t('backstage.backTip')}
              data-testid="backstage-back"
              onClick={close}
            >
              ←
            </button>
            <Entry
              label={t('backstage.home')}
              current={page === 'home'}
              testId="backstage-home"
              onClick={() => setPage('home')}
            />
            <Entry
              label={t('backstage.info')}
              current={page === 'info'}
              testId="backstage-info"
              onClick={() => setPage('info')}
            />
            <Entry
              label={t('backstage.new')}
              shortcut="Mod+N"
              testId="backstage-new"
              onClick={command(() => features.ui.openDialog('newDocument'))}
            />
            <Entry
              label={t('backstage.open')}
              shortcut="Mod+O"
              current={page === 'open'}
              testId="backstage-open"
              onClick={remote ? () => setPage('open') : command(() => commands.open())}
            />
            <Entry
              label={t('backstage.save')}
              shortcut="Mod+S"
              testId="backstage-save"
              onClick={command(() => commands.save())}
            />
            <Entry
              label={t('backstage.saveAs')}
              shortcut="F12"
              current={page === 'saveAs'}
              testId="backstage-save-as"
              onClick={
                remote && session.canSaveRemote()
                  ? () => setPage('saveAs')
                  : command(() => triggerShortcut('F12'))
              }
            />
            {canPrint && (
              <Entry
                label={t('backstage.print')}
                tooltip={t('backstage.print')}
                shortcut="Mod+P"
                current={page === 'print'}
                testId="backstage-print"
                onClick={() => setPage('print')}
              />
            )}
            <Entry
              label={t('backstage.exportPdf')}
              shortcut={canPrint ? undefined : 'Mod+P'}
              testId="backstage-export-pdf"
              onClick={onExportPdf}
            />
            <hr className="fny-bs-rule" />
            <Entry
              label={t('backstage.close')}
              testId="backstage-close"
              onClick={command(() => triggerShortcut('Mod+N'))}
            />
            <Entry
              label={t('backstage.options')}
              testId="backstage-options"
              onClick={command(() => window.dispatchEvent(new Event(OPEN_SETTINGS)))}
            />
            <label className="fny-bs-language">
              <span>{t('language.label')}</span>
              <LanguageSelect testId="backstage-language" />
            </label>
            <span className="fny-bs-version" title={VERSION}>
              {APP_NAME} {shortVersion(VERSION)}
            </span>
          </nav>
          <div className="fny-bs-main">
            <header className="fny-bs-header">
              <span className="fny-bs-app">{APP_NAME}</span>
              <h1 className="fny-bs-title">{title}</h1>
            </header>
            <div className="fny-bs-page">{content}</div>
          </div>
        </div>
      )}
      <NewGallery ui={features.ui} commands={commands} />
    </>
  );
}
