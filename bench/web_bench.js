"use strict";
// The web edition's figures, in one headless Chromium run (scripts/web --bench):
// - the page's transfer size, gzip, file by file, and the single file's;
// - the time from navigation to the first possible calculation, against a page that holds one
//   label, from the same local server, each load a first visit;
// - a calculation's time in the page (the texts into the core and the result text back out),
//   against the native core's on the same texts.
// Usage: node web_bench.js [LOADS] [CALCULATIONS]   (in scripts/web's environment)
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const b = require("../web/tests/browser.js");

const LOADS = Number(process.argv[2] || 30);
const CALCULATIONS = Number(process.argv[3] || 200000);
const ONE_LABEL = '<!DOCTYPE html>\n<html lang="tr">\n<head>\n<meta charset="utf-8">\n' +
  '<meta name="viewport" content="width=device-width, initial-scale=1">\n<title>Kolvaran</title>\n' +
  '</head>\n<body>\n<p>Efektif Boru Uzunluğu</p>\n</body>\n</html>\n';
// The worked example, and what the other list entries and a typed diameter make of it.
const CASES = [
  ["25.5", '53.0  (2", DN 50)', "1", "1", "1", "1", "1", "1", "1", "1"],
  ["100", '155.4  (6", DN 150)', "1", "2", "3", "4", "5", "6", "7", "8"],
  ["10", '27.2  (1", DN 25)', "2", "0", "0", "0", "3", "0", "0", "0"],
  ["12.75", "100", "0", "1", "0", "2", "0", "3", "0", "4"],
];

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const gzip = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

function transfer() {
  const site = b.site();
  const files = fs.readdirSync(site).sort();
  const sizes = files.map((name) => [name, gzip(path.join(site, name))]);
  const total = sizes.reduce((sum, [, size]) => sum + size, 0);
  return { sizes, total, single: gzip(b.singleFile()) };
}

// Each load a first visit, in a browser context of its own: nothing cached, no worker.
async function loadTimes(browser, url, readyAt) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url, { waitUntil: "load" });
    times.push(await page.evaluate(readyAt));
    await context.close();
  }
  return median(times);
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kolvaran-bench-"));
  const browser = await b.launch();
  const server = await b.serve(b.site());
  const label = await b.serve(scratch);
  try {
    fs.writeFileSync(path.join(scratch, "index.html"), ONE_LABEL);
    const size = transfer();
    const page = await loadTimes(browser, server.url, async () => {
      await new Promise((resolve) => {
        if (document.documentElement.dataset.ready) resolve();
        else new MutationObserver(resolve).observe(document.documentElement, { attributes: true });
      });
      return performance.getEntriesByName("kolvaran-ready")[0].startTime;
    });
    const bare = await loadTimes(browser, label.url,
      () => performance.getEntriesByType("navigation")[0].loadEventEnd);

    const { page: calc } = await b.open(browser, server.url);
    const inPage = await calc.evaluate(async (cases, count) => {
      const core = await KolvaranCore.load(); // eslint-disable-line no-undef
      const rounds = Math.ceil(count / cases.length);
      let bytes = 0;
      const calculateAll = () => {
        for (let round = 0; round < rounds; ++round) {
          for (const texts of cases) bytes += core.calculate(texts).length;
        }
      };
      // As many calculations beforehand, so that the engine's optimising compiler has taken over
      // the WebAssembly and the bridge, as it has within the first seconds of a page in use.
      calculateAll();
      const start = performance.now();
      calculateAll();
      return { each: ((performance.now() - start) * 1e6) / (rounds * cases.length), bytes };
    }, CASES, CALCULATIONS);
    const file = path.join(scratch, "cases");
    fs.writeFileSync(file, CASES.map((texts) => texts.map((t) => `${t}\0`).join("")).join(""));
    const native = execFileSync(process.env.KOLVARAN_WEB_REFERENCE,
      ["--repeat", String(Math.ceil(CALCULATIONS / CASES.length)), file], { encoding: "utf8" });
    const nativeEach = Number.parseFloat(native);

    console.log("transfer, gzip -9:");
    for (const [name, bytes] of size.sizes) console.log(`  ${name.padEnd(22)} ${bytes} B`);
    console.log(`  ${"the folder".padEnd(22)} ${size.total} B (${(size.total / 1024).toFixed(1)} KiB)`);
    console.log(`  ${"kolvaran.html".padEnd(22)} ${size.single} B (${(size.single / 1024).toFixed(1)} KiB)`);
    console.log(`navigation to ready, median of ${LOADS} first visits: ${page.toFixed(1)} ms; ` +
      `one-label page ${bare.toFixed(1)} ms; ratio ${(page / bare).toFixed(2)}`);
    console.log(`a calculation in the page: ${inPage.each.toFixed(0)} ns; native: ` +
      `${nativeEach.toFixed(0)} ns; ratio ${(inPage.each / nativeEach).toFixed(2)}`);
  } finally {
    await browser.close();
    await server.close();
    await label.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
