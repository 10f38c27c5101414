"use strict";
// The page as a user works it, with real key and mouse events, in the browser that
// KOLVARAN_BROWSER names: the folder's page from a local web server, and the single file
// opened from the disk.
const assert = require("node:assert/strict");
const { describe, test } = require("node:test");
const { pathToFileURL } = require("node:url");
const b = require("./browser.js");

const held = b.shared();

// The number of requests once none has come for a second.
async function settled(requests) {
  for (let count = -1; count !== requests.length;) {
    count = requests.length;
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  return requests.length;
}

async function freshPage() {
  return b.open(held.browser, held.server.url);
}

// Facts of the engineering table, the window's results for them: [name, inputs, result text].
const zeros = Array(8).fill("0");
const REFERENCE_CASES = [
  ["worked example: DN 50, 25.5 m, one of each", b.WORKED_EXAMPLE, " 53.6"],
  ["DN 25, 10 m, two check valves, three R = d elbows",
    { diameter: '27.2  (1", DN 25)', length: "10", counts: ["2", "0", "0", "0", "3", "0", "0", "0"] }, " 26.9"],
  ["DN 150, 100 m, counts 1 to 8",
    { diameter: '155.4  (6", DN 150)', length: "100", counts: ["1", "2", "3", "4", "5", "6", "7", "8"] }, " 441"],
  ["first list entry, 10 m, no fittings", { diameter: '27.2  (1", DN 25)', length: "10", counts: zeros }, " 10"],
  ["typed diameter 100 is DN 100: one tee", { diameter: "100", length: "1", counts: ["0", "0", "0", "0", "0", "0", "1", "0"] }, " 11"],
  ["diameter 20 is below every class", { diameter: "20", length: "5", counts: Array(8).fill("1") }, " 0"],
  ["diameter 160 is above every class", { diameter: "160", length: "5", counts: Array(8).fill("1") }, " 0"],
  ["empty diameter", { diameter: "", length: "5", counts: Array(8).fill("1") }, " 0"],
  ["a count of -1 subtracts", { diameter: "53", length: "25.5", counts: ["-1", "0", "0", "0", "0", "0", "0", "0"] }, " 10.5"],
  ["a negative straight length", { diameter: "53", length: "-5", counts: zeros }, "-5"],
  ["a comma ends the number", { diameter: "53", length: "1,5", counts: zeros }, " 1"],
  ["blanks inside a number are dropped", { diameter: "53", length: "1 2", counts: zeros }, " 12"],
  ["below one: no leading zero", { diameter: "53", length: ".5", counts: zeros }, " .5"],
  ["beyond binary32: infinite", { diameter: "53", length: "1e39", counts: zeros }, " Infinity"],
  ["ten million: exponent form", { diameter: "53", length: "12345678", counts: zeros }, " 1.234568E+07"],
  ["non-ASCII text reads as 0", { diameter: "53", length: "şş", counts: zeros }, " 0"],
];

describe(`the page in ${b.browserName} (${b.language})`, () => {
  test("starts as the window does: focus on the straight length, empty boxes, counts 0", async () => {
    const { page, problems } = await freshPage();
    const state = await page.evaluate(() => ({
      focus: document.activeElement.id,
      values: ["Combo1", "Text1", "Text2", "Text9"].map((id) => document.getElementById(id).value),
      title: document.title,
      lang: document.documentElement.lang,
    }));
    assert.deepEqual(state, { focus: "Text1", values: ["", "", "0", "0"], title: "Kolvaran", lang: "tr" });
    assert.deepEqual(await b.result(page), { digits: "", spoken: "Efektif Boru Uzunluğu boş" });
    assert.deepEqual(await b.calculate(page), { digits: " 0", spoken: "Efektif Boru Uzunluğu 0 metre" });
    b.assertQuiet(problems);
    await page.close();
  });

  test("gives the window's result for each reference case", async () => {
    const { page, problems } = await freshPage();
    for (const [name, inputs, expected] of REFERENCE_CASES) {
      await b.fill(page, inputs);
      const shown = await b.calculate(page);
      assert.equal(shown.digits, expected, name);
      assert.equal(shown.spoken, `Efektif Boru Uzunluğu ${expected.trim()} metre`, name);
    }
    b.assertQuiet(problems);
    await page.close();
  });

  test("chooses a diameter from the list with the mouse", async () => {
    const { page, problems } = await freshPage();
    await page.click("#Combo1-opener");
    await page.waitForSelector("#Combo1-list:not([hidden])");
    await page.click("#Combo1-entry-3");
    const state = await page.evaluate(() => ({
      value: document.getElementById("Combo1").value,
      open: !document.getElementById("Combo1-list").hidden,
      focus: document.activeElement.id,
    }));
    assert.deepEqual(state, { value: '53.0  (2", DN 50)', open: false, focus: "Combo1" });
    b.assertQuiet(problems);
    await page.close();
  });

  // [keys from a closed list, the entry then chosen by Enter, or null when Enter finds none]
  const LIST_KEYS = [
    ["Down opens on the first entry", ["ArrowDown"], '27.2  (1", DN 25)'],
    ["Down, Down, Down: the third", ["ArrowDown", "ArrowDown", "ArrowDown"], '53.0  (2", DN 50)'],
    ["Up opens on the last entry", ["ArrowUp"], '155.4  (6", DN 150)'],
    ["Down past the last wraps to the first", ["ArrowUp", "ArrowDown"], '27.2  (1", DN 25)'],
    ["Up past the first wraps to the last", ["ArrowDown", "ArrowUp"], '155.4  (6", DN 150)'],
    ["Alt+Down opens without an entry", ["Alt+ArrowDown"], null],
    ["Escape closes the list", ["ArrowDown", "Escape"], null],
  ];
  test("chooses a diameter from the list with the keys", async () => {
    const { page, problems } = await freshPage();
    for (const [name, keys, chosen] of LIST_KEYS) {
      await b.retype(page, "Combo1", "");
      for (const key of keys) {
        if (key.startsWith("Alt+")) {
          await page.keyboard.down("Alt");
          await page.keyboard.press(key.slice(4));
          await page.keyboard.up("Alt");
        } else {
          await page.keyboard.press(key);
        }
      }
      await page.keyboard.press("Enter");
      const state = await page.evaluate(() => ({
        value: document.getElementById("Combo1").value,
        open: document.getElementById("Combo1").closest('[role="combobox"]').getAttribute("aria-expanded"),
      }));
      if (chosen !== null) assert.deepEqual(state, { value: chosen, open: "false" }, name);
      else assert.equal(state.value, "", name);
    }
    assert.deepEqual(await b.result(page), { digits: "", spoken: "Efektif Boru Uzunluğu boş" },
      "Enter in the list calculated");
    b.assertQuiet(problems);
    await page.close();
  });

  test("Tab visits the window's eleven stops in the window's order", async () => {
    const { page, problems } = await freshPage();
    const order = [await page.evaluate(() => document.activeElement.id)];
    for (let i = 0; i < 10; ++i) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ["Text1", "Combo1", "Command1", ...b.COUNT_BOXES]);
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await page.evaluate(() => document.activeElement.id), "Text8");
    b.assertQuiet(problems);
    await page.close();
  });

  test("Enter in a box calculates nothing; Enter and Space on Hesapla do", async () => {
    const { page, problems } = await freshPage();
    await b.fill(page, b.WORKED_EXAMPLE);
    for (const id of ["Text1", "Combo1", "Text2", "Text9"]) {
      await page.focus(`#${id}`);
      await page.keyboard.press("Enter");
      assert.equal((await b.result(page)).digits, "", `Enter in ${id} calculated`);
    }
    await page.focus("#Command1");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("#Label10 .digits").textContent !== "");
    assert.equal((await b.result(page)).digits, " 53.6");
    await b.retype(page, "Text1", "10");
    assert.equal((await b.result(page)).digits, " 53.6", "an edit changed the result");
    await page.focus("#Command1");
    await page.keyboard.press(" ");
    await page.waitForFunction(() => document.querySelector("#Label10 .digits").textContent === " 38.1");
    b.assertQuiet(problems);
    await page.close();
  });

  test("a second click on the same inputs is announced again", async () => {
    const { page, problems } = await freshPage();
    await b.fill(page, b.WORKED_EXAMPLE);
    await page.evaluate(() => {
      window.heard = [];
      const spoken = document.querySelector("#Label10 .spoken");
      new MutationObserver(() => window.heard.push(spoken.textContent))
        .observe(spoken, { childList: true, characterData: true, subtree: true });
    });
    await b.calculate(page);
    await b.calculate(page);
    const heard = await page.evaluate(() => window.heard);
    const said = "Efektif Boru Uzunluğu 53.6 metre";
    assert.deepEqual(heard.filter((text) => text !== ""), [said, said]);
    assert.equal(heard.at(-1), said);
    b.assertQuiet(problems);
    await page.close();
  });

  test("a count box takes three characters, typed or pasted", async () => {
    const { page, problems } = await freshPage();
    await b.retype(page, "Text2", "1234");
    assert.equal(await page.$eval("#Text2", (box) => box.value), "123");
    await b.retype(page, "Text3", "");
    await page.evaluate(() => document.getElementById("Text3").focus());
    // insertText is the path of a paste and of an input method: the browser's own limit holds.
    if (b.browserName === "chromium") {
      const session = await page.createCDPSession();
      await session.send("Input.insertText", { text: "98765" });
      assert.equal(await page.$eval("#Text3", (box) => box.value), "987");
    }
    b.assertQuiet(problems);
    await page.close();
  });

  test("no request and nothing stored after loading", async () => {
    const { page, problems } = await freshPage();
    await page.evaluate(() => navigator.serviceWorker?.ready);
    // Loading ends when the worker has its files and the browser its own checks of it.
    const requestsBefore = await settled(held.server.requests);
    const seen = [];
    page.on("request", (request) => seen.push(request.url()));
    await b.fill(page, b.WORKED_EXAMPLE);
    await b.calculate(page);
    assert.deepEqual(seen, []);
    assert.deepEqual(held.server.requests.slice(requestsBefore), []);
    const stored = await page.evaluate(async () => ({
      local: localStorage.length,
      session: sessionStorage.length,
      cookies: document.cookie,
      databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
    }));
    assert.deepEqual(stored, { local: 0, session: 0, cookies: "", databases: 0 });
    b.assertQuiet(problems);
    await page.close();
  });

  test("the single file works when opened from the disk", async () => {
    const { page, problems } = await b.open(held.browser, pathToFileURL(b.singleFile()).href);
    const seen = [];
    page.on("request", (request) => seen.push(request.url()));
    await b.fill(page, b.WORKED_EXAMPLE);
    assert.equal((await b.calculate(page)).digits, " 53.6");
    assert.deepEqual(seen, []);
    b.assertQuiet(problems);
    await page.close();
  });
});
