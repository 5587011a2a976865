// The remote places of the File view: the connection chooser, the folder
// browser of the chosen connection, and the dialog that adds or edits one.
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
} from 'react';
import { CheckRow, Dialog, FieldRow } from '../controls/dialog';
import { ButtonRow, DialogButton, DialogForm, TextRow } from '../controls/form';
import { useLanguage, useTranslate } from '../i18n/react';
import type { DocumentSession } from '../session/documentSession';
import { checkAddress, originOf, type ConnectionForm, type RemoteFolderClient } from './client';
import { normalizeError } from './errors';
import { useRemoteState } from './ConnectorOverlays';
import { ACCEPTED, prepareListing, rowsInView, type Listing } from './listing';
import './remote.css';
import {
  breadcrumbPaths,
  extensionOf,
  joinPath,
  lastSegment,
  parentPath,
  type ConnectionRecord,
  type ConnectorEntry,
} from './store';

const GLYPHS = {
  cloud: 'M6 15h8.5a3.5 3.5 0 0 0 .4-7A5 5 0 0 0 5.3 9.1 3 3 0 0 0 6 15z',
  folder: 'M2.5 5.5h5l1.5 2h8.5v8h-15z',
  file: 'M5 2.5h6.5l3.5 3.5v11.5H5zM11.5 2.5V6H15',
};

function Glyph({ name }: { name: keyof typeof GLYPHS }) {
  return (
    <svg
      className="fny-icon"
      width={16}
      height={16}
      viewBox="0 0 20 20"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={GLYPHS[name]} />
    </svg>
  );
}
const withoutScheme = (url: string) => url.replace(/^https?:\/\//, '');

/** Bytes below 1024, else KB … TB: one decimal below 10. */
export function sizeText(size: number | null, language: string): string {
  if (size === null) return '';
  if (size < 1024) return size.toLocaleString(language) + ' B';
  const units = ['KB', 'MB', 'GB', 'TB'];
  let value = size / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  const digits = value < 10 ? 1 : 0;
  const text = value.toLocaleString(language, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  });
  return text + ' ' + units[unit];
}

/** The save footer's name: trimmed, ".docx" added when it has no extension; null for a bad one. */
export function saveName(text: string): string | null {
  const name = text.trim();
  if (!name || name.includes('/')) return null;
  return extensionOf(name) ? name : name + ACCEPTED[0];
}

/** The tree's visible nodes in order, without recursion: each with its depth. */
export function treeRows(
  tree: ReadonlyMap<string, readonly string[]>,
  expanded: ReadonlySet<string>,
): { path: string; depth: number }[] {
  const rows: { path: string; depth: number }[] = [];
  const stack = [{ path: '/', depth: 0 }];
  while (stack.length) {
    const node = stack.pop()!;
    rows.push(node);
    if (!expanded.has(node.path)) continue;
    const children = tree.get(node.path) ?? [];
    for (let i = children.length - 1; i >= 0; i--)
      stack.push({ path: children[i]!, depth: node.depth + 1 });
  }
  return rows;
}

// The heights of a file row and of a tree node, as remote.css sets them: a
// list draws only the rows in view, and places them by these.
const ROW_HEIGHT = 28;
const NODE_HEIGHT = 24;
// What a list box without a layout of its own is taken to show (its largest height).
const FALLBACK_HEIGHT = 352;

/**
 * Where a scrolled list box stands: its scroll position from the start of the
 * rows (`start`, the element drawn before the first row) and its height.
 */
