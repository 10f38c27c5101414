"use strict";
// Puts the page together, twice: as a folder for any static web server (with its manifest and
// service worker, so that a phone can install it and use it offline), and as one self-contained
// kolvaran.html, which works when opened from a file. Both pages carry their style, scripts and
// WebAssembly inside, and a Content-Security-Policy that allows those and the folder's own files
// and nothing else.
// Usage: node bundle.js SOURCES GENERATED CORE-JS CORE-WASM ICON-SVG ICON-PNG SITE SINGLE-FILE
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");

const [sources, generated, coreJs, coreWasm, iconSvg, iconPng, site, single] = process.argv.slice(2);
if (!single) {
  console.error("usage: node bundle.js SOURCES GENERATED CORE-JS CORE-WASM ICON-SVG ICON-PNG SITE SINGLE-FILE");
  process.exit(2);
}

const read = (file) => fs.readFileSync(file, "utf8");
const sha256 = (text) => crypto.createHash("sha256").update(text).digest("base64");
const dataUri = (type, bytes) => `data:${type};base64,${Buffer.from(bytes).toString("base64")}`;

function fill(template, values) {
  return template.replace(/@([A-Z]+)@/g, (marker, name) => {
    if (!(name in values)) throw new Error(`no value for ${marker}`);
    return values[name];
  });
}

const page = read(path.join(generated, "index.html"));
const css = read(path.join(sources, "kolvaran.css")) + read(path.join(generated, "layout.css"));
const bridge = read(path.join(sources, "core_bridge.js"));
const script = read(path.join(sources, "page.js"));
const core = read(coreJs);
const policyCommon = "default-src 'none'; base-uri 'none'; form-action 'none'";

// One page holds its style, its scripts and the WebAssembly: a page that needs one request is
// ready soonest, and the same bytes serve the folder and the single file. The core is made in
// the page's head, while the browser reads and lays out the rest; the page's own script, which
// needs the controls, comes last. The policy allows exactly these inline parts, by their hashes.
function inlinePage({ head, icon, served }) {
  const style = css.replaceAll("url(kolvaran.svg)", `url("${icon}")`);
  const wasm = fs.readFileSync(coreWasm).toString("base64");
  const own = served ? "img-src 'self'; manifest-src 'self'; worker-src 'self'" : "img-src data:";
  return fill(page, {
    POLICY: `${policyCommon}; script-src 'sha256-${sha256(core)}' 'sha256-${sha256(bridge)}' ` +
      `'sha256-${sha256(script)}' 'wasm-unsafe-eval'; style-src 'sha256-${sha256(style)}'; ${own}`,
    // A data block: the browser keeps its text and runs nothing of it.
    HEAD: `${head}<style>${style}</style>\n` +
      `<script type="application/octet-stream" id="kolvaran-core-wasm">${wasm}</script>\n` +
      `<script>${core}</script>\n<script>${bridge}</script>`,
    SCRIPTS: `<script>${script}</script>`,
  });
}

function writeSite() {
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site, { recursive: true });
  const files = {
    "index.html": inlinePage({
      head: '<link rel="icon" href="kolvaran.svg" type="image/svg+xml">\n' +
        '<link rel="manifest" href="manifest.webmanifest">\n',
      icon: "kolvaran.svg",
      served: true,
    }),
    "kolvaran.svg": fs.readFileSync(iconSvg),
    "kolvaran.png": fs.readFileSync(iconPng),
    "manifest.webmanifest": read(path.join(generated, "manifest.webmanifest")),
  };
  const names = Object.keys(files).sort();
  const contents = crypto.createHash("sha256");
  for (const name of names) contents.update(name).update(files[name]);
  files["service-worker.js"] = fill(read(path.join(sources, "service-worker.js")), {
    CACHE: `kolvaran-${contents.digest("hex").slice(0, 16)}`,
    FILES: JSON.stringify(["./", ...names]),
  });
  for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(site, name), content);
}

function writeSingleFile() {
  const icon = dataUri("image/svg+xml", fs.readFileSync(iconSvg));
  fs.mkdirSync(path.dirname(single), { recursive: true });
  fs.writeFileSync(single, inlinePage({
    head: `<link rel="icon" href="${icon}" type="image/svg+xml">\n`,
    icon,
    served: false,
  }));
}

writeSite();
writeSingleFile();
