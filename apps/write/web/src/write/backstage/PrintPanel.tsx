// The Print page of the backstage: the Print button, the page range, the
// layout options and a live preview of the pages as they will print. With
// the document's own layout the print document is built from the published
// on-screen layout, so what prints is what the print layout shows; other
// paper, orientation, margins or scale lay the content out again.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { Platform } from '../../app/platform';
import { fullDate } from '../model/comments';
import { paragraphFlow, type WriteFeatures } from '../features/features';
import type { PageLayout } from '../pages/layout';
import {
  buildPrintDocument,
  DEFAULT_PRINT_OPTIONS,
  mountPrintRoot,
  paperOf,
  parsePageRange,
  previewHtml,
  printPages,
  PRINT_ROOT_ID,
  type PrintDocument,
  type PrintOptions,
} from '../pages/print';
import { printsAsLaidOut, relayoutForPrint } from '../pages/printLayout';
import { printedStories } from '../pages/PageSurface';
import './print.css';

/** The preview waits this long after a change before it is built again. */
const BUILD_DELAY_MS = 120;
const PREVIEW_BORDER = 40;
const MIN_ZOOM = 0.05;
const MAX_ZOOM = 1.5;
const PX_PER_IN = 96;
const PREVIEW_PADDING = 16;

type Built = { doc: PrintDocument } | { error: string } | null;

