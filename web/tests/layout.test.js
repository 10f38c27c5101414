"use strict";
// The page's two layouts, in Chromium: a desk's screen, where the controls stand where the
// window has them, and a phone's (360 CSS pixels wide), where they stand in one column in the tab
// order. In both: axe-core finds nothing, no text is clipped, and the controls' roles, names and
// descriptions are the window's own (its tree as a screen reader's client reads it). A
// screenshot of each layout is kept in KOLVARAN_WEB_SCREENSHOTS.
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { describe, test } = require("node:test");
const b = require("./browser.js");

const LAYOUTS = {
  wide: { width: 1280, height: 800 },
  narrow: { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};
const TOUCH_PIXELS = 44;

// The window's tree as the UI Automation client reads it (packaging/windows/tests/uia_tree.txt):
// role | name | id path | description | focusable. The page's elements carry the same ids.
function windowTree() {
  const rows = fs.readFileSync(process.env.KOLVARAN_WINDOW_TREE, "utf8").split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#"))
    .map((line) => line.split(" | ").map((cell) => cell.trim()));
  return rows.map(([role, name, id, description, focusable]) => ({
    role, name, id: id.split(".").pop(), path: id, description, focusable,
  }));
}

// The page's id for an element of the window's tree: the same, but for the list's inner box
// (the window's line edit inside its combo box), which on the page is the text box that takes
// the focus, Combo1, inside the combo box Combo1-field.
const PAGE_IDS = { Combo1: "Combo1-field", "Combo1.QLineEdit": "Combo1" };
function pageId(row) {
  const inForm = row.path.split(".").slice(2).join(".");
  return PAGE_IDS[inForm] ?? row.id;
}

// The window's roles and the page's for them.
const ROLES = { Edit: ["textbox"], ComboBox: ["combobox"], Button: ["button"] };

const held = b.shared();

async function axe(page) {
  // Evaluated as the debugger does, past the page's policy, which rightly refuses injected scripts.
  await page.evaluate(fs.readFileSync(require.resolve("axe-core"), "utf8"));
  return page.evaluate(async () => {
    const found = await window.axe.run(document);
    return found.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// Texts that do not fit their box: the page must show each whole.
function clipped(page) {
  return page.evaluate(() => [...document.querySelectorAll(".caption, .unit, .heading, .note, .frame-caption, #Command1, .result")]
    .filter((element) => element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1)
    .map((element) => `${element.id || element.className}: ${element.scrollWidth}×${element.scrollHeight} in ${element.clientWidth}×${element.clientHeight}`));
}

async function shoot(page, layout) {
  const folder = process.env.KOLVARAN_WEB_SCREENSHOTS;
  fs.mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, `${layout}.png`), fullPage: true });
}

describe("the page's layouts", () => {
  for (const [layout, viewport] of Object.entries(LAYOUTS)) {
    test(`${layout}: axe finds nothing, nothing is clipped`, async () => {
      const { page, problems } = await b.open(held.browser, held.server.url, viewport);
      await b.fill(page, b.WORKED_EXAMPLE);
      await b.calculate(page);
      assert.deepEqual(await clipped(page), []);
      assert.deepEqual(await axe(page), []);
      await shoot(page, layout);
      // The list open too, so that its entries are checked and seen.
      await page.click("#Combo1-opener");
      assert.deepEqual(await axe(page), []);
      assert.deepEqual(await clipped(page), []);
      await shoot(page, `${layout}-list`);
      b.assertQuiet(problems);
      await page.close();
    });
  }

  test("wide: every control stands where the window has it", async () => {
    const { page, problems } = await b.open(held.browser, held.server.url, LAYOUTS.wide);
    // Where the window's layout puts them, in pixels from the client area's corner at 96 dpi.
    const WINDOW = {
      Combo1: [128, 16, 129, 21], Text1: [128, 48, 57, 25], Command1: [280, 176, 129, 25],
      Text2: [168, 120, 41, 25], Text9: [168, 344, 41, 25], Label3: [16, 16, 73, 17],
      Label23: [16, 344, 145, 25], Frame1: [280, 112, 129, 47],
    };
    const placed = await page.evaluate((ids) => {
      const form = document.getElementById("Form1").getBoundingClientRect();
      const out = {};
      for (const id of ids) {
        const box = document.getElementById(id === "Combo1" ? "Combo1-field" : id).getBoundingClientRect();
        out[id] = [box.left - form.left, box.top - form.top, box.width, box.height].map(Math.round);
      }
      out.Form1 = [form.width, form.height].map(Math.round);
      return out;
    }, Object.keys(WINDOW));
    assert.deepEqual(placed, { ...WINDOW, Form1: [437, 392] });
    b.assertQuiet(problems);
    await page.close();
  });

  test("narrow: one column in the tab order, no sideways scrolling, targets of 44 × 44", async () => {
    const { page, problems } = await b.open(held.browser, held.server.url, LAYOUTS.narrow);
    const facts = await page.evaluate(() => {
      const stops = ["Text1", "Combo1", "Command1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9"];
      const tops = stops.map((id) => document.getElementById(id).getBoundingClientRect().top);
      const targets = [...stops, "Combo1-opener"].map((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return [id, box.width >= 44 && box.height >= 44];
      }).filter(([, big]) => !big).map(([id]) => id);
      return {
        inOrder: tops.every((top, i) => i === 0 || top > tops[i - 1]),
        sideways: document.documentElement.scrollWidth > window.innerWidth,
        small: targets,
      };
    });
    assert.deepEqual(facts, { inOrder: true, sideways: false, small: [] });
    await page.click("#Combo1-opener");
    const entries = await page.$$eval('[role="option"]', (options) => options
      .map((o) => o.getBoundingClientRect()).filter((r) => r.height < 44 || r.width < 44).length);
    assert.equal(entries, 0, "list entries smaller than a finger");
    b.assertQuiet(problems);
    await page.close();
  });

  test("the controls' roles, names and descriptions are the window's", async () => {
    const { page, problems } = await b.open(held.browser, held.server.url, LAYOUTS.wide);
    const session = await page.createCDPSession();
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    const byDomId = new Map();
    const byNodeId = new Map(nodes.map((node) => [node.nodeId, node]));
    for (const node of nodes) {
      if (node.backendDOMNodeId === undefined || node.ignored) continue;
      const { object } = await session.send("DOM.resolveNode", { backendNodeId: node.backendDOMNodeId });
      const { result } = await session.send("Runtime.callFunctionOn", {
        objectId: object.objectId, functionDeclaration: "function () { return this.id || ''; }", returnByValue: true,
      });
      if (result.value) byDomId.set(result.value, node);
    }
    const focusable = windowTree().filter((row) => row.role in ROLES);
    assert.equal(focusable.length, 12, "the window's tree lost its controls");
    for (const row of focusable) {
      const node = byDomId.get(pageId(row));
      assert.ok(node, `no accessible ${pageId(row)} on the page for the window's ${row.id}`);
      const seen = {
        role: node.role.value, name: node.name?.value ?? "", description: node.description?.value ?? "",
      };
      assert.ok(ROLES[row.role].includes(seen.role), `${row.id}: role ${seen.role} for the window's ${row.role}`);
      assert.deepEqual({ name: seen.name, description: seen.description },
        { name: row.name, description: row.description }, row.id);
    }
    // As in the window, the text box is inside the combo box, whose value a screen reader reads
    // from it. Only generic or unnamed grouping nodes may stand between them.
    let above = byNodeId.get(byDomId.get("Combo1").parentId);
    while (above && above !== byDomId.get("Combo1-field")) {
      assert.ok(above.ignored || (["group", "generic"].includes(above.role.value) && !above.name?.value),
        `${above.role.value} "${above.name?.value}" between the combo box and its text box`);
      above = byNodeId.get(above.parentId);
    }
    assert.ok(above, "the diameter's text box is not inside its combo box");
    // Texts that take no focus: the page's words are the window's names for them.
    const texts = windowTree().filter((row) => ["Label25", "Label8", "Label10"].includes(row.id));
    const spoken = await page.evaluate((ids) => ids.map((id) => {
      const element = document.getElementById(id);
      const visible = (node) => node.nodeType === Node.TEXT_NODE ? node.textContent
        : node.getAttribute("aria-hidden") === "true" || node.hidden ? "" : [...node.childNodes].map(visible).join("");
      return visible(element).replace(/\s+/g, " ").trim();
    }), texts.map((row) => row.id));
    assert.deepEqual(spoken, texts.map((row) => row.name));
    b.assertQuiet(problems);
    await page.close();
  });
});
