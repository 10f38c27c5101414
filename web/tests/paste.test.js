"use strict";
// A 4 MiB text pasted into the straight length: the calculation over it is done within half a
// second of the click, and the page answers the next key at once.
const assert = require("node:assert/strict");
const { test } = require("node:test");
const b = require("./browser.js");

const MIB = 1024 * 1024;
const LIMIT_MS = 500;

test("a 4 MiB paste is calculated within half a second", async () => {
  const browser = await b.launch();
  const server = await b.serve(b.site());
  try {
    const { page, problems } = await b.open(browser, server.url);
    await b.fill(page, b.WORKED_EXAMPLE);
    // A text that reads as 25.5 however long: the core drops every blank of it first.
    const long = `25.5${" ".repeat(4 * MIB - 4)}`;
    await page.focus("#Text1");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    const session = await page.createCDPSession();
    // The path of a paste: the browser inserts the text as one edit.
    await session.send("Input.insertText", { text: long });
    assert.equal(await page.$eval("#Text1", (box) => box.value.length), 4 * MIB);
    await page.evaluate(() => {
      window.clicked = 0;
      document.getElementById("Command1").addEventListener("mousedown", () => {
        window.clicked = performance.now();
      });
      const digits = document.querySelector("#Label10 .digits");
      new MutationObserver(() => {
        window.shown = performance.now();
      }).observe(digits, { childList: true, characterData: true, subtree: true });
    });
    await page.click("#Command1");
    await page.waitForFunction(() => window.shown > 0);
    const elapsed = await page.evaluate(() => window.shown - window.clicked);
    console.log(`calculated over 4 MiB in ${elapsed.toFixed(1)} ms`);
    assert.equal((await b.result(page)).digits, " 53.6");
    assert.ok(elapsed <= LIMIT_MS, `${elapsed} ms`);
    await b.retype(page, "Text2", "2");
    assert.equal(await page.$eval("#Text2", (box) => box.value), "2");
    b.assertQuiet(problems);
  } finally {
    await browser.close();
    await server.close();
  }
});
