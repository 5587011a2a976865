// The page surface: in draft view one white sheet of the page's width; in
// print layout the column of sheets that pagination laid out over the one
// editor flow. The chrome (covers between page bodies, header and footer
// strips, note separators, column rules, gaps) is drawn over the flow and
// never into the document; only the sheets near the visible band are drawn,
// so a document of thousands of pages costs a handful of elements.
import {
  memo,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ComponentType,
  type CSSProperties,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from 'react';
import { TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { useTranslate } from '../../app/i18n/react';
import type { Platform } from '../../app/platform';
import type { WriteFeatures } from '../features/features';
import { paragraphFlow } from '../features/features';
import type { JsonObject, Section } from '../model/types';
import { paragraphStyleFormatting, paragraphStyleOf } from '../styles/resolve';
import { paginationPlugins } from './display';
import type { FeaturePlugins } from '../features/plugins';
import type { PageLayout, Sheet } from './layout';
import { pageGeometry } from './numbers';
import { buildPrintDocument, cleanCopy, printPages } from './print';
import {
  fillNumbers,
  frameGeometry,
  headerFooterBlocks,
  headerFooterStory,
  sectionPage,
} from './sections';
import {
  fillStory,
  layoutTabs,
  renderStory,
  richStory,
  sheetStories,
  type SheetStories,
  type StoryContext,
} from './stories';
import './pages.css';

/** Sheets drawn beyond the visible ones on each side. */
const EXTRA_SHEETS = 2;
/** The visible band before the scroll area is measured. */
const INITIAL_BAND = { top: 0, bottom: 1200 };
/** Content ending further above the notes top than this gets a fill cover. */
const FILL_THRESHOLD = 0.5;
/** A footnote separator line is 2 inches long. */
const SEPARATOR_LENGTH = 192;
const SEPARATOR_OFFSET = 5;

/** The editor extension of the paged display, reading the window's state. */
/** The page display's plugins and the section widths they lay out with, for the features' order. */
export function pageDisplay(features: WriteFeatures): FeaturePlugins {
  const { controller, ui } = features;
  const enabled = () => ui.getState().view === 'print';
  return paginationPlugins(
    {
      enabled,
      page: () => controller.page,
      sections: () => controller.sections,
      flow: (node) => paragraphFlow(features.styleSheet, node),
      hideWhiteSpace: () => ui.getState().hideWhiteSpace,
      // The window has no gap of its own: the default one.
      pageGap: () => features.pageGap,
      endnotesAtSectionEnd: () => controller.settings.endnotesAtSectionEnd === true,
      onLayout: (layout) => ui.set({ layout: layout as unknown as JsonObject | null }),
      onPages: (pages) => ui.set({ pages }),
      story: () => storyContext(features),
    },
    {
      enabled,
      page: () => controller.page,
      sections: () => controller.sections,
      indent: (node) => {
        const props = paragraphStyleFormatting(
          features.styleSheet,
          paragraphStyleOf(features.styleSheet, node),
        );
        const own = (node.attrs.indent ?? {}) as { left?: unknown; right?: unknown };
        const style = (props.indent ?? {}) as { left?: unknown; right?: unknown };
        const num = (a: unknown, b: unknown) =>
          typeof a === 'number' ? a : typeof b === 'number' ? b : 0;
        return { left: num(own.left, style.left), right: num(own.right, style.right) };
      },
    },
  );
}

/** What drawing the document's headers and footers takes, or none before the editor. */
function storyContext(features: WriteFeatures): StoryContext | undefined {
  const { editor, controller } = features;
  if (!editor) return undefined;
  return {
    schema: editor.schema,
    numbering: controller.numbering,
    styles: features.styleSheet,
    resolveMedia: (id) => controller.media.resolve(id),
    mediaUrl: (id) => controller.media.known(id),
  };
}

/** The headers and footers of tables, pictures or tabs of the laid-out sheets, for a printout. */
export function printedStories(
  features: WriteFeatures,
  layout: PageLayout,
): ((index: number) => SheetStories | null) | undefined {
  const context = storyContext(features);
  const dom = features.editor?.view.dom;
  if (!context || !dom) return undefined;
  return sheetStories(
    layout,
    features.controller.sections,
    context,
    dom.closest('.fny-app') ?? document.body,
  );
}

/** A header or footer of tables, pictures or tabs, drawn from its story. */
function StoryView({
  story,
  context,
  number,
  count,
  styleRefs,
}: {
  story: readonly JsonObject[];
  context: StoryContext;
  number: string;
  count: number;
  styleRefs: Readonly<Record<string, string>> | undefined;
}) {
  const host = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const el = host.current;
    if (!el) return;
    const draw = () => {
      const { element, stops } = renderStory(story, context);
      fillStory(element, number, count, context, styleRefs);
      el.replaceChildren(element);
      layoutTabs(element, stops);
    };
    draw();
    // Tab stops are measured in the text's own font, which may load later.
    document.fonts?.addEventListener('loadingdone', draw);
    return () => document.fonts?.removeEventListener('loadingdone', draw);
  }, [story, context, number, count, styleRefs]);
  return <div ref={host} className="page-hf-rich" />;
}