function useScrolledView(
  box: RefObject<HTMLElement | null>,
  start: RefObject<HTMLElement | null>,
): { top: number; height: number } {
  const [view, setView] = useState({ top: 0, height: FALLBACK_HEIGHT });
  useLayoutEffect(() => {
    const node = box.current;
    if (!node) return;
    const update = () => {
      const top = node.scrollTop - (start.current?.offsetTop ?? 0);
      const height = node.clientHeight || FALLBACK_HEIGHT;
      setView((v) => (v.top === top && v.height === height ? v : { top, height }));
    };
    update();
    node.addEventListener('scroll', update, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(node);
    return () => {
      node.removeEventListener('scroll', update);
      observer?.disconnect();
    };
  }, [box, start]);
  return view;
}

type Confirm =
  | { kind: 'delete'; entry: ConnectorEntry }
  | { kind: 'overwrite'; entry: ConnectorEntry }
  | { kind: 'remove' };
type Edit = { kind: 'new'; text: string } | { kind: 'rename'; entry: ConnectorEntry; text: string };

export function RemoteFileBrowser({
  client,
  connection,
  mode,
  defaultName,
  onOpen,
  onSave,
  onEdit,
  onRemove,
}: {
  client: RemoteFolderClient;
  connection: ConnectionRecord;
  mode: 'open' | 'save';
  defaultName: string;
  onOpen: (path: string) => void;
  onSave: (path: string) => void;
  onEdit?: () => void;
  onRemove?: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [folder, setFolder] = useState('/');
  // The folder's listing as the list shows it: prepared once when it arrives.
  const [listing, setListing] = useState<Listing | null>(null);
  const [selected, setSelected] = useState(0);
  const [all, setAll] = useState(false);
  const [edit, setEdit] = useState<Edit | null>(null);
  const [confirm, setConfirm] = useState<Confirm | null>(null);
  const [fileName, setFileName] = useState(defaultName);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [loading, setLoading] = useState(false);
  const [tree, setTree] = useState<ReadonlyMap<string, readonly string[]>>(new Map());
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set(['/']));
  const listings = useRef(0);
  const learn = (path: string, { folders }: Listing) =>
    setTree((known) => new Map(known).set(path, folders));
  const list = useRef<HTMLDivElement>(null);
  const listStart = useRef<HTMLDivElement>(null);
  const heads = useRef<HTMLDivElement>(null);
  const treeBox = useRef<HTMLDivElement>(null);
  const treeStart = useRef<HTMLDivElement>(null);

  const load = async (path: string, keepSelection = false) => {
    const ticket = ++listings.current;
    setLoading(true);
    setError(null);
    try {
      const answer = await client.list(connection.id, path);
      if (ticket !== listings.current) return;
      const prepared = await prepareListing(answer, language, () => ticket !== listings.current);
      if (!prepared || ticket !== listings.current) return;
      setFolder(path);
      setListing(prepared);
      if (!keepSelection) setSelected(0);
      learn(path, prepared);
      setExpanded((open) => new Set([...open, ...breadcrumbPaths(path)]));
    } catch (failure) {
      if (ticket === listings.current) setError(client.describe(failure));
    } finally {
      if (ticket === listings.current) setLoading(false);
    }
  };
  useEffect(() => {
    void load('/');
    // A new browser is made for each connection.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const toggle = (path: string) => {
    if (expanded.has(path)) {
      setExpanded((open) => new Set([...open].filter((p) => p !== path)));
      return;
    }
    setExpanded((open) => new Set([...open, path]));
    if (!tree.has(path))
      client.list(connection.id, path).then(
        async (answer) => {
          const prepared = await prepareListing(answer, language);
          if (prepared) learn(path, prepared);
        },
        (failure: unknown) => setError(client.describe(failure)),
      );
  };

  const rows = listing ? (all ? listing.all : listing.documents) : [];
  const index = Math.min(selected, rows.length - 1);
  const current = index >= 0 ? rows[index] : undefined;
  const listView = useScrolledView(list, listStart);
  const shown = rowsInView(rows.length, ROW_HEIGHT, listView.top, listView.height);
  const nodes = useMemo(() => treeRows(tree, expanded), [tree, expanded]);
  const treeView = useScrolledView(treeBox, treeStart);
  const shownNodes = rowsInView(nodes.length, NODE_HEIGHT, treeView.top, treeView.height);

  // The selected row in view, below the sticky column heads.
  useLayoutEffect(() => {
    const box = list.current;
    const start = listStart.current;
    if (!box || !start || index < 0) return;
    const top = start.offsetTop + index * ROW_HEIGHT;
    const covered = heads.current?.offsetHeight ?? 0;
    if (top < box.scrollTop + covered) box.scrollTop = top - covered;
    else if (top + ROW_HEIGHT > box.scrollTop + box.clientHeight)
      box.scrollTop = top + ROW_HEIGHT - box.clientHeight;
  }, [index]);

  const change = async (operation: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      await operation();
      await load(folder, true);
    } catch (failure) {
      setError(client.describe(failure));
    } finally {
      setBusy(false);
    }
  };

  const activate = (entry: ConnectorEntry) => {
    if (entry.kind === 'folder') void load(entry.path);
    else if (mode === 'open') onOpen(entry.path);
    else setFileName(entry.name);
  };

  const commitEdit = () => {
    if (!edit) return;
    const text = edit.text.trim();
    setEdit(null);
    if (!text) return;
    if (edit.kind === 'rename' && text === edit.entry.name) return;
    let path: string;
    try {
      path = joinPath(edit.kind === 'rename' ? parentPath(edit.entry.path) : folder, text);
    } catch (failure) {
      setError(client.describe(normalizeError(failure)));
      return;
    }
    if (edit.kind === 'new') void change(() => client.run(connection.id, (p) => p.mkdir(path)));
    else {
      const from = edit.entry.path;
      void change(() =>
        client.run(connection.id, (p) => p.rename(from, path, { overwrite: false })),
      );
    }
  };

  const onListKey = (e: KeyboardEvent) => {
    if (edit) return;
    const last = rows.length - 1;
    const move = (to: number) => {
      e.preventDefault();
      setSelected(Math.max(0, Math.min(last, to)));
    };
    switch (e.key) {
      case 'ArrowDown':
        return move(index + 1);
      case 'ArrowUp':
        return move(index - 1);
      case 'PageDown':
        return move(index + 10);
      case 'PageUp':
        return move(index - 10);
      case 'Home':
        return move(0);
      case 'End':
        return move(last);
      case 'Enter':
        e.preventDefault();
        if (current) activate(current);
        return;
      case 'Backspace':
        e.preventDefault();
        if (folder !== '/') void load(parentPath(folder));
        return;
      case 'F2':
        e.preventDefault();
        if (current) setEdit({ kind: 'rename', entry: current, text: current.name });
        return;
      case 'Delete':
        e.preventDefault();
        if (current) setConfirm({ kind: 'delete', entry: current });
        return;
    }
  };

  const submitSave = () => {
    const name = saveName(fileName);
    if (!name || !listing) return;
    const same = listing.all.find((e) => e.name.toLowerCase() === name.toLowerCase());
    if (same?.kind === 'folder') setError(t('conn.browser.isFolder', { name }));
    else if (same) setConfirm({ kind: 'overwrite', entry: same });
    else onSave(joinPath(folder, name));
  };

  const editField = (value: string, label: string, rename: boolean) => (
    <input
      className="fny-conn-inline"
      aria-label={label}
      data-testid="conn-inline"
      autoFocus
      value={value}
      onFocus={(e) => {
        const dot = value.lastIndexOf('.');
        e.target.setSelectionRange(0, rename && dot > 0 ? dot : value.length);
      }}
      onChange={(e) => setEdit(edit && { ...edit, text: e.target.value })}
      onBlur={commitEdit}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') {
          e.preventDefault();
          commitEdit();
        } else if (e.key === 'Escape') {
          e.preventDefault();
          setEdit(null);
        }
      }}
    />
  );

  const confirmDialog = () => {
    if (!confirm) return null;
    let title: string;
    let text: string;
    let action: string;
    let run: () => void;
    if (confirm.kind === 'delete') {
      const { entry } = confirm;
      title = t('conn.browser.deleteTitle');
      text = t(
        entry.kind === 'folder' ? 'conn.browser.deleteFolderText' : 'conn.browser.deleteText',
        {
          name: entry.name,
          connection: connection.name,
        },
      );
      action = t('conn.browser.delete');
      run = () => void change(() => client.run(connection.id, (p) => p.delete(entry.path)));
    } else if (confirm.kind === 'overwrite') {
      const { entry } = confirm;
      title = t('conn.browser.overwriteTitle');
      text = t('conn.browser.overwriteText', { name: entry.name, connection: connection.name });
      action = t('conn.browser.replace');
      run = () => onSave(entry.path);
    } else {
      title = t('conn.browser.removeTitle');
      text = t('conn.browser.removeText', { name: connection.name });
      action = t('conn.browser.removeConnection');
      run = () => onRemove?.();
    }
    return (
      <Dialog open title={title} onClose={() => setConfirm(null)} testId="conn-confirm">
        <p>{text}</p>
        <ButtonRow>
          <DialogButton
            primary
            testId="conn-confirm-action"
            onClick={() => {
              setConfirm(null);
              run();
            }}
          >
            {action}
          </DialogButton>
          <DialogButton onClick={() => setConfirm(null)}>{t('common.cancel')}</DialogButton>
        </ButtonRow>
      </Dialog>
    );
  };

  const tool = (key: string, testId: string, disabled: boolean, onClick: () => unknown) => (
    <button
      type="button"
      className="fny-button"
      disabled={disabled}
      data-testid={testId}
      onClick={() => void onClick()}
    >
      {t(key)}
    </button>
  );
  const dates = new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeStyle: 'short' });
  return (
    <div className="fny-conn-browser" data-testid="conn-browser">
      <header className="fny-conn-head">
        <span className="fny-conn-name">
          <Glyph name="cloud" /> {connection.name}
        </span>
        <span className="fny-bs-muted" title={connection.baseUrl}>
          {withoutScheme(connection.baseUrl)}
        </span>
        {onEdit && (
          <button type="button" className="fny-button" onClick={onEdit} data-testid="conn-edit">
            {t('conn.browser.edit')}
          </button>
        )}
        {onRemove && (
          <button
            type="button"
            className="fny-button"
            data-testid="conn-remove"
            onClick={() => setConfirm({ kind: 'remove' })}
          >
            {t('conn.browser.removeConnection')}
          </button>
        )}
      </header>
      <nav className="fny-conn-crumbs" aria-label={t('conn.browser.breadcrumbs')}>
        {breadcrumbPaths(folder).map((path, i, all) => (
          <button
            key={path}
            type="button"
            className="fny-conn-crumb"
            aria-current={i === all.length - 1 ? 'location' : undefined}
            onClick={() => void load(path)}
          >
            {path === '/' ? connection.name : lastSegment(path)}
          </button>
        ))}
      </nav>
      <div className="fny-conn-tools" role="toolbar" aria-label={t('conn.browser.tools')}>
        {tool('conn.browser.newFolder', 'conn-new-folder', busy, () =>
          setEdit({ kind: 'new', text: t('conn.browser.newFolderName') }),
        )}
        {tool(
          'conn.browser.rename',
          'conn-rename',
          !current || busy,
          () => current && setEdit({ kind: 'rename', entry: current, text: current.name }),
        )}
        {tool(
          'conn.browser.delete',
          'conn-delete',
          !current || busy,
          () => current && setConfirm({ kind: 'delete', entry: current }),
        )}
        {tool('conn.browser.refresh', 'conn-refresh', loading, () => void load(folder, true))}
        <CheckRow label={t('conn.browser.allFiles')} checked={all} onChange={setAll} />
      </div>
      {error && (
        <p className="fny-conn-error" role="alert" data-testid="conn-browser-error">
          {error}
        </p>
      )}
      <div className="fny-conn-panes">
        <div
          ref={treeBox}
          className="fny-conn-tree"
          role="tree"
          aria-label={t('conn.browser.tree')}
        >
          <div
            ref={treeStart}
            aria-hidden="true"
            style={{ height: shownNodes.first * NODE_HEIGHT }}
          />
          {nodes.slice(shownNodes.first, shownNodes.last).map(({ path, depth }) => {
            const open = expanded.has(path);
            return (
              <div
                key={path}
                role="treeitem"
                aria-expanded={open}
                aria-selected={path === folder}
                aria-level={depth + 1}
                className="fny-conn-node"
                style={{ paddingLeft: depth * 12 }}
              >
                <button
                  type="button"
                  className="fny-conn-chevron"
                  aria-label={t(open ? 'conn.browser.collapse' : 'conn.browser.expand')}
                  onClick={() => toggle(path)}
                >
                  {open ? '▾' : '▸'}
                </button>
                <button
                  type="button"
                  className="fny-conn-node-name"
                  onClick={() => void load(path)}
                >
                  {path === '/' ? (
                    <>
                      <Glyph name="cloud" /> {connection.name}
                    </>
                  ) : (
                    <>
                      <Glyph name="folder" /> {lastSegment(path)}
                    </>
                  )}
                </button>
              </div>
            );
          })}
          <div
            aria-hidden="true"
            style={{ height: (nodes.length - shownNodes.last) * NODE_HEIGHT }}
          />
        </div>
        <div
          ref={list}
          className="fny-conn-files"
          role="listbox"
          tabIndex={0}
          aria-label={t('conn.browser.files')}
          aria-busy={loading}
          data-testid="conn-files"
          onKeyDown={onListKey}
        >
          <div ref={heads} className="fny-conn-row fny-conn-heads" aria-hidden="true">
            <span>{t('conn.browser.colName')}</span>
            <span>{t('conn.browser.colSize')}</span>
            <span>{t('conn.browser.colModified')}</span>
          </div>
          {edit?.kind === 'new' && (
            <div className="fny-conn-row">
              {editField(edit.text, t('conn.browser.newFolderLabel'), false)}
            </div>
          )}
          <div ref={listStart} aria-hidden="true" style={{ height: shown.first * ROW_HEIGHT }} />
          {rows.slice(shown.first, shown.last).map((entry, n) => {
            const i = shown.first + n;
            return (
              <div
                key={entry.path}
                role="option"
                aria-selected={i === index}
                aria-posinset={i + 1}
                aria-setsize={rows.length}
                data-row={i}
                data-testid="conn-row"
                className="fny-conn-row"
                onClick={() => {
                  setSelected(i);
                  list.current?.focus();
                  if (mode === 'save' && entry.kind === 'file') setFileName(entry.name);
                }}
                onDoubleClick={() => activate(entry)}
              >
                {edit?.kind === 'rename' && edit.entry.path === entry.path ? (
                  editField(edit.text, t('conn.browser.renameLabel'), true)
                ) : (
                  <span className="fny-conn-cell-name">
                    <Glyph name={entry.kind === 'folder' ? 'folder' : 'file'} /> {entry.name}
                  </span>
                )}
                <span>{entry.kind === 'file' ? sizeText(entry.size, language) : ''}</span>
                <span>{entry.modified === null ? '' : dates.format(new Date(entry.modified))}</span>
              </div>
            );
          })}
          <div aria-hidden="true" style={{ height: (rows.length - shown.last) * ROW_HEIGHT }} />
          {listing && !rows.length && !edit && (
            <p className="fny-bs-muted" data-testid="conn-empty">
              {t('conn.browser.empty')}
            </p>
          )}
        </div>
      </div>
      {mode === 'open' ? (
        <footer className="fny-conn-foot">
          <span className="fny-bs-muted">{current?.kind === 'file' ? current.path : ''}</span>
          <button
            type="button"
            className="fny-button fny-button-primary"
            data-testid="conn-open"
            disabled={current?.kind !== 'file' || busy}
            onClick={() => current && onOpen(current.path)}
          >
            {t('conn.browser.open')}
          </button>
        </footer>
      ) : (
        <form
          className="fny-conn-foot"
          onSubmit={(e) => {
            e.preventDefault();
            submitSave();
          }}
        >
          <FieldRow label={t('conn.browser.fileName')}>
            <input
              data-autofocus
              data-testid="conn-file-name"
              value={fileName}
              onChange={(e) => setFileName(e.target.value)}
            />
          </FieldRow>
          <button
            type="submit"
            className="fny-button fny-button-primary"
            data-testid="conn-save"
            disabled={busy || !fileName.trim() || !listing}
          >
            {t('conn.browser.save')}
          </button>
        </form>
      )}
      {confirmDialog()}
    </div>
  );
}

