// The layout report: for every document given (a .docx, or a folder of
// them), the page count of the page's own layout in Chromium against the real
// core behind the loopback host, beside the page count of LibreOffice's PDF
// of the same file. It prints one row a document, the documents that differ
// by more than one page with what they hold (the features that move pages),
// the documents whose print lacks words of LibreOffice's (a word on no sheet
// of ours is content the user cannot see), and a summary: how many are
// within one page, and the worst ratio. A benchmark, run by hand
// (scripts/layout-report); it asserts nothing.
//   node layout_report.mjs <fennory-write-loopback> <page's node_modules> <PDF cache folder> <documents or folders...>
// LibreOffice's PDFs are kept in the cache folder and made again only when a
// document is newer than its PDF.
import { execFileSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import {
  dispatch,
  openFile,
  openReady,
  withLoopback,
} from "../../apps/write/shell/tests/loopback/loopback_harness.mjs";

const [server, modules, cache, ...inputs] = process.argv.slice(2);
if (!server || !modules || !cache || inputs.length === 0) {
  console.error(
    "usage: layout_report.mjs <loopback host> <node_modules> <PDF cache> <documents...>",
  );
  process.exit(2);
}
mkdirSync(cache, { recursive: true });

const files = inputs
  .flatMap((p) =>
    statSync(p).isDirectory()
      ? readdirSync(p)
          .filter((f) => /\.docx$/i.test(f))
          .sort()
          .map((f) => join(p, f))
      : [p],
  )
  .map((f) => resolve(f));

const pdfOf = (file) => join(cache, basename(file).replace(/\.docx$/i, ".pdf"));

/** LibreOffice's page count of every document, converting only those not yet cached. */
function officePages() {
  const stale = files.filter(
    (f) =>
      !existsSync(pdfOf(f)) || statSync(pdfOf(f)).mtimeMs < statSync(f).mtimeMs,
  );
  // A few documents a call: one document that hangs LibreOffice loses only its batch.
  for (let i = 0; i < stale.length; i += 10)
    try {
      execFileSync(
        "soffice",
        [
          `-env:UserInstallation=file://${join(cache, "profile")}`,
          "--headless",
          "--convert-to",
          "pdf",
          "--outdir",
          cache,
          ...stale.slice(i, i + 10),
        ],
        { stdio: "ignore", timeout: 300000 },
      );
    } catch {
      // The documents of a failed batch show as not printed.
    }
  return new Map(
    files.map((f) => {
      try {
        const info = execFileSync("pdfinfo", [pdfOf(f)], { encoding: "utf8" });
        return [f, Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0)];
      } catch {
        return [f, 0];
      }
    }),
  );
}

/**
 * The words of a PDF's text as the report compares them: runs of letters
 * and digits with a letter among them, in lower case, so that punctuation
 * and dot leaders do not count. Numbers alone are left out: page numbers
 * and dates differ by design. Han and kana are written without spaces, and
 * where one PDF puts a space between them and Latin the other may not, so
 * each of their characters is a word of its own. In the order the PDF
 * holds them, repeats and all.
 */
function pdfWords(file) {
  const text = execFileSync("pdftotext", [file, "-"], {
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  const out = [];
  const spaced = text
    .normalize("NFKC")
    .toLowerCase()
    .replace(/[\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}]/gu, " $& ");
  for (const [word] of spaced.matchAll(/[\p{L}\p{M}\p{N}]+/gu))
    if (/\p{L}/u.test(word)) out.push(word);
  return out;
}

/**
 * The words of `theirs` (in order) that `ours` lacks, but for a word broken
 * over two lines without a hyphen (a long address in a narrow box), whose
 * halves `ours` holds joined.
 */
function lacking(theirs, ours) {
  const out = new Set();
  theirs.forEach((w, i) => {
    if (ours.has(w)) return;
    if (ours.has(w + (theirs[i + 1] ?? "")) || ours.has((theirs[i - 1] ?? "") + w)) return;
    out.add(w);
  });
  return [...out];
}

/**
 * Whether some installed font draws every character of a word. Where none
 * does, both prints draw empty boxes and whether the word's text survives in
 * the PDF depends on how each maps a missing glyph back to text, not on the
 * layout.
 */
const drawable = new Map();
function fontFor(word) {
  return [...word].every((c) => {
    const code = c.codePointAt(0).toString(16);
    if (!drawable.has(code))
      drawable.set(
        code,
        execFileSync("fc-list", [`:charset=${code}`, "file"], {
          encoding: "utf8",
        }).trim() !== "",
      );
    return drawable.get(code);
  });
}

/** The words of the page's print of its layout, every sheet of it. */
async function printedWords(page) {
  // The last document's print stays a while: it must not be taken for this one's.
  await page.evaluate(() => {
    document.getElementById("fennory-print-root")?.remove();
    window.dispatchEvent(new CustomEvent("fennory:print"));
  });
  await page.waitForSelector("#fennory-print-root .fny-print-page", {
    state: "attached",
    timeout: 120000,
  });
  const dir = mkdtempSync(join(tmpdir(), "fennory-layout-print-"));
  try {
    const file = join(dir, "print.pdf");
    writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    return new Set(pdfWords(file));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The page count once the display has settled: no run for a while and none pending. */
async function shownPages(page, timeout) {
  const end = Date.now() + timeout;
  let last = "";
  let same = 0;
  for (;;) {
    const now = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]');
      return {
        sheets: editor?.fennoryLayout?.sheets.length ?? 0,
        runs: editor?.fennoryPaginationLog?.length ?? 0,
        ms: editor?.fennoryPaginationMs?.total ?? 0,
        done:
          editor?.dataset.pagination === "done" &&
          !window.__fennoryWrite.state.loading,
      };
    });
    const key = `${now.sheets}:${now.runs}:${now.ms}`;
    same = key === last && now.done && now.sheets > 0 ? same + 1 : 0;
    last = key;
    if (same >= 4) return now.sheets;
    if (Date.now() > end) return now.done ? now.sheets : -now.sheets;
    await page.waitForTimeout(250);
  }
}

