// Preset shape outlines, computed on the native side and cached per shape,
// size and adjust values; and how a drawing's fill and line are drawn.
import { isObj, type Json, type JsonObject } from '../model/types';
import { colourCss, EMU_PER_PX } from '../schema/css';

export interface ShapeQuery {
  preset: string;
  w: number;
  h: number;
  adjust?: Record<string, number>;
}

export interface ShapePath {
  d: string;
  fill: boolean;
  stroke: boolean;
  darken?: number;
}

export interface ShapeOutline {
  paths: ShapePath[];
  defaults: Record<string, number>;
  handles: JsonObject[];
}

/** Sizes are asked for in whole pixels (at least one), so near sizes share an outline. */
const wholePx = (emu: number) => Math.max(1, Math.round(emu / EMU_PER_PX)) * EMU_PER_PX;

export function shapeQuery(
  preset: string,
  width: number,
  height: number,
  adjust?: unknown,
): ShapeQuery {
  const q: ShapeQuery = { preset, w: wholePx(width), h: wholePx(height) };
  if (isObj(adjust)) {
    const entries = Object.entries(adjust).filter(
      (e): e is [string, number] => typeof e[1] === 'number' && Number.isFinite(e[1]),
    );
    if (entries.length) q.adjust = Object.fromEntries(entries);
  }
  return q;
}

export function shapeKey(q: ShapeQuery): string {
  const adjust = Object.entries(q.adjust ?? {})
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([k, v]) => `${k}=${v}`)
    .join(',');
  return `${q.preset}|${q.w}x${q.h}|${adjust}`;
}

export function rectangleOutline(q: ShapeQuery): ShapeOutline {
  return {
    paths: [{ d: `M0 0 L${q.w} 0 L${q.w} ${q.h} L0 ${q.h} Z`, fill: true, stroke: true }],
    defaults: {},
    handles: [],
  };
}

function outlineOf(json: Json | undefined, q: ShapeQuery): ShapeOutline {
  if (!isObj(json) || !Array.isArray(json.paths)) return rectangleOutline(q);
  const paths = json.paths.filter(isObj).map((p) => ({
    d: typeof p.d === 'string' ? p.d : '',
    fill: p.fill !== false,
    stroke: p.stroke !== false,
    ...(typeof p.darken === 'number' ? { darken: p.darken } : {}),
  }));
  return {
    paths,
    defaults: isObj(json.defaults) ? (json.defaults as Record<string, number>) : {},
    handles: Array.isArray(json.handles) ? json.handles.filter(isObj) : [],
  };
}

/** The page's outline cache: queries asked for in one task go out as one request. */
export class ShapeCache {
  fetcher: ((queries: ShapeQuery[]) => Promise<Json[]>) | null = null;
  private readonly outlines = new Map<string, ShapeOutline>();
  private readonly inFlight = new Map<string, Promise<ShapeOutline>>();
  private batch: { query: ShapeQuery; resolve: (o: ShapeOutline) => void }[] = [];
  private readonly listeners = new Set<() => void>();

  get(q: ShapeQuery): ShapeOutline | undefined {
    const outline = this.outlines.get(shapeKey(q));
    if (!outline) void this.load(q);
    return outline;
  }

  load(q: ShapeQuery): Promise<ShapeOutline> {
    const key = shapeKey(q);
    const known = this.outlines.get(key);
    if (known) return Promise.resolve(known);
    const pending = this.inFlight.get(key);
    if (pending) return pending;
    if (!this.fetcher) return Promise.resolve(rectangleOutline(q));
    const promise = new Promise<ShapeOutline>((resolve) => {
      if (this.batch.length === 0) setTimeout(() => this.send(), 0);
      this.batch.push({ query: q, resolve });
    });
    this.inFlight.set(key, promise);
    return promise;
  }

  private send(): void {
    const batch = this.batch;
    this.batch = [];
    const fetcher = this.fetcher;
    const settle = () => {
      for (const { query } of batch) this.inFlight.delete(shapeKey(query));
    };
    if (!fetcher) return;
    fetcher(batch.map((b) => b.query)).then(
      (shapes) => {
        batch.forEach(({ query, resolve }, i) => {
          const outline = outlineOf(shapes[i], query);
          this.outlines.set(shapeKey(query), outline);
          resolve(outline);
        });
        settle();
        for (const listener of this.listeners) listener();
      },
      () => {
        // Left uncached: the next request asks again. Views are not told, since
        // their redraw would ask at once and a refusing engine would be asked forever.
        for (const { query, resolve } of batch) resolve(rectangleOutline(query));
        settle();
      },
    );
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  clear(): void {
    this.outlines.clear();
  }
}

export const shapeCache = new ShapeCache();

/** Lets the cache ask the native side through a dispatch client's shapePaths request. */
export function installShapeFetcher(api: { shapePaths(queries: Json[]): Promise<Json[]> }): void {
  shapeCache.fetcher = (queries) => api.shapePaths(queries as unknown as Json[]);
}

/** A fill's colour when it is solid, else null. */
export function fillColour(fill: unknown): string | null {
  return isObj(fill) && fill.kind === 'solid' ? (colourCss(fill.value) ?? null) : null;
}

const DASHES: Record<string, number[]> = {
  dot: [1, 2],
  squareDot: [1, 1],
  dash: [4, 3],
  dashDot: [4, 3, 1, 3],
  longDash: [8, 3],
  longDashDot: [8, 3, 1, 3],
};

/** How a line is stroked in px: colour, width and dash lengths; null when it draws nothing. */
export function lineStroke(
  line: unknown,
): { colour: string; width: number; dash: number[] } | null {
  if (!isObj(line) || !isObj(line.fill) || line.fill.kind !== 'solid') return null;
  const px = Number(line.width ?? 0) / EMU_PER_PX;
  const n = Math.max(1, px);
  const dash = DASHES[typeof line.dash === 'string' ? line.dash : ''] ?? [];
  return {
    colour: colourCss(line.fill.value) ?? '#000000',
    width: Math.max(0.5, px),
    dash: dash.map((d) => d * n),
  };
}