/** The dialog's fields as a form for the client. */
interface Fields {
  name: string;
  url: string;
  username: string;
  password: string;
  root: string;
  remember: boolean;
  allowHttp: boolean;
}

export function formOf(f: Fields): ConnectionForm {
  return {
    kind: 'webdav',
    name: f.name.trim(),
    baseUrl: f.url.trim().replace(/\/+$/, ''),
    auth: { kind: 'basic', username: f.username.trim(), password: f.password },
    rootPath: f.root.trim() || '/',
    allowHttp: f.allowHttp,
    rememberPassword: f.remember,
  };
}

/** The address problem to show: none, "conn.dialog.httpOff" or "conn.dialog.badUrl". */
export function addressProblem(url: string, allowHttp: boolean): string | null {
  if (!url.trim()) return null;
  try {
    checkAddress(url, allowHttp);
    return null;
  } catch (failure) {
    return normalizeError(failure).kind === 'insecure'
      ? 'conn.dialog.httpOff'
      : 'conn.dialog.badUrl';
  }
}

export function ConnectionDialog({
  client,
  record,
  onClose,
  onSaved,
}: {
  client: RemoteFolderClient;
  record: ConnectionRecord | null;
  onClose: () => void;
  onSaved: (record: ConnectionRecord) => void;
}) {
  const t = useTranslate();
  const [fields, setFields] = useState<Fields>({
    name: record?.name ?? '',
    url: record?.baseUrl ?? '',
    username: record?.auth.kind === 'basic' ? record.auth.username : '',
    password: '',
    root: record?.rootPath ?? '/',
    remember: record?.rememberPassword ?? false,
    allowHttp: record?.allowHttp ?? false,
  });
  const [running, setRunning] = useState(false);
  const [status, setStatus] = useState<{ ok: boolean; text: string } | null>(null);
  const field = (key: keyof Fields) => (value: string | boolean) =>
    setFields((f) => ({ ...f, [key]: value }));
  const problem = addressProblem(fields.url, fields.allowHttp);
  const valid = !!fields.url.trim() && !problem;
  const attempt = async (run: () => Promise<void>) => {
    setRunning(true);
    setStatus(null);
    try {
      await run();
    } catch (failure) {
      setStatus({ ok: false, text: client.describe(failure) });
    } finally {
      setRunning(false);
    }
  };
  const test = () =>
    attempt(async () => {
      const count = await client.test(formOf(fields));
      setStatus({ ok: true, text: t('conn.dialog.testOk', { count }) });
    });
  const save = () =>
    attempt(async () => onSaved(await client.saveConnection(formOf(fields), record?.id)));
  const text = (
    key: keyof Fields,
    label: string,
    extra: Partial<Parameters<typeof TextRow>[0]> = {},
  ) => (
    <TextRow
      label={t(label)}
      testId={'conn-field-' + key}
      value={fields[key] as string}
      onChange={field(key)}
      {...extra}
    />
  );
  return (
    <Dialog
      open
      title={t(record ? 'conn.dialog.editTitle' : 'conn.dialog.addTitle')}
      onClose={onClose}
      testId="conn-dialog"
      width="32rem"
    >
      <DialogForm
        className={null}
        valid={valid && !running}
        confirmLabel={t('conn.dialog.save')}
        testId="conn-dialog-save"
        onClose={onClose}
        onSubmit={() => void save()}
        extra={
          <DialogButton disabled={!valid || running} testId="conn-test" onClick={() => void test()}>
            {t('conn.dialog.test')}
          </DialogButton>
        }
      >
        <p>{t('conn.dialog.intro')}</p>
        {text('name', 'conn.dialog.name', { placeholder: 'Nextcloud', autoFocus: true })}
        {text('url', 'conn.dialog.url', {
          type: 'url',
          spellCheck: false,
          placeholder: 'https://cloud.example.com/remote.php/dav/files/ann',
          invalid: !!problem,
        })}
        {problem && (
          <p className="fny-conn-error" data-testid="conn-url-problem">
            {t(problem)}
          </p>
        )}
        <div className="fny-conn-pair">
          {text('username', 'conn.dialog.username', { autoComplete: 'off' })}
          {text('password', 'conn.dialog.password', {
            type: 'password',
            autoComplete: 'new-password',
            placeholder: record ? t('conn.dialog.passwordKeep') : undefined,
          })}
        </div>
        {text('root', 'conn.dialog.root')}
        <CheckRow
          label={t('conn.dialog.remember')}
          checked={fields.remember}
          onChange={field('remember')}
        />
        <p className="fny-bs-muted">{t('conn.dialog.rememberDesktop')}</p>
        <CheckRow
          label={t('conn.dialog.allowHttp')}
          checked={fields.allowHttp}
          onChange={field('allowHttp')}
        />
        <p className="fny-bs-muted">{t('conn.dialog.allowHttpNote')}</p>
        <p className="fny-bs-muted">
          {valid
            ? t('conn.dialog.contactsDesktop', { origin: originOf(fields.url.trim()) })
            : t('conn.dialog.contactsNone')}
        </p>
        {status && (
          <p
            className={status.ok ? 'fny-conn-ok' : 'fny-conn-error'}
            role="status"
            data-testid="conn-dialog-status"
          >
            {status.text}
          </p>
        )}
      </DialogForm>
    </Dialog>
  );
}

