// Printing in Chromium against the real core behind the loopback host.
// First, real documents of the corpus are laid out in pages as LibreOffice
// prints them, within one page, and the page's own print of each has as
// many pages as the screen shows; without comments the print offers no
// markup. Then a document with two comment threads
// (one with a reply) is previewed with its comments printed beside the
// pages: one balloon per thread, the reply inside its thread, the comment's
// formatting kept and its text escaped. Screenshots go to the artifacts.
// Run by CTest:
//   node loopback_print.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <comments.docx> <documents to count...>
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { basename, join } from "node:path";
import assert from "node:assert/strict";
import {
  dispatch,
  openFile,
  openReady,
  until,
  withLoopback,
} from "./loopback_harness.mjs";

const [server, modules, artifacts, commentsDocument, ...counted] =
  process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** LibreOffice's page count of each document, from one conversion to PDF. */
function officePages(files) {
  const out = join(artifacts, "libreoffice");
  mkdirSync(out, { recursive: true });
  execFileSync(
    "soffice",
    [
      `-env:UserInstallation=file://${join(artifacts, "libreoffice-profile")}`,
      "--headless",
      "--convert-to",
      "pdf",
      "--outdir",
      out,
      ...files,
    ],
    { stdio: "ignore", timeout: 120000 },
  );
  return files.map((file) => {
    const pdf = join(out, basename(file).replace(/\.docx$/, ".pdf"));
    const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
    return Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0);
  });
}

/** The page count once pagination has settled (follow-up runs and font loading over). */
async function shownPages(page) {
  const probe = () =>
    page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]');
      return {
        sheets: editor.fennoryLayout?.sheets.length ?? 0,
        runs: editor.fennoryPaginationLog?.length ?? 0,
        done: editor.dataset.pagination === "done",
      };
    });
  let last = await until(probe, (s) => s.sheets > 0, "a layout");
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(400);
    const now = await probe();
    if (now.runs === last.runs && now.done) return now.sheets;
    last = now;
  }
  return last.sheets;
}

const runOf = (text, props) => ({
  kind: "run",
  value: { text, ...(props ? { props } : {}) },
});

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1400, height: 950 });
  await openReady(page, url, "en");

  const office = officePages(counted);
  for (const [i, file] of counted.entries()) {
    await openFile(page, file);
    const shown = await shownPages(page);
    console.log(`${basename(file)}: ${shown} pages, LibreOffice ${office[i]}`);
    assert.ok(office[i] > 0, `LibreOffice prints ${basename(file)}`);
    assert.ok(
      Math.abs(shown - office[i]) <= 1,
      `${basename(file)} within one page`,
    );
    await page.evaluate(() =>
      window.dispatchEvent(new CustomEvent("fennory:print")),
    );
    await until(
      () => page.locator("#fennory-print-root .fny-print-page").count(),
      (n) => n === shown,
      `the print of ${basename(file)}`,
    );
  }

  // Without comments there is nothing to print beside the pages.
  await page.keyboard.press("Control+p");
  await until(
    () => page.getByTestId("print-preview").isVisible(),
    (v) => v,
    "the print preview",
  );
  assert.equal(await page.getByTestId("print-markup").isDisabled(), true);
  await page.keyboard.press("Escape");

  // Two threads: the first comment formatted and with markup-like text, the
  // second answered by a reply; the corpus document's other comments and
  // their marks are left out.
  await openFile(page, commentsDocument);
  const doc = (await dispatch(page, { type: "getDocument" })).ok.doc;
  const kept = new Set([0, 3, 4]);
  for (const block of doc.body)
    if (block.kind === "paragraph")
      block.value.inlines = block.value.inlines.filter(
        (i) =>
          !["commentStart", "commentEnd"].includes(i.kind) ||
          kept.has(i.value.id),
      );
  doc.comments = doc.comments.filter((c) => kept.has(c.id));
  doc.comments[0].content[0].value.inlines = [
    runOf("Check "),
    runOf("this", { bold: true }),
    runOf(" <b>twice</b>", { italic: true }),
  ];
  await page.evaluate(
    (d) => window.__fennoryWrite.load(d, "comments.docx"),
    doc,
  );
  await page.evaluate(() => window.__fennoryWrite.idle());

  await page.keyboard.press("Control+p");
  await until(
    () => page.getByTestId("print-preview").isVisible(),
    (v) => v,
    "the print preview",
  );
  const markup = page.getByTestId("print-markup");
  assert.equal(
    await markup.isDisabled(),
    false,
    "the markup option is offered with comments",
  );
  await markup.check();
  const balloons = () =>
    page.getByTestId("print-preview").evaluate((f) =>
      [
        ...(f.contentDocument?.querySelectorAll(".fny-markup-balloon") ?? []),
      ].map((b) => ({
        html: b.innerHTML,
        replies: b.querySelectorAll(".fny-markup-reply").length,
      })),
    );
  const shown = await until(
    balloons,
    (b) => b.length === 2,
    "two balloons in the preview",
  );
  assert.match(shown[0].html, /<b>Jesse Rosenthal<\/b> · /);
  assert.match(
    shown[0].html,
    /Check <b>this<\/b><i> &lt;b&gt;twice&lt;\/b&gt;<\/i>/,
  );
  assert.deepEqual(
    shown.map((b) => b.replies),
    [0, 1],
  );
  assert.match(shown[1].html, /Do something else\./);
  const lines = await page
    .getByTestId("print-preview")
    .evaluate(
      (f) => f.contentDocument.querySelectorAll(".fny-markup-line").length,
    );
  assert.equal(lines, 2);
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(artifacts, "print-markup.png") });
  // The previewed page at its own size, to read the balloons.
  const previewed = await page
    .getByTestId("print-preview")
    .evaluate((f) => f.srcdoc);
  const alone = await context.newPage();
  await alone.setViewportSize({ width: 840, height: 1160 });
  await alone.setContent(previewed);
  await alone.screenshot({ path: join(artifacts, "print-markup-page.png") });
  await alone.close();
  await page.keyboard.press("Escape");
  console.log("printing: page counts and comment balloons as expected");
});
