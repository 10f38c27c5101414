"use strict";
// The WebAssembly core through the page's own bridge, in Chromium, against the native core on
// the same random texts: every result text must be the same, byte for byte.
// KOLVARAN_DIFFERENTIAL_CASES sets the number of cases, KOLVARAN_DIFFERENTIAL_SEED the texts.
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test } = require("node:test");
const b = require("./browser.js");

const CASES = Number(process.env.KOLVARAN_DIFFERENTIAL_CASES || 50000);
const SEED = Number(process.env.KOLVARAN_DIFFERENTIAL_SEED || 20270103);

// A small, seeded generator: a failing run can be repeated with its seed.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (items) => items[Math.floor(next() * items.length)];
  return { next, pick };
}

const LIST = ['27.2  (1", DN 25)', '41.8  (1 1/2", DN 40)', '53.0  (2", DN 50)', '80.8  (3", DN 80)',
  '105.3  (4", DN 100)', '130.0  (5", DN 125)', '155.4  (6", DN 150)'];
// The pieces texts are made of: the grammar's characters, what ends a number, and the edges.
const PIECES = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "27.2", "41.8", "53", "80.8",
  "105.3", "130", "155.4", "21.6", ".", "e", "E", "+", "-", " ", "\t", "\n", "\r", ",", "a", "&H", "&O",
  "ş", "İ", "😀", "\u00a0", "e38", "e39", "e-45", "e308", "e309", "e-400", "Infinity", "nan", "0x1p3",
  "99999999", "3.4028235e38", "1.17549435e-38"];

function text(random, longest) {
  let out = "";
  const pieces = Math.floor(random.next() * longest);
  for (let i = 0; i < pieces; ++i) out += random.pick(PIECES);
  return out;
}

function cases(seed, count) {
  const random = generator(seed);
  const out = [];
  for (let i = 0; i < count; ++i) {
    const diameter = random.next() < 0.4 ? random.pick(LIST) : text(random, 5);
    const counts = Array.from({ length: 8 }, () => (random.next() < 0.5 ? text(random, 3).slice(0, 3) : text(random, 4)));
    out.push([text(random, 8), diameter, ...counts]);
  }
  return out;
}

test(`the WebAssembly core and the native core agree on ${CASES} random inputs`, async () => {
  const inputs = cases(SEED, CASES);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kolvaran-differential-"));
  const browser = await b.launch();
  const server = await b.serve(b.site());
  try {
    const file = path.join(folder, "cases");
    fs.writeFileSync(file, inputs.map((texts) => texts.map((t) => `${t}\0`).join("")).join(""));
    const native = execFileSync(process.env.KOLVARAN_WEB_REFERENCE, [file], {
      encoding: "utf8", maxBuffer: 64 * 1024 * 1024,
    }).split("\n").slice(0, -1);
    assert.equal(native.length, inputs.length);
    const { page, problems } = await b.open(browser, server.url);
    const wasm = await page.evaluate(async (all) => {
      const core = await KolvaranCore.load(); // eslint-disable-line no-undef
      return all.map((texts) => core.calculate(texts));
    }, inputs);
    const differ = [];
    wasm.forEach((result, i) => {
      if (result !== native[i]) differ.push({ inputs: inputs[i], wasm: result, native: native[i] });
    });
    console.log(`${inputs.length} cases (seed ${SEED}), ${differ.length} mismatches; ` +
      `${new Set(native).size} distinct results`);
    assert.deepEqual(differ.slice(0, 5), []);
    b.assertQuiet(problems);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
