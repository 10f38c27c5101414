"use strict";
// The page's way into the core (core_entry.cpp). The ten texts go in as UTF-8, exactly as the
// boxes hold them, and the result text comes out: nothing here reads, adds or formats a number.

// eslint-disable-next-line no-unused-vars
const KolvaranCore = (() => {
  // A PageText is a pointer and a length, four bytes each in 32-bit WebAssembly.
  const SLOT_BYTES = 8;
  // The longest result text is 13 bytes ("-1.234567E+38").
  const RESULT_BYTES = 32;
  // UTF-8 takes at most three bytes for each UTF-16 unit of a JavaScript string.
  const MOST_BYTES_PER_UNIT = 3;
  const ASCII_END = 0x80;

  const encoder = new TextEncoder();

  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text.trim());
    const bytes = atob(text.trim());
    const out = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
    return out;
  }

  // Writes a text's UTF-8 bytes at heap[at] and returns their number. A calculation's texts
  // are short and plain, and copied by hand sooner than the encoder is called.
  function put(heap, at, text) {
    for (let i = 0; i < text.length; ++i) {
      const unit = text.charCodeAt(i);
      if (unit >= ASCII_END) return encoder.encodeInto(text, heap.subarray(at)).written;
      heap[at + i] = unit;
    }
    return text.length;
  }

  // One calculation's texts are laid out in one block of the core's memory, kept from one
  // calculation to the next and grown when a longer text needs it.
  function bridge(core, count) {
    let block = 0;
    let room = 0;
    function reserve(bytes) {
      if (bytes <= room) return;
      core._free(block);
      block = core._malloc(bytes);
      room = block === 0 ? 0 : bytes;
      if (block === 0) throw new RangeError("the texts do not fit into the core's memory");
    }
    return (texts) => {
      if (texts.length !== count) {
        throw new RangeError(`the core takes ${count} texts, not ${texts.length}`);
      }
      let bytes = count * SLOT_BYTES + RESULT_BYTES;
      for (let index = 0; index < count; ++index) bytes += texts[index].length * MOST_BYTES_PER_UNIT;
      reserve(bytes);
      // Taken after reserve(), whose _malloc may have grown the memory and so replaced the views.
      const heap = core.HEAPU8;
      const slots = core.HEAPU32;
      const result = block + count * SLOT_BYTES;
      let at = result + RESULT_BYTES;
      for (let index = 0, slot = block >> 2; index < count; ++index, slot += 2) {
        const written = put(heap, at, texts[index]);
        slots[slot] = at;
        slots[slot + 1] = written;
        at += written;
      }
      const end = result + Math.min(core._kolvaran_calculate(block, result, RESULT_BYTES), RESULT_BYTES - 1);
      // The core's result texts are ASCII.
      let text = "";
      for (let i = result; i < end; ++i) text += String.fromCharCode(heap[i]);
      return text;
    };
  }

  // The WebAssembly comes inside the page, so that one request brings all of it. It is compiled
  // at once, on the page's own thread: for this small a module that is sooner than waiting for
  // the browser's compile in the background.
  async function load() {
    const bytes = fromBase64(document.getElementById("kolvaran-core-wasm").textContent);
    // The instance is handed over once the core's script has defined all its functions.
    const instantiateWasm = (imports, done) => {
      const module = new WebAssembly.Module(bytes);
      const instance = new WebAssembly.Instance(module, imports);
      queueMicrotask(() => done(instance, module));
      return {};
    };
    const core = await createKolvaranCore({ instantiateWasm });
    const count = core._kolvaran_text_count();
    return { calculate: bridge(core, count) };
  }

  // Made as soon as the page's head is read; load() makes another.
  return { load, ready: load() };
})();
