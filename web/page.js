"use strict";
// The window's behaviour on the page: the editable diameter list, and Hesapla, which hands the
// ten texts to the core and shows its result text. Enter in a box calculates nothing, as in the
// window; the button calculates on a click, Enter and Space, as any button does.

/* global KolvaranCore */

(() => {
  const byId = (id) => document.getElementById(id);
  // The core's order: the straight length, the diameter, the counts in row order.
  const TEXT_BOXES = ["Text1", "Combo1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7",
    "Text8", "Text9"];
  // A screen reader hears a changed status only: the text is taken away and given back a moment
  // later, so that a second click on the same inputs is announced again.
  const ANNOUNCE_DELAY_MS = 50;

  // The text box is the one that takes the focus; its combo box, around it, tells whether the list
  // is open.
  function editableList(box) {
    const combo = box.closest('[role="combobox"]');
    const list = byId(box.getAttribute("aria-controls"));
    const opener = byId(`${box.id}-opener`);
    const entries = [...list.querySelectorAll('[role="option"]')];
    let active = -1;

    function mark(index) {
      entries.forEach((entry, i) => entry.setAttribute("aria-selected", String(i === index)));
      active = index;
      if (index < 0) {
        box.removeAttribute("aria-activedescendant");
      } else {
        box.setAttribute("aria-activedescendant", entries[index].id);
        entries[index].scrollIntoView({ block: "nearest" });
      }
    }
    function isOpen() {
      return !list.hidden;
    }
    function open(index) {
      list.hidden = false;
      combo.setAttribute("aria-expanded", "true");
      opener.setAttribute("aria-expanded", "true");
      mark(index);
    }
    function close() {
      list.hidden = true;
      combo.setAttribute("aria-expanded", "false");
      opener.setAttribute("aria-expanded", "false");
      mark(-1);
    }
    function choose(index) {
      box.value = entries[index].textContent;
      close();
      box.focus();
    }
    const last = entries.length - 1;

    box.addEventListener("keydown", (event) => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        const down = event.key === "ArrowDown";
        if (!isOpen()) {
          open(event.altKey ? -1 : down ? 0 : last);
        } else if (event.altKey && !down) {
          close();
        } else if (active < 0) {
          mark(down ? 0 : last);
        } else {
          mark(down ? (active === last ? 0 : active + 1) : active === 0 ? last : active - 1);
        }
        event.preventDefault();
      } else if (event.key === "Enter" && isOpen() && active >= 0) {
        choose(active);
        event.preventDefault();
      } else if (event.key === "Escape" && isOpen()) {
        close();
        event.preventDefault();
      }
    });
    box.addEventListener("input", () => {
      if (isOpen()) mark(-1);
    });
    box.addEventListener("blur", close);
    // The list and its button keep the focus in the box, where a screen reader follows it.
    for (const target of [list, opener]) {
      target.addEventListener("mousedown", (event) => event.preventDefault());
    }
    opener.addEventListener("click", () => {
      if (isOpen()) {
        close();
      } else {
        open(-1);
      }
      box.focus();
    });
    list.addEventListener("click", (event) => {
      const entry = event.target.closest('[role="option"]');
      if (entry) choose(entries.indexOf(entry));
    });
  }

  function resultShower() {
    const result = byId("Label10");
    const digits = result.querySelector(".digits");
    const spoken = result.querySelector(".spoken");
    const caption = document.querySelector("#Frame1 .frame-caption").textContent;
    const unit = result.dataset.spokenUnit;
    let pending = 0;
    return (text) => {
      digits.textContent = text;
      spoken.textContent = "";
      clearTimeout(pending);
      pending = setTimeout(() => {
        spoken.textContent = `${caption} ${text.trim()} ${unit}`;
      }, ANNOUNCE_DELAY_MS);
    };
  }

  const ready = KolvaranCore.ready;
  const show = resultShower();
  editableList(byId("Combo1"));
  byId("Command1").addEventListener("click", () => {
    const texts = TEXT_BOXES.map((id) => byId(id).value);
    ready.then((core) => show(core.calculate(texts)));
  });
  // The moment the first calculation can be made, for the tests and the benchmark.
  ready.then(() => {
    performance.mark("kolvaran-ready");
    document.documentElement.dataset.ready = "true";
  });

  // Only the folder's page, served over the web, has a manifest, and it works offline once seen.
  // A page its worker already serves registers nothing: the browser itself looks for a new
  // worker when the page is opened, and a registration would look again while the user works.
  // The worker is registered once the page has loaded, so that starting it and filling its
  // cache do not hold up the first visit.
  if (document.querySelector('link[rel="manifest"]') && "serviceWorker" in navigator &&
    !navigator.serviceWorker.controller) {
    addEventListener("load", () => navigator.serviceWorker.register("service-worker.js"));
  }
})();
