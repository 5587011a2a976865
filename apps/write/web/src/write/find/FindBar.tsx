// The find bar: a floating, non-modal panel over the document. Plain
// searches run in the page (the highlight plugin); searches with wildcards
// go to the engine's "find" request, re-sent a moment after the document
// stops changing. Replace All is the engine's one "findReplace" command, so
// one undo restores every replacement.
import { useEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import type { Editor } from '@tiptap/core';
import { useTranslate } from '../../app/i18n/react';
import { CheckRow } from '../../app/controls/dialog';
import type { Node as PMNode } from '@tiptap/pm/model';
import { editorOffset, modelOffset } from '../convert/toModel';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import type { WriteCommand } from '../commands';
import type { JsonObject } from '../model/types';
import { findState, selectMatch, setEngineMatches, setPageQuery } from './findPlugin';
import { styleById } from '../styles/resolve';
import { styleDisplayName } from '../styles/styleLists';
import {
  cleanFormat,
  cycleHighlight,
  formatSummary,
  matchCountText,
  replaceOneCommands,
  seedText,
  stepMatch,
  type FindFormat,
  type FindRange,
} from './search';
import { FindFormatMenu, FindStylePicker } from './FindFormat';
import { FontDialog } from '../formatDialogs/FontDialog';
import { ParagraphDialog, type ParagraphTab } from '../formatDialogs/ParagraphDialog';
import { paragraphConditions, paragraphFormOf } from '../formatDialogs/paragraphForm';
import './find.css';

/** How long the document must rest before an engine search is sent again. */
const RESEND_MS = 200;

interface EngineMatch {
  block: number;
  from: number;
  to: number;
}

/** The options as the engine receives them: wildcards imply match case and no whole words. */
export function engineOptions(options: {
  matchCase: boolean;
  wholeWord: boolean;
  wildcards: boolean;
}) {
  return options.wildcards
    ? { matchCase: true, wholeWord: false }
    : { matchCase: options.matchCase, wholeWord: options.wholeWord };
}

/** The Replace All command for the bar's texts and options. */
export function replaceAllCommand(
  find: string,
  replace: string,
  options: { matchCase: boolean; wholeWord: boolean; wildcards: boolean },
  format: FindFormat | null = null,
  replaceFormat: FindFormat | null = null,
): WriteCommand {
  return {
    type: 'findReplace',
    find,
    replace,
    ...engineOptions(options),
    all: true,
    ...(options.wildcards ? { wildcards: true } : {}),
    ...(format ? { format: format as JsonObject } : {}),
    ...(replaceFormat ? { replaceFormat: replaceFormat as JsonObject } : {}),
  };
}

/** The engine's matches as editor ranges; matches outside a text block with that id are dropped. */
function placeMatches(
  editor: Editor,
  matches: EngineMatch[],
): { ranges: FindRange[]; kept: EngineMatch[] } {
  const blocks = new Map<number, { pos: number; node: PMNode }>();
  editor.state.doc.descendants((node, pos) => {
    if (node.isTextblock && typeof node.attrs.id === 'number')
      blocks.set(node.attrs.id, { pos, node });
    return !node.isTextblock;
  });
  const ranges: FindRange[] = [];
  const kept: EngineMatch[] = [];
  for (const match of matches) {
    const at = blocks.get(match.block);
    if (!at) continue;
    ranges.push({
      from: at.pos + 1 + editorOffset(at.node, match.from),
      to: at.pos + 1 + editorOffset(at.node, match.to),
    });
    kept.push(match);
  }
  return { ranges, kept };
}

export function FindBar({
  editor,
  controller,
  features,
}: {
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
}) {
  const t = useTranslate();
  const { ui } = features;
  const find = useSyncExternalStore(ui.subscribe, () => ui.getState().find);
  const [text, setText] = useState('');
  const [replacement, setReplacement] = useState('');
  const [matchCase, setMatchCase] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [wildcards, setWildcards] = useState(false);
  const [more, setMore] = useState(false);
  const [replaceRow, setReplaceRow] = useState(false);
  const [status, setStatus] = useState('');
  const engineMatches = useRef<EngineMatch[]>([]);
  const search = useRef<HTMLInputElement>(null);
  const [found, setFound] = useState({ count: 0, current: -1 });
  const options = { matchCase, wholeWord, wildcards };
  const [findFormat, setFindFormat] = useState<FindFormat | null>(null);
  const [replaceFormat, setReplaceFormat] = useState<FindFormat | null>(null);
  const [menu, setMenu] = useState<'find' | 'replace' | null>(null);
  const [picker, setPicker] = useState<'find' | 'replace' | null>(null);
  const [formatDialog, setFormatDialog] = useState<{
    target: 'find' | 'replace';
    kind: 'font' | 'paragraph';
  } | null>(null);
  const [paragraphTab, setParagraphTab] = useState<ParagraphTab>('indents');
  const searching = text !== '' || findFormat !== null;
  const inEngine = wildcards || findFormat !== null;
  const formatKey = JSON.stringify(findFormat);

  // Opening (or opening again) seeds the search text and focuses the field.
  useEffect(() => {
    if (!find.open) return;
    if (find.replace) setReplaceRow(true);
    setStatus('');
    const seed = editor ? seedText(editor.state) : null;
    if (seed) setText(seed);
    requestAnimationFrame(() => search.current?.select());
    // Only a new opening re-seeds; the editor is read as it is then.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [find.open, find.seed]);

  // The count follows every transaction while the bar is open.
  useEffect(() => {
    if (!editor || !find.open) return;
    const read = () => {
      const state = findState(editor.state);
      setFound((was) =>
        was.count === state.matches.length && was.current === state.current
          ? was
          : { count: state.matches.length, current: state.current },
      );
    };
    read();
    editor.on('transaction', read);
    return () => void editor.off('transaction', read);
  }, [editor, find.open]);

  // The page's search while open with text and without wildcards; clearing
  // it (closed, nothing to find) also leaves the engine's mode.
  useEffect(() => {
    if (!editor) return;
    const active = find.open && searching;
    if (active && inEngine) return;
    setPageQuery(editor.view, active ? { text, matchCase, wholeWord } : null);
  }, [editor, find.open, searching, text, matchCase, wholeWord, inEngine]);

  // The engine's search: sent now and again once the document rests; a
  // later query, closing or a destroyed editor discards pending replies.
  useEffect(() => {
    engineMatches.current = [];
    if (!editor || !inEngine || !find.open || !searching) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const query = {
      text,
      ...engineOptions(options),
      ...(wildcards ? { wildcards: true } : {}),
      ...(findFormat ? { format: findFormat as JsonObject } : {}),
    };
    const run = async () => {
      await controller.idle();
      if (!live) return;
      try {
        const reply = await controller.api.find(query);
        if (!live || editor.isDestroyed) return;
        const { ranges, kept } = placeMatches(editor, reply.matches as unknown as EngineMatch[]);
        engineMatches.current = kept;
        setEngineMatches(editor.view, ranges);
        setStatus('');
      } catch (error) {
        if (!live || editor.isDestroyed) return;
        engineMatches.current = [];
        setEngineMatches(editor.view, []);
        setStatus(error instanceof Error ? error.message : String(error));
      }
    };
    void run();
    const onChange = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (!transaction.docChanged) return;
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => void run(), RESEND_MS);
    };
    editor.on('transaction', onChange);
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
      editor.off('transaction', onChange);
    };
    // The options object is rebuilt each render; its members are the dependencies.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor, controller, inEngine, find.open, text, matchCase, wholeWord, wildcards, formatKey]);

  if (!find.open || !editor) return null;
  const view = editor.view;

  const selection = (): FindRange => ({
    from: view.state.selection.from,
    to: view.state.selection.to,
  });
  const step = (forward: boolean) => {
    const state = findState(view.state);
    const index = stepMatch(state.matches, state.current, selection(), forward);
    if (index >= 0) selectMatch(view, index);
  };
  const close = () => {
    ui.closeFind();
    setTimeout(() => editor.view.focus(), 0);
  };
  const isCurrent = () => {
    const state = findState(view.state);
    const match = state.matches[state.current];
    const sel = selection();
    return match !== undefined && match.from === sel.from && match.to === sel.to;
  };

  const styleKind = (id: string) => styleById(features.styleSheet, id)?.kind;
  const replaceOne = async () => {
    if (!isCurrent()) return step(true);
    const state = findState(view.state);
    const match = state.matches[state.current]!;
    if (!state.external && !replaceFormat) {
      const tr = replacement
        ? view.state.tr.insertText(replacement, match.from, match.to)
        : view.state.tr.delete(match.from, match.to);
      view.dispatch(tr);
      return step(true);
    }
    const target = state.external ? engineMatches.current[state.current] : blockRange(match);
    const command = target && replaceOneCommands(target, replacement, replaceFormat, styleKind);
    if (command) await controller.run(command);
    step(true);
  };
  /** A page match as its paragraph id and character offsets; none without an id. */
  const blockRange = (match: FindRange) => {
    const $from = view.state.doc.resolve(match.from);
    const id = $from.parent.attrs.id;
    if (typeof id !== 'number') return undefined;
    const start = $from.start();
    return {
      block: id,
      from: modelOffset($from.parent, match.from - start),
      to: modelOffset($from.parent, match.to - start),
    };
  };

  const replaceAll = async () => {
    setStatus('');
    controller.showInfo(null);
    await controller.run(replaceAllCommand(text, replacement, options, findFormat, replaceFormat));
    setStatus(controller.getState().info ?? '');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      if (menu) setMenu(null);
      else close();
      return;
    }
    const target = event.target as HTMLElement;
    if (target.tagName === 'INPUT' && (target as HTMLInputElement).type === 'text') return;
    if (!(event.ctrlKey || event.metaKey)) return;
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) {
      event.preventDefault();
      void controller.undo();
    } else if (key === 'y' || (key === 'z' && event.shiftKey)) {
      event.preventDefault();
      void controller.redo();
    }
  };

  const styleName = (id: string) => {
    const style = styleById(features.styleSheet, id);
    return style ? styleDisplayName(style, t) : id;
  };
  const formatMenu = (target: 'find' | 'replace') => (
    <FindFormatMenu
      label={t(target === 'find' ? 'write.find.findFormat' : 'write.find.replaceFormat')}
      open={menu === target}
      onToggle={() => setMenu(menu === target ? null : target)}
      onFont={() => {
        setMenu(null);
        setFormatDialog({ target, kind: 'font' });
      }}
      onParagraph={() => {
        setMenu(null);
        setFormatDialog({ target, kind: 'paragraph' });
      }}
      onStyle={() => {
        setMenu(null);
        setPicker(target);
      }}
      onHighlight={() => {
        setMenu(null);
        (target === 'find' ? setFindFormat : setReplaceFormat)(cycleHighlight);
      }}
    />
  );
  const none = found.count === 0;
  return (
    <div
      className="fny-find-bar"
      role="dialog"
      aria-modal="false"
      aria-label={t('cmd.findReplace')}
      data-testid="find-bar"
      onKeyDown={onKeyDown}
    >
      <div className="fny-find-row">
        <input
          ref={search}
          type="text"
          className="fny-input fny-find-field"
          aria-label={t('cmd.find')}
          placeholder={t('write.find.search')}
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            e.preventDefault();
            step(!e.shiftKey);
          }}
        />
        <button
          type="button"
          className="fny-button fny-find-arrow"
          aria-label={t('write.find.prevMatch')}
          title={t('write.find.prevTip')}
          disabled={none}
          onClick={() => step(false)}
        >
          ↑
        </button>
        <button
          type="button"
          className="fny-button fny-find-arrow"
          aria-label={t('write.find.nextMatch')}
          title={t('write.find.nextTip')}
          disabled={none}
          onClick={() => step(true)}
        >
          ↓
        </button>
      </div>
      {findFormat && (
        <div className="fny-find-format" data-testid="find-format">
          {formatSummary(t, findFormat, styleName)}
        </div>
      )}
      <div className="fny-find-row">
        <span className="fny-find-count" data-testid="match-count">
          {matchCountText(t, searching, found.count, found.current)}
        </span>
        <CheckRow
          label={t('write.find.matchCase')}
          checked={wildcards || matchCase}
          disabled={wildcards}
          onChange={setMatchCase}
        />
        <CheckRow
          label={t('write.find.wholeWords')}
          checked={!wildcards && wholeWord}
          disabled={wildcards}
          onChange={setWholeWord}
        />
      </div>
      <div className="fny-find-row">
        <button
          type="button"
          className="fny-button"
          aria-expanded={more}
          onClick={() => setMore(!more)}
        >
          {more ? t('write.find.less') + ' ▴' : t('write.find.more') + ' ▾'}
        </button>
        {more && (
          <>
            {formatMenu('find')}
            <button
              type="button"
              className="fny-button"
              disabled={!findFormat}
              onClick={() => setFindFormat(null)}
            >
              {t('write.find.noFormatting')}
            </button>
          </>
        )}
      </div>
      {more && (
        <div className="fny-find-row">
          <CheckRow label={t('write.find.wildcards')} checked={wildcards} onChange={setWildcards} />
          <button
            type="button"
            className="fny-button"
            disabled={!searching}
            onClick={() => setStatus(t('write.find.foundAll', { count: found.count }))}
          >
            {t('write.find.findAll')}
          </button>
        </div>
      )}
      {replaceRow ? (
        <>
          <div className="fny-find-row">
            <input
              type="text"
              className="fny-input fny-find-field"
              aria-label={t('write.find.replaceWith')}
              placeholder={t('write.find.replaceWith')}
              value={replacement}
              onChange={(e) => setReplacement(e.target.value)}
            />
            {more && (
              <>
                {formatMenu('replace')}
                <button
                  type="button"
                  className="fny-button"
                  aria-label={t('write.find.noReplaceFormatting')}
                  title={t('write.find.noReplaceFormatting')}
                  disabled={!replaceFormat}
                  onClick={() => setReplaceFormat(null)}
                >
                  ⊘
                </button>
              </>
            )}
          </div>
          {replaceFormat && (
            <div className="fny-find-format" data-testid="replace-format">
              {formatSummary(t, replaceFormat, styleName)}
            </div>
          )}
          <div className="fny-find-row fny-find-buttons">
            <button
              type="button"
              className="fny-button"
              disabled={!searching || none}
              onClick={() => void replaceOne()}
            >
              {t('cmd.replace')}
            </button>
            <button
              type="button"
              className="fny-button"
              disabled={!searching}
              onClick={() => void replaceAll()}
            >
              {t('write.find.replaceAll')}
            </button>
            <button type="button" className="fny-button" onClick={close}>
              {t('common.close')}
            </button>
          </div>
        </>
      ) : (
        <div className="fny-find-row fny-find-buttons">
          <button type="button" className="fny-button" onClick={() => setReplaceRow(true)}>
            {t('cmd.replaceDots')}
          </button>
          <button type="button" className="fny-button" onClick={close}>
            {t('common.close')}
          </button>
        </div>
      )}
      <div className="fny-find-status" role="status" aria-live="polite">
        {status}
      </div>
      {formatDialog && (
        <FontDialog
          open={formatDialog.kind === 'font'}
          allowUnset
          initial={(formatDialog.target === 'find' ? findFormat : replaceFormat)?.run ?? {}}
          onClose={() => setFormatDialog(null)}
          onSubmit={(run) => {
            (formatDialog.target === 'find' ? setFindFormat : setReplaceFormat)((format) =>
              cleanFormat({ ...format, run: run as JsonObject }),
            );
            setFormatDialog(null);
          }}
        />
      )}
      {formatDialog && (
        <ParagraphDialog
          open={formatDialog.kind === 'paragraph'}
          initial={paragraphFormOf({})}
          tab={paragraphTab}
          onTab={setParagraphTab}
          onClose={() => setFormatDialog(null)}
          onSubmit={(form) => {
            (formatDialog.target === 'find' ? setFindFormat : setReplaceFormat)((format) =>
              cleanFormat({ ...format, paragraph: paragraphConditions(form) as JsonObject }),
            );
            setFormatDialog(null);
          }}
        />
      )}
      {picker && (
        <FindStylePicker
          sheet={features.styleSheet}
          current={(picker === 'find' ? findFormat : replaceFormat)?.style ?? null}
          onClose={() => setPicker(null)}
          onPick={(style) => {
            const setFormat = picker === 'find' ? setFindFormat : setReplaceFormat;
            setFormat((format) => {
              const kind = style ? styleKind(style) : undefined;
              const usable = kind === 'paragraph' || kind === 'linked' || kind === 'character';
              return cleanFormat({ ...format, style: usable ? style! : undefined });
            });
            setPicker(null);
          }}
        />
      )}
    </div>
  );
}
