"use strict";
// What the page's tests share: Debian's browsers started through puppeteer-core (no browser of
// its own is downloaded), a static web server on a port the system picks, and a record of every
// console error, failed request and uncaught exception, each of which fails a test.
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const BROWSERS = {
  chromium: { browser: "chrome", executablePath: "/usr/bin/chromium" },
  firefox: { browser: "firefox", executablePath: "/usr/bin/firefox-esr" },
};

// A run's browser and its regional setting (KOLVARAN_BROWSER, KOLVARAN_BROWSER_LANGUAGE).
const browserName = process.env.KOLVARAN_BROWSER || "chromium";
const language = process.env.KOLVARAN_BROWSER_LANGUAGE || "en-US";

// The skip code CTest knows (SKIP_RETURN_CODE): a browser that is not installed is said, not
// passed over.
const SKIP = 77;

function skipUnlessInstalled() {
  const { executablePath } = BROWSERS[browserName];
  if (!fs.existsSync(executablePath)) {
    console.log(`skipped: ${executablePath} is not installed`);
    process.exit(SKIP);
  }
}

async function launch(options = {}) {
  skipUnlessInstalled();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kolvaran-browser-"));
  const { browser: product, executablePath } = BROWSERS[browserName];
  const args = [`--lang=${language}`];
  // Chromium's sandbox needs an unprivileged user; a root inside a test machine has none.
  if (product === "chrome" && process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    browser: product,
    executablePath,
    headless: true,
    userDataDir: profile,
    args,
    env: { ...process.env, LANG: process.env.LANG || "C.UTF-8", LANGUAGE: language.replace("-", "_") },
    ...options,
  });
  // The profile goes once the browser has ended and written its last file into it.
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return browser;
}

// Everything a page says went wrong: a test ends by asserting that this stays empty.
function watch(page) {
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warn") {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("requestfailed", (request) => {
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  return problems;
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves FOLDER on 127.0.0.1 at a port of the system's choosing; every request is counted.
async function serve(folder) {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(folder, name.endsWith("/") ? `${name}index.html` : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    // Cuts the network as a phone loses it: the server goes, with every open connection.
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(resolve);
    }),
  };
}

// One browser and one server for a test file's tests, started before the first and ended after
// the last.
function shared() {
  const { after, before } = require("node:test");
  const held = {};
  before(async () => {
    held.browser = await launch();
    held.server = await serve(site());
  });
  after(async () => {
    await held.browser?.close();
    await held.server?.close();
  });
  return held;
}

const site = () => process.env.KOLVARAN_WEB_SITE;
const singleFile = () => process.env.KOLVARAN_WEB_SINGLE_FILE;

async function open(browser, url, viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage();
  const problems = watch(page);
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector('html[data-ready="true"]');
  return { page, problems };
}

// The texts on show: the result box's digits and what a screen reader is given to say.
async function result(page) {
  return page.evaluate(() => ({
    digits: document.querySelector("#Label10 .digits").textContent,
    spoken: document.querySelector("#Label10 .spoken").textContent,
  }));
}

// Replaces a box's text as a user does: a click into it, Ctrl+A, then the keys of the new text.
async function retype(page, id, text) {
  await page.click(`#${id}`);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  if (text === "") {
    await page.keyboard.press("Backspace");
  } else {
    await page.keyboard.type(text);
  }
}

// Clicks Hesapla and waits until the screen reader's text is back, which ends every
// calculation's announcement.
async function calculate(page) {
  await page.click("#Command1");
  await page.waitForFunction(() => document.querySelector("#Label10 .spoken").textContent !== "");
  return result(page);
}

const COUNT_BOXES = ["Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9"];

// The window's rows of the worked example: DN 50, 25.5 m, one fitting of each kind.
const WORKED_EXAMPLE = { diameter: '53.0  (2", DN 50)', length: "25.5", counts: Array(8).fill("1") };

async function fill(page, { diameter, length, counts }) {
  await retype(page, "Combo1", diameter);
  await retype(page, "Text1", length);
  for (const [index, id] of COUNT_BOXES.entries()) await retype(page, id, counts[index]);
}

function assertQuiet(problems) {
  assert.deepEqual(problems, [], "the page reported problems");
}

module.exports = {
  COUNT_BOXES,
  WORKED_EXAMPLE,
  assertQuiet,
  browserName,
  calculate,
  fill,
  language,
  launch,
  open,
  result,
  retype,
  serve,
  shared,
  singleFile,
  site,
};