export function RemotePlacesPage({
  client,
  session,
  mode,
  onLocal,
  onDone,
  defaultName,
  disabled = false,
}: {
  client: RemoteFolderClient;
  session: DocumentSession;
  mode: 'open' | 'save';
  onLocal?: () => void;
  onDone: () => void;
  defaultName: string;
  disabled?: boolean;
}) {
  const t = useTranslate();
  const state = useRemoteState(client);
  const [chosen, setChosen] = useState<string | null>(state.location?.connectionId ?? null);
  const [dialog, setDialog] = useState<{ record: ConnectionRecord | null } | null>(null);
  useEffect(() => void client.load(), [client]);
  const connection = state.connections.find((c) => c.id === chosen) ?? null;
  const locked = disabled || (mode === 'save' && !session.canSaveRemote());
  const done = (answer: boolean) => answer && onDone();
  return (
    <div className="fny-conn-places" data-testid={'conn-places-' + mode}>
      <div className="fny-conn-side">
        <h2>{t(mode === 'open' ? 'conn.page.open' : 'conn.page.saveAs')}</h2>
        {onLocal && (
          <button
            type="button"
            className="fny-conn-place"
            data-autofocus
            data-testid="conn-device"
            onClick={onLocal}
          >
            <strong>{t('conn.page.device')}</strong>
            <span>{t(mode === 'open' ? 'conn.page.browse' : 'conn.page.saveLocal')}</span>
          </button>
        )}
        <h3>{t('conn.page.connections')}</h3>
        {state.connections.map((c) => (
          <button
            key={c.id}
            type="button"
            className="fny-conn-place"
            aria-current={c.id === chosen ? 'true' : undefined}
            title={c.baseUrl}
            disabled={locked}
            data-testid="conn-place"
            onClick={() => setChosen(c.id)}
          >
            <strong>{c.name}</strong>
            <span>{withoutScheme(c.baseUrl)}</span>
          </button>
        ))}
        {state.loaded && !state.connections.length && (
          <p className="fny-bs-muted">{t('conn.page.none')}</p>
        )}
        <button
          type="button"
          className="fny-button"
          data-testid="conn-add"
          onClick={() => setDialog({ record: null })}
        >
          {t('conn.page.add')}
        </button>
        <p className="fny-bs-muted">{t('conn.page.note')}</p>
      </div>
      <div className="fny-conn-main">
        {connection ? (
          <RemoteFileBrowser
            key={connection.id}
            client={client}
            connection={connection}
            mode={mode}
            defaultName={defaultName}
            onOpen={(path) => void session.openRemote(connection.id, path).then(done)}
            onSave={(path) => void session.saveRemote(connection.id, path).then(done)}
            onEdit={() => setDialog({ record: connection })}
            onRemove={() => {
              setChosen(null);
              void client
                .removeConnection(connection.id)
                .catch((error: unknown) => client.notify('error', client.describe(error)));
            }}
          />
        ) : (
          <p className="fny-bs-muted">
            {t(mode === 'open' ? 'conn.page.hintOpen' : 'conn.page.hintSave')}
          </p>
        )}
      </div>
      {dialog && (
        <ConnectionDialog
          client={client}
          record={dialog.record}
          onClose={() => setDialog(null)}
          onSaved={(record) => {
            setDialog(null);
            setChosen(record.id);
          }}
        />
      )}
    </div>
  );
}
