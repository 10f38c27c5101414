"use strict";
// The page's way into the core (core_entry.cpp). The ten texts go in as UTF-8, exactly as the
// boxes hold them, and the result text comes out: nothing here reads, adds or formats a number.

// eslint-disable-next-line no-unused-vars
const KolvaranCore = (() => {
  // A PageText is a pointer and a length, four bytes each in 32-bit WebAssembly.
  const SLOT_BYTES = 8;
  // The longest result text is 14 bytes ("-1.234567E+38").
  const RESULT_BYTES = 32;
  // UTF-8 takes at most three bytes for each UTF-16 unit of a JavaScript string.
  const MOST_BYTES_PER_UNIT = 3;

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  function fromBase64(text) {
    const bytes = atob(text.trim());
    const out = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
    return out;
  }

  function calculate(core, count, texts) {
    if (texts.length !== count) {
      throw new RangeError(`the core takes ${count} texts, not ${texts.length}`);
    }
    let room = count * SLOT_BYTES + RESULT_BYTES;
    for (const text of texts) room += text.length * MOST_BYTES_PER_UNIT;
    const block = core._malloc(room);
    if (block === 0) throw new RangeError("the texts do not fit into the core's memory");
    try {
      // Taken after _malloc, which may have grown the memory and so replaced the view.
      const heap = core.HEAPU8;
      const slots = new DataView(heap.buffer, block, count * SLOT_BYTES);
      const result = block + count * SLOT_BYTES;
      let at = result + RESULT_BYTES;
      texts.forEach((text, index) => {
        const { written } = encoder.encodeInto(text, heap.subarray(at));
        slots.setUint32(index * SLOT_BYTES, at, true);
        slots.setUint32(index * SLOT_BYTES + 4, written, true);
        at += written;
      });
      const length = core._kolvaran_calculate(block, result, RESULT_BYTES);
      return decoder.decode(heap.subarray(result, result + Math.min(length, RESULT_BYTES - 1)));
    } finally {
      core._free(block);
    }
  }

  // The single-file page carries the WebAssembly inside it; the folder's page fetches it.
  async function load() {
    const inside = document.getElementById("kolvaran-core-wasm");
    const options = inside ? { wasmBinary: fromBase64(inside.textContent) } : {};
    const core = await createKolvaranCore(options);
    const count = core._kolvaran_text_count();
    return { textCount: count, calculate: (texts) => calculate(core, count, texts) };
  }

  return { load };
})();
