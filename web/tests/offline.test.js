"use strict";
// The folder's page as a phone uses it on site: installable, and calculating with the network
// gone once it has been seen.
const assert = require("node:assert/strict");
const { test } = require("node:test");
const b = require("./browser.js");

test("the page installs, and calculates offline after its first visit", async () => {
  const browser = await b.launch();
  const server = await b.serve(b.site());
  try {
    const { page, problems } = await b.open(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    // The next load goes through the worker, which now holds every file.
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector('html[data-ready="true"]');
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    await server.close();
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector('html[data-ready="true"]');
    await b.fill(page, b.WORKED_EXAMPLE);
    assert.equal((await b.calculate(page)).digits, " 53.6");
    b.assertQuiet(problems);
  } finally {
    await browser.close();
    await server.close();
  }
});
