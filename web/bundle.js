"use strict";
// Puts the page together, twice: as a folder for any static web server (with its manifest and
// service worker, so that a phone can install it and use it offline), and as one self-contained
// kolvaran.html with the WebAssembly inside, which works when opened from a file. Each gets a
// Content-Security-Policy that allows its own files, or its own inline parts, and nothing else.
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
const script = read(path.join(sources, "core_bridge.js")) + read(path.join(sources, "page.js"));
const core = read(coreJs);
const policyCommon = "default-src 'none'; base-uri 'none'; form-action 'none'";

function writeSite() {
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site, { recursive: true });
  const files = {
    "index.html": fill(page, {
      POLICY: `${policyCommon}; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; ` +
        "img-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'",
      HEAD: '<link rel="icon" href="kolvaran.svg" type="image/svg+xml">\n' +
        '<link rel="manifest" href="manifest.webmanifest">\n<link rel="stylesheet" href="kolvaran.css">',
      SCRIPTS: '<script src="kolvaran-core.js"></script>\n<script src="kolvaran.js"></script>',
    }),
    "kolvaran.css": css,
    "kolvaran.js": script,
    "kolvaran-core.js": core,
    "kolvaran-core.wasm": fs.readFileSync(coreWasm),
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
  const style = css.replaceAll("url(kolvaran.svg)", `url("${icon}")`);
  const wasm = Buffer.from(fs.readFileSync(coreWasm)).toString("base64");
  fs.mkdirSync(path.dirname(single), { recursive: true });
  fs.writeFileSync(single, fill(page, {
    POLICY: `${policyCommon}; script-src 'sha256-${sha256(core)}' 'sha256-${sha256(script)}' ` +
      `'wasm-unsafe-eval'; style-src 'sha256-${sha256(style)}'; img-src data:`,
    HEAD: `<link rel="icon" href="${icon}" type="image/svg+xml">\n<style>${style}</style>`,
    // A data block: the browser keeps its text and runs nothing of it.
    SCRIPTS: `<script type="application/octet-stream" id="kolvaran-core-wasm">${wasm}</script>\n` +
      `<script>${core}</script>\n<script>${script}</script>`,
  }));
}

writeSite();
writeSingleFile();