/** What a document holds that moves pages, from the core's document. */
async function features(page) {
  const doc = (await dispatch(page, { type: "getDocument" })).ok?.doc;
  if (!doc) return [];
  const out = new Set();
  const sections = doc.sections ?? [];
  if (sections.length > 1) out.add(`${sections.length} sections`);
  if (sections.some((s) => (s.columns?.count ?? 1) > 1)) out.add("columns");
  const notes = doc.notes ?? [];
  if (notes.some((n) => n.kind === "foot"))
    out.add(`${notes.filter((n) => n.kind === "foot").length} footnotes`);
  if (notes.some((n) => n.kind === "end")) out.add("endnotes");
  const width = (p) =>
    (p?.width ?? 11906) -
    (p?.margins?.left ?? 1440) -
    (p?.margins?.right ?? 1440);
  const column = width(sections[0]?.page ?? doc.page);
  const stack = [...doc.body];
  let tables = 0;
  while (stack.length > 0) {
    const b = stack.pop();
    if (b.kind === "table") {
      tables++;
      const grid = (b.value.grid ?? []).reduce((a, w) => a + w, 0);
      if (grid > column + 15) out.add("table wider than the text");
      for (const row of b.value.rows ?? [])
        for (const cell of row.cells ?? []) stack.push(...(cell.blocks ?? []));
    } else if (b.kind === "paragraph") {
      const v = b.value;
      for (const i of v.inlines ?? []) {
        if (i.kind === "run" && i.value.props?.rtl) out.add("right to left");
        if ((i.kind === "image" || i.kind === "drawing") && i.value.anchor)
          out.add("floating objects");
        else if (i.kind === "image" || i.kind === "drawing")
          out.add("pictures");
        if (i.kind === "break" && i.value?.kind === "page")
          out.add("page breaks");
      }
    }
  }
  if (tables > 0) out.add(`${tables} tables`);
  return [...out];
}

const office = officePages();
const rows = [];
await withLoopback({ server, modules }, async (context, url) => {
  let page;
  const fresh = async () => {
    await page?.close().catch(() => {});
    page = await context.newPage();
    await page.setViewportSize({ width: 1400, height: 950 });
    await openReady(page, url, "en");
  };
  await fresh();
  for (const file of files) {
    const started = Date.now();
    let shown = 0;
    let held = [];
    let missing = null;
    let unfonted = [];
    try {
      await openFile(page, file);
      shown = await shownPages(page, 240000);
      held = await features(page);
      if (existsSync(pdfOf(file)))
        try {
          const ours = await printedWords(page);
          const lost = lacking(pdfWords(pdfOf(file)), ours);
          missing = lost.filter(fontFor);
          unfonted = lost.filter((w) => !fontFor(w));
        } catch {
          // Shown below as not compared.
        }
    } catch (error) {
      held = [`failed: ${String(error).split("\n")[0]}`];
      await fresh();
    }
    const row = {
      name: basename(file),
      shown,
      office: office.get(file) ?? 0,
      held,
      missing,
      unfonted,
      ms: Date.now() - started,
    };
    rows.push(row);
    console.log(
      `${row.name.padEnd(52)} ${String(shown).padStart(5)} ${String(row.office).padStart(5)}  ${(row.ms / 1000).toFixed(1)} s`,
    );
  }
});

const counted = rows.filter((r) => r.office > 0 && r.shown > 0);
const off = (r) => Math.abs(r.shown - r.office);
const ratio = (r) => Math.max(r.shown, r.office) / Math.min(r.shown, r.office);
const outliers = rows.filter(
  (r) => r.office <= 0 || r.shown <= 0 || off(r) > 1,
);
console.log(
  "\nDocuments off by more than one page (ours, LibreOffice, what they hold):",
);
for (const r of outliers)
  console.log(
    `  ${r.name}: ${r.shown} against ${r.office}; ${r.held.join(", ") || "text only"}`,
  );
console.log(
  "\nDocuments whose print lacks words of LibreOffice's (how many, the first of them):",
);
for (const r of rows.filter((r) => r.missing?.length))
  console.log(
    `  ${r.name}: ${r.missing.length}; ${r.missing.slice(0, 12).join(" ")}`,
  );
const unfonted = rows.filter((r) => r.unfonted.length);
if (unfonted.length > 0)
  console.log(
    `  not compared (no installed font draws them): ${unfonted.map((r) => `${r.name}: ${r.unfonted.join(" ")}`).join("; ")}`,
  );
const unchecked = rows.filter((r) => r.missing === null).map((r) => r.name);
if (unchecked.length > 0)
  console.log(`  not compared (no print of ours or LibreOffice's): ${unchecked.join(", ")}`);
const within = counted.filter((r) => off(r) <= 1).length;
const worst = counted.reduce(
  (w, r) => (ratio(r) > ratio(w) ? r : w),
  counted[0],
);
const tenth = counted.filter(
  (r) => off(r) > 1 && off(r) > 0.1 * r.office,
).length;
console.log(
  `\n${within} of ${rows.length} documents within one page (${((100 * within) / rows.length).toFixed(1)} %); ` +
    `${tenth} off by more than one page and 10 %; ` +
    (worst
      ? `worst ratio ${ratio(worst).toFixed(2)} (${worst.name}: ${worst.shown} against ${worst.office}); `
      : "") +
    `${rows.filter((r) => r.missing?.length).length} lack words of LibreOffice's print.`,
);