function useBand(layer: HTMLElement | null) {
  const [band, setBand] = useState(INITIAL_BAND);
  useEffect(() => {
    const scroll = layer?.closest<HTMLElement>('.write-scroll');
    if (!layer || !scroll) return;
    let frame = 0;
    const read = () => {
      frame = 0;
      const zoom =
        layer.offsetHeight > 0 ? layer.getBoundingClientRect().height / layer.offsetHeight : 1;
      const box = scroll.getBoundingClientRect();
      const top = (box.top - layer.getBoundingClientRect().top) / (zoom || 1);
      setBand((b) => {
        const next = { top, bottom: top + box.height / (zoom || 1) };
        return Math.abs(b.top - next.top) < 1 && Math.abs(b.bottom - next.bottom) < 1 ? b : next;
      });
    };
    const schedule = () => {
      frame ||= requestAnimationFrame(read);
    };
    read();
    scroll.addEventListener('scroll', schedule, { passive: true });
    window.addEventListener('resize', schedule);
    return () => {
      scroll.removeEventListener('scroll', schedule);
      window.removeEventListener('resize', schedule);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [layer]);
  return band;
}

/** Indices of the first and last sheet to draw for a band. */
export function visibleSheets(
  sheets: readonly Sheet[],
  band: { top: number; bottom: number },
): [number, number] {
  if (sheets.length === 0) return [0, -1];
  let lo = 0;
  let hi = sheets.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const s = sheets[mid]!;
    if (s.top + s.height < band.top) lo = mid + 1;
    else hi = mid;
  }
  let last = lo;
  while (last + 1 < sheets.length && sheets[last + 1]!.top < band.bottom) last++;
  return [Math.max(0, lo - EXTRA_SHEETS), Math.min(sheets.length - 1, last + EXTRA_SHEETS)];
}

interface SheetProps {
  sheet: Sheet;
  /** The index of the sheet's section. */
  section: number;
  last: boolean;
  next: string;
  gap: number;
  hide: boolean;
  offset: number;
  width: number | null;
  textLeft: number;
  /** The rendered header rows of the table repeated on this sheet. */
  repeat: string | null;
  /** The header and footer stories to draw in full, when they need more than text. */
  stories: RichStories | null;
  onGap: () => void;
}

interface RichStories {
  header: readonly JsonObject[] | null;
  footer: readonly JsonObject[] | null;
  context: StoryContext;
  number: string;
  count: number;
}

const SheetChrome = memo(function SheetChrome({
  sheet,
  section,
  last,
  next,
  gap,
  hide,
  offset,
  width,
  textLeft,
  repeat,
  stories,
  onGap,
}: SheetProps) {
  const t = useTranslate();
  const horizontal = width === null ? { left: 0, right: 0 } : { left: offset, width };
  const continued = sheet.notes[0] !== undefined && sheet.notes[0].from > 0;
  const textWidth = sheet.geo.width - sheet.geo.left - sheet.geo.right;
  const strip = (story: readonly JsonObject[] | null, text: string) =>
    story && stories ? (
      <StoryView
        story={story}
        context={stories.context}
        number={stories.number}
        count={stories.count}
        styleRefs={sheet.styleRefs}
      />
    ) : (
      text
    );
  return (
    <>
      <div
        className="page-cover"
        style={{ top: sheet.top, height: sheet.bodyTop - sheet.top, ...horizontal }}
      >
        {!hide && (
          <div
            className="page-hf page-header"
            data-hf="header"
            data-section={section}
            {...(sheet.index === 0 ? { 'data-testid': 'page-header' } : {})}
            title={t('write.hfTip.header')}
            style={{ top: sheet.geo.header, left: sheet.geo.left, right: sheet.geo.right }}
          >
            {strip(stories?.header ?? null, sheet.header)}
          </div>
        )}
      </div>
      {sheet.notesTop - sheet.contentEnd > FILL_THRESHOLD && (
        <div
          className="page-cover page-fill"
          style={{
            top: sheet.contentEnd,
            height: sheet.notesTop - sheet.contentEnd,
            ...horizontal,
          }}
        />
      )}
      {sheet.notes.length > 0 && (
        <div
          className={continued ? 'page-note-sep page-note-sep-cont' : 'page-note-sep'}
          style={{
            top: sheet.notesTop + SEPARATOR_OFFSET,
            left: offset + textLeft,
            width: continued ? textWidth : SEPARATOR_LENGTH,
          }}
        />
      )}
      {sheet.endSeps.map((top) => (
        <div
          key={`end:${top}`}
          className="page-note-sep page-endnote-sep"
          style={{ top: top + SEPARATOR_OFFSET, left: offset + textLeft, width: SEPARATOR_LENGTH }}
        />
      ))}
      {repeat !== null && sheet.repeat && (
        <div
          className="page-repeat"
          style={{
            top: sheet.repeat.top,
            height: sheet.repeat.height,
            left: offset + textLeft,
            width: textWidth,
          }}
          dangerouslySetInnerHTML={{ __html: repeat }}
        />
      )}
      {sheet.rules.flatMap((rule, r) =>
        rule.xs.map((x, i) => (
          <div
            key={`${r}:${i}`}
            className="page-column-rule"
            style={{ top: rule.top, height: rule.height, left: offset + textLeft + x }}
          />
        )),
      )}
      <div
        className="page-cover"
        style={{
          top: sheet.bodyBottom,
          height: sheet.top + sheet.height - sheet.bodyBottom,
          ...horizontal,
        }}
      >
        {!hide && (
          <div
            className="page-hf page-footer"
            data-hf="footer"
            data-section={section}
            {...(last ? { 'data-testid': 'page-footer' } : {})}
            title={t('write.hfTip.footer')}
            style={{ bottom: sheet.geo.footer, left: sheet.geo.left, right: sheet.geo.right }}
          >
            {strip(stories?.footer ?? null, sheet.footer)}
          </div>
        )}
      </div>
      {!last && (
        <div
          className={hide ? 'page-gap page-gap-hidden' : 'page-gap'}
          data-page={next}
          title={t(hide ? 'write.page.showWhiteSpace' : 'write.page.hideWhiteSpace', { n: next })}
          style={{ top: sheet.top + sheet.height, height: gap }}
          onDoubleClick={onGap}
        >
          {!hide && <span className="page-gap-label">{t('write.page.label', { n: next })}</span>}
        </div>
      )}
    </>
  );
});

/** The white sheets of a layout whose sheets differ in width, drawn beneath the flow. */
function SheetBackgrounds({ layout, frameWidth }: { layout: PageLayout; frameWidth: number }) {
  return (
    <div className="page-sheets" aria-hidden="true" style={{ height: layout.height }}>
      {layout.sheets.map((s) => (
        <div
          key={s.index}
          className="page-sheet-bg"
          style={{
            top: s.top,
            height: s.height,
            left: (frameWidth - s.geo.width) / 2,
            width: s.geo.width,
          }}
        />
      ))}
    </div>
  );
}

function PageChrome({
  layout,
  frameWidth,
  textLeft,
  mixed,
  elementAt,
  sections,
  context,
  onGap,
}: {
  layout: PageLayout;
  frameWidth: number;
  textLeft: number;
  mixed: boolean;
  elementAt: (pos: number) => Element | null;
  sections: readonly Section[];
  context: StoryContext | undefined;
  onGap: () => void;
}) {
  const [layer, setLayer] = useState<HTMLDivElement | null>(null);
  // The header rows of each repeated table, copied once per layout.
  const repeats = useMemo(() => {
    const copies = new Map<number, string | null>();
    return (pos: number) => {
      if (!copies.has(pos)) {
        const table = elementAt(pos);
        const copy = table ? cleanCopy(table) : null;
        for (const row of copy?.querySelectorAll('tr:not([data-header])') ?? []) row.remove();
        // Without its other rows the copy would size itself anew: it takes
        // the rendered widths of the table and of its header cells.
        const source = table?.matches('table') ? table : table?.querySelector('table');
        const target = copy?.matches('table') ? copy : copy?.querySelector('table');
        if (source instanceof HTMLElement && target instanceof HTMLElement) {
          target.style.width = `${source.offsetWidth}px`;
          target.style.tableLayout = 'fixed';
          const cells = source.querySelectorAll<HTMLElement>('tr[data-header] > *');
          target.querySelectorAll<HTMLElement>('tr[data-header] > *').forEach((cell, i) => {
            const width = cells[i]?.offsetWidth;
            if (width === undefined) return;
            cell.style.boxSizing = 'border-box';
            cell.style.width = `${width}px`;
          });
        }
        const html = copy?.querySelector('tr') ? copy.outerHTML : null;
        // Inside the content's class, so that it takes the document's table styles.
        copies.set(pos, html && `<div class="tiptap-content">${html}</div>`);
      }
      return copies.get(pos) ?? null;
    };
    // A new layout starts a new set of copies.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [layout, elementAt]);
  const band = useBand(layer);
  const [first, last] = visibleSheets(layout.sheets, band);
  const sheets = layout.sheets;
  // Each sheet's left edge and width in the frame, made once per layout and
  // frame: a long document has thousands of sheets, and the chrome renders
  // again as the view scrolls.
  const sheetBoxes = useMemo(
    () =>
      sheets
        .map((s) => `${Math.round((frameWidth - s.geo.width) / 2)},${Math.round(s.geo.width)}`)
        .join(';'),
    [sheets, frameWidth],
  );
  const richOf = (index: number): RichStories | null => {
    const page = layout.result.pages[index];
    if (!context || !page || layout.hide) return null;
    const rich = (part: 'headers' | 'footers') => {
      const story = headerFooterBlocks(sections, part, page);
      return story && richStory(story) ? story : null;
    };
    const header = rich('headers');
    const footer = rich('footers');
    if (!header && !footer) return null;
    const number = layout.pages[index]?.number ?? '';
    return { header, footer, context, number, count: layout.pages.length };
  };
  return (
    <div
      ref={setLayer}
      className="page-chrome"
      aria-hidden="true"
      style={{ height: layout.height }}
      data-pages={sheets.length}
      data-sheets={sheetBoxes}
    >
      {sheets.slice(first, last + 1).map((s) => {
        const offset = mixed ? (frameWidth - s.geo.width) / 2 : 0;
        return (
          <SheetChrome
            key={s.index}
            sheet={s}
            section={layout.pages[s.index]?.section ?? 0}
            last={s.index === sheets.length - 1}
            next={layout.pages[s.index + 1]?.number ?? ''}
            gap={layout.gap}
            hide={layout.hide}
            offset={offset}
            width={mixed ? s.geo.width : null}
            textLeft={mixed ? s.geo.left : textLeft}
            repeat={s.repeat ? repeats(s.repeat.pos) : null}
            stories={richOf(s.index)}
            onGap={onGap}
          />
        );
      })}
    </div>
  );
}

/** Prints the laid-out document on the window event "fennory:print". */
function usePrintEvent(features: WriteFeatures, platform: Platform) {
  useEffect(() => {
    const onPrint = () => {
      const editor = features.editor;
      const layout = features.ui.getState().layout as unknown as PageLayout | null;
      if (!editor || !layout) return;
      const view = editor.view;
      const doc = buildPrintDocument(
        view.dom,
        layout,
        (pos) => view.nodeDOM(pos) as Element | null,
        {
          stories: printedStories(features, layout),
        },
      );
      printPages(doc, platform).catch((error: unknown) => features.controller.pushError(error));
    };
    window.addEventListener('fennory:print', onPrint);
    return () => window.removeEventListener('fennory:print', onPrint);
  }, [features, platform]);
}

/** How far inside the text a press beside or below it is taken. */
const EDGE_INSET = 2;

/**
 * A press on the sheet outside the text (below its last line, in a margin)
 * puts the caret on the line nearest to it, at its end (at its start from
 * the left margin), as in every word processor: without it typing would go
 * nowhere.
 */
export function pressBesideText(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0 || event.detail > 1) return false;
  const target = event.target as Element | null;
  if (!target || view.dom.contains(target) || target.closest('.page-hf, .page-gap')) return false;
  const box = view.dom.getBoundingClientRect();
  if (box.height <= 0 || box.width <= 0) return false;
  const top = Math.min(Math.max(event.clientY, box.top + EDGE_INSET), box.bottom - EDGE_INSET);
  // Beside a line, its start or end; below or above the text, the end of the nearest line.
  const start = event.clientX < box.left && event.clientY >= box.top && event.clientY <= box.bottom;
  const left = start ? box.left + EDGE_INSET : box.right - EDGE_INSET;
  const line = view.posAtCoords({ left, top });
  if (!line) return false;
  const sel = TextSelection.near(view.state.doc.resolve(line.pos), start ? 1 : -1);
  view.dispatch(view.state.tr.setSelection(sel).scrollIntoView());
  view.focus();
  event.preventDefault();
  return true;
}

/** What a feature shows over the pages, beside the sheets (the comments' balloons). */
export type PageOverlay = ComponentType<{ features: WriteFeatures }>;

const overlays: PageOverlay[] = [];

/** Adds an overlay to every page surface, after those added before it. */
export function registerPageOverlay(overlay: PageOverlay): void {
  overlays.push(overlay);
}

/** The page's margins beside the text column, which content wider than the column may reach into. */
function marginsStyle(left: number, right: number): CSSProperties {
  return {
    '--page-margin-left': `${left}px`,
    '--page-margin-right': `${right}px`,
  } as CSSProperties;
}

/** The surface around the editor: sheets in print layout, one sheet in draft view. */
export function PageSurface({
  features,
  platform,
  children,
}: {
  features: WriteFeatures;
  platform: Platform;
  children: ReactNode;
}) {
  const { ui, controller } = features;
  usePrintEvent(features, platform);
  const state = useSyncExternalStore(ui.subscribe, ui.getState);
  const revision = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState(),
  );
  const frame = useMemo(
    () => frameGeometry(controller.sections, controller.page),
    // The controller's state changes whenever its page or sections may have.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [revision, controller],
  );
  const layout = state.layout as unknown as PageLayout | null;
  const print = state.view === 'print';
  const hide = state.hideWhiteSpace;
  const first = frame.sections[0]!.geo;
  const classes = ['write-page', print ? 'write-paged' : 'write-draft'];
  if (print && frame.mixed) classes.push('write-mixed');
  if (print && hide) classes.push('write-nowhitespace');
  const onGap = () => ui.set({ hideWhiteSpace: !ui.getState().hideWhiteSpace });
  const elementAt = useMemo(
    () => (pos: number) => (features.editor?.view.nodeDOM(pos) as Element | null) ?? null,
    [features],
  );
  const context = useMemo(
    () => storyContext(features),
    // New side tables come with a new controller state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [revision, features, features.editor],
  );
  const onMouseDown = (event: ReactMouseEvent) => {
    const view = features.editor?.view;
    if (view) pressBesideText(view, event.nativeEvent);
  };
  // A double click on a header or footer strip opens their editor on that
  // part of the section of the page clicked.
  const onDoubleClick = (event: ReactMouseEvent) => {
    const strip = (event.target as Element).closest?.('[data-hf]');
    const part = strip?.getAttribute('data-hf');
    const section = Number(strip?.getAttribute('data-section') ?? NaN);
    if (part === 'header' || part === 'footer')
      ui.openDialog('headerFooter', part, Number.isInteger(section) ? section : null);
  };
  if (!print) {
    const geo = pageGeometry(sectionPage(controller.sections[0], controller.page));
    return (
      <div
        className={classes.join(' ')}
        onMouseDown={onMouseDown}
        data-view="draft"
        style={{
          width: geo.width,
          maxWidth: '100%',
          padding: `${geo.top}px ${geo.right}px ${geo.bottom}px ${geo.left}px`,
          ...marginsStyle(geo.left, geo.right),
        }}
      >
        {children}
      </div>
    );
  }
  if (!layout) {
    const header = fillNumbers(
      headerFooterStory(controller.sections, controller.page, 'headers', {
        section: 0,
        first: true,
        value: 1,
      }),
      '1',
      state.pages,
    );
    return (
      <div
        className={classes.join(' ')}
        onMouseDown={onMouseDown}
        onDoubleClick={onDoubleClick}
        data-view="print"
        data-pages={state.pages}
        style={{
          width: frame.width,
          minHeight: first.height,
          padding: `${first.top}px ${frame.right}px ${first.bottom}px ${frame.left}px`,
          ...marginsStyle(frame.left, frame.right),
        }}
      >
        {/* The editor first in every view, as below: React would otherwise
            mount it afresh when the first layout arrives, which rebuilds the
            document's DOM and takes the focus from the text. */}
        {children}
        <div
          className="page-hf page-header"
          data-hf="header"
          data-section={0}
          style={{ top: first.header, left: frame.left }}
        >
          {header}
        </div>
      </div>
    );
  }
  return (
    <div
      className={classes.join(' ')}
      onMouseDown={onMouseDown}
      onDoubleClick={onDoubleClick}
      data-view="print"
      data-pages={layout.sheets.length}
      style={{
        width: frame.width,
        minHeight: layout.height,
        padding: `${layout.origin}px ${frame.right}px 0 ${frame.left}px`,
        ...marginsStyle(frame.left, frame.right),
      }}
    >
      {children}
      {frame.mixed && <SheetBackgrounds layout={layout} frameWidth={frame.width} />}
      <PageChrome
        layout={layout}
        frameWidth={frame.width}
        textLeft={frame.left}
        mixed={frame.mixed}
        elementAt={elementAt}
        sections={controller.sections}
        context={context}
        onGap={onGap}
      />
      {overlays.map((Overlay, i) => (
        <Overlay key={i} features={features} />
      ))}
    </div>
  );
}