function buildFrom(features: WriteFeatures, chosen: PrintOptions, language: string): Built {
  const editor = features.editor;
  // Without comments there is no markup to print.
  const options = { ...chosen, markup: chosen.markup && features.controller.comments.length > 0 };
  const layout = features.ui.getState().layout as unknown as PageLayout | null;
  if (!editor || !layout) return null;
  try {
    const view = editor.view;
    if (!printsAsLaidOut(options)) {
      const { sections, page, comments } = features.controller;
      return {
        doc: relayoutForPrint(
          view,
          sections,
          page,
          options,
          (node) => paragraphFlow(features.styleSheet, node),
          { comments, formatDate: (date) => fullDate(date, language) },
        ),
      };
    }
    return {
      doc: buildPrintDocument(view.dom, layout, (pos) => view.nodeDOM(pos) as Element | null, {
        stories: printedStories(features, layout),
      }),
    };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

/** The PDF file name of a document name: marks and the extension gone, ".pdf" added. */
export function pdfName(name: string | null, untitled: string): string {
  const bare = (name ?? '')
    .replace(/^[\s•]+|[\s•]+$/g, '')
    .replace(/\.[A-Za-z0-9]{1,5}$/, '')
    .trim();
  return (bare || untitled) + '.pdf';
}

export function PrintPanel({
  features,
  platform,
  name,
  onDone,
}: {
  features: WriteFeatures;
  platform: Platform;
  name: string | null;
  onDone: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [built, setBuilt] = useState<Built>(null);
  const [range, setRange] = useState(DEFAULT_PRINT_OPTIONS.range);
  const [custom, setCustom] = useState(false);
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [current, setCurrent] = useState(1);
  const [options, setOptions] = useState<PrintOptions>(DEFAULT_PRINT_OPTIONS);
  // A document still being laid out when the panel opens is previewed again
  // as each layout is published, not left at the sheets it had then.
  const layout = useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().layout);
  useEffect(() => {
    const timer = setTimeout(
      () => setBuilt(buildFrom(features, options, language)),
      BUILD_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [features, options, language, layout]);
  const doc = built && 'doc' in built ? built.doc : null;
  const count = doc ? doc.pages.length : 0;
  const chosen = parsePageRange(custom ? range : '', count);
  const pages = 'pages' in chosen ? chosen.pages : [];
  // Before the first preview there are no pages yet, which is no fault of the range.
  const rangeError =
    doc && 'error' in chosen
      ? t(chosen.error, 'part' in chosen ? { part: chosen.part } : { count: count })
      : null;
  const buildError = built && 'error' in built ? built.error : null;
  const reason = !built
    ? t('print.preparing')
    : (buildError ?? (count === 0 ? t('print.nothing') : rangeError));
  const disabled = reason !== null || running;
  // The File view focuses the panel as it opens, while the Print button
  // still waits for the first preview: it takes the focus once it can,
  // unless the user has moved the focus meanwhile.
  const printButton = useRef<HTMLButtonElement>(null);
  const openFocus = useRef<Element | null | undefined>(undefined);
  useEffect(() => {
    // After the File view's own focus, which follows this panel's effects.
    const timer = setTimeout(() => {
      if (openFocus.current === undefined) openFocus.current = document.activeElement;
    });
    return () => clearTimeout(timer);
  }, []);
  useEffect(() => {
    if (disabled || openFocus.current === null) return;
    if (openFocus.current === undefined || document.activeElement === openFocus.current)
      printButton.current?.focus();
    openFocus.current = null;
  }, [disabled]);
  const shown = pages.includes(current) ? current : (pages[0] ?? 0);

  const run = async (action: () => Promise<unknown>) => {
    setRunning(true);
    setFailure(null);
    try {
      await action();
      onDone();
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      setRunning(false);
    }
  };
  const onPrint = () => doc && void run(() => printPages(doc, platform, pages));
  const onPdf = () =>
    doc &&
    void run(async () => {
      mountPrintRoot(doc, pages);
      try {
        await platform.exportPdf(
          pdfName(name, t('doc.untitled')),
          paperOf(doc.widthIn, doc.heightIn),
        );
      } catch (error) {
        throw new Error(
          t('pdf.failed', { message: error instanceof Error ? error.message : String(error) }),
          { cause: error },
        );
      } finally {
        document.getElementById(PRINT_ROOT_ID)?.remove();
      }
    });
  const step = (by: number) => {
    const i = pages.indexOf(shown) + by;
    if (i >= 0 && i < pages.length) setCurrent(pages[i]!);
  };

  return (
    <section
      className="fny-bs-section fny-print"
      aria-label={t('backstage.print')}
      data-testid="print-page"
    >
      <div className="fny-print-options">
        <h2>{t('backstage.print')}</h2>
        <div className="fny-print-actions">
          <button
            type="button"
            className="fny-button fny-button-primary fny-bs-print"
            ref={printButton}
            data-autofocus=""
            data-testid="print-button"
            title={reason ?? t('print.buttonTip')}
            disabled={disabled}
            onClick={onPrint}
          >
            {t('backstage.print')}
          </button>
          {platform.capabilities.pdf && (
            <button
              type="button"
              className="fny-button"
              title={reason ?? t('print.exportPdfTip')}
              disabled={disabled}
              onClick={onPdf}
            >
              {t('print.exportPdf')}
            </button>
          )}
        </div>
        <p className="fny-bs-muted">{t('print.osNote')}</p>
        {(failure ?? buildError ?? rangeError) && (
          <p className="fny-print-error" role="alert">
            {failure ?? buildError ?? rangeError}
          </p>
        )}
        <fieldset className="fny-fieldset">
          <legend>{t('print.pages')}</legend>
          <label className="fny-check-row">
            <input type="radio" checked={!custom} onChange={() => setCustom(false)} />
            <span>{t('print.allPages')}</span>
          </label>
          <label className="fny-check-row">
            <input type="radio" checked={custom} onChange={() => setCustom(true)} />
            <input
              type="text"
              aria-label={t('print.pageRange')}
              placeholder={t('print.pageRangeHint')}
              data-testid="print-range"
              value={range}
              onChange={(e) => {
                setRange(e.target.value);
                setCustom(true);
              }}
            />
          </label>
        </fieldset>
        <LayoutOptions
          options={options}
          onChange={setOptions}
          hasComments={features.controller.comments.length > 0}
        />
      </div>
      <Preview doc={doc} pages={pages} current={shown} onStep={step} building={!built} />
    </section>
  );
}

const PAPERS: [PrintOptions['paper'], string][] = [
  ['document', 'print.asDocument'],
  ['A4', 'print.paper.A4'],
  ['Letter', 'print.paper.Letter'],
  ['Legal', 'print.paper.Legal'],
  ['A3', 'print.paper.A3'],
];
const ORIENTATIONS: [PrintOptions['orientation'], string][] = [
  ['document', 'print.asDocument'],
  ['portrait', 'print.portrait'],
  ['landscape', 'print.landscape'],
];
const MARGINS: [PrintOptions['margins'], string][] = [
  ['document', 'print.asDocument'],
  ['normal', 'write.print.margins.normal'],
  ['narrow', 'write.print.margins.narrow'],
  ['wide', 'write.print.margins.wide'],
];
const MIN_SCALE = 25;
const MAX_SCALE = 200;

/** The scale a typed text gives: a whole percentage in range, else none. */
export function scaleOf(text: string): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const v = Number(text);
  return v >= MIN_SCALE && v <= MAX_SCALE ? v : null;
}

function OptionSelect<K extends 'paper' | 'orientation' | 'margins'>({
  name,
  label,
  choices,
  options,
  onChange,
}: {
  name: K;
  label: string;
  choices: [PrintOptions[K], string][];
  options: PrintOptions;
  onChange: (options: PrintOptions) => void;
}) {
  const t = useTranslate();
  return (
    <label className="fny-field-row">
      <span className="fny-field-label">{t(label)}</span>
      <select
        value={options[name]}
        data-testid={`print-${name}`}
        onChange={(e) => onChange({ ...options, [name]: e.target.value })}
      >
        {choices.map(([value, key]) => (
          <option key={value} value={value}>
            {t(key)}
          </option>
        ))}
      </select>
    </label>
  );
}

/** The layout options; any change lays the print out again. */
function LayoutOptions({
  options,
  onChange,
  hasComments,
}: {
  options: PrintOptions;
  onChange: (options: PrintOptions) => void;
  hasComments: boolean;
}) {
  const t = useTranslate();
  const [scale, setScale] = useState(String(options.scale));
  const select = { options, onChange };
  return (
    <fieldset className="fny-fieldset">
      <legend>{t('print.layoutSection')}</legend>
      <OptionSelect
        name="orientation"
        label="print.orientation"
        choices={ORIENTATIONS}
        {...select}
      />
      <OptionSelect name="paper" label="print.paperSize" choices={PAPERS} {...select} />
      <OptionSelect name="margins" label="print.margins" choices={MARGINS} {...select} />
      <label className="fny-field-row">
        <span className="fny-field-label">{t('print.scale')}</span>
        <span>
          <input
            type="number"
            className="fny-number"
            min={MIN_SCALE}
            max={MAX_SCALE}
            step={1}
            data-testid="print-scale"
            value={scale}
            onChange={(e) => {
              setScale(e.target.value);
              const v = scaleOf(e.target.value);
              if (v !== null && v !== options.scale) onChange({ ...options, scale: v });
            }}
          />{' '}
          %
        </span>
      </label>
      <label className="fny-check-row">
        <input
          type="checkbox"
          data-testid="print-markup"
          checked={options.markup && hasComments}
          disabled={!hasComments}
          onChange={(e) => onChange({ ...options, markup: e.target.checked })}
        />
        <span>{t('write.print.markup')}</span>
      </label>
      <p className="fny-bs-muted">{t('write.print.hfNote', { page: '{PAGE}' })}</p>
    </fieldset>
  );
}

function Preview({
  doc,
  pages,
  current,
  onStep,
  building,
}: {
  doc: PrintDocument | null;
  pages: number[];
  current: number;
  onStep: (by: number) => void;
  building: boolean;
}) {
  const t = useTranslate();
  const area = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  useEffect(() => {
    const node = area.current;
    if (!node) return;
    const observer = new ResizeObserver(() =>
      setSize({ width: node.clientWidth, height: node.clientHeight }),
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, []);
  const html = useMemo(
    () => (doc && current > 0 ? previewHtml(doc, pages, current) : ''),
    [doc, pages, current],
  );
  // The page and the preview document's own padding around it.
  const frameWidth = (doc?.widthIn ?? 0) * PX_PER_IN + 2 * PREVIEW_PADDING;
  const frameHeight = (doc?.heightIn ?? 0) * PX_PER_IN + 2 * PREVIEW_PADDING;
  const zoom = doc
    ? Math.min(
        MAX_ZOOM,
        Math.max(
          MIN_ZOOM,
          Math.min(
            (size.width - PREVIEW_BORDER) / frameWidth,
            (size.height - PREVIEW_BORDER) / frameHeight,
          ),
        ),
      )
    : 1;
  const index = pages.indexOf(current);
  return (
    <div className="fny-print-preview">
      <div
        ref={area}
        className="fny-print-preview-area"
        tabIndex={0}
        onKeyDown={(e) => {
          if (e.key === 'PageDown') onStep(1);
          else if (e.key === 'PageUp') onStep(-1);
          else return;
          e.preventDefault();
        }}
      >
        {building ? (
          <p className="fny-bs-muted">{t('print.preparingPreview')}</p>
        ) : (
          html && (
            <div style={{ width: frameWidth * zoom, height: frameHeight * zoom }}>
              <iframe
                title={t('backstage.print')}
                sandbox="allow-same-origin"
                srcDoc={html}
                data-testid="print-preview"
                style={{
                  width: frameWidth,
                  height: frameHeight,
                  transform: `scale(${zoom})`,
                  transformOrigin: 'top left',
                }}
              />
            </div>
          )
        )}
      </div>
      <div className="fny-print-pager">
        <button
          type="button"
          className="fny-button"
          aria-label={t('print.prevPage')}
          disabled={index <= 0}
          onClick={() => onStep(-1)}
        >
          ‹
        </button>
        <span>
          {pages.length > 0
            ? t('print.pageOf', { page: index + 1, count: pages.length })
            : t('print.zeroPages')}
        </span>
        <button
          type="button"
          className="fny-button"
          aria-label={t('print.nextPage')}
          disabled={index < 0 || index >= pages.length - 1}
          onClick={() => onStep(1)}
        >
          ›
        </button>
      </div>
    </div>
  );
}
