// The page's text box for the game's text fields: one real input element that follows the
// field that has the keyboard. A tap on a field focuses it within the tap, so that a phone's
// or a tablet's own keyboard opens, of the field's kind (e-mail, password, digits for a code,
// with the browser's autofill); whatever it then holds, typed, pasted or composed with an
// input method, goes to the game as the field's whole content, and the game hands back what
// the field keeps of it. The box draws nothing: the game draws the field. Keys the game walks
// its screens with (arrows, Tab, Enter, Escape) still reach the game; the others stay in the
// box.
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var box = document.createElement("input");
  box.id = "crateline-text";
  box.setAttribute("autocapitalize", "off");
  box.setAttribute("autocorrect", "off");
  box.setAttribute("spellcheck", "false");
  box.setAttribute("aria-label", "text field");
  // Over the field, invisible, and never in the way of a touch: the canvas takes them all.
  box.style.cssText = "position:fixed;display:none;margin:0;padding:0 4px;border:0;outline:none;" +
    "background:transparent;color:transparent;caret-color:transparent;font-size:16px;" +
    "pointer-events:none;z-index:1;box-sizing:border-box;";
  document.body.appendChild(box);

  var shown = false;      // the game has a field with the keyboard focus
  var composing = false;  // an input method is composing in the box
  var lastSent = null;    // the content the game was last told
  var openTimer = null;

  // Canvas buffer pixels (the game's window) to the page's CSS pixels and back.
  function toPage(x, y, w, h) {
    var r = canvas.getBoundingClientRect();
    var sx = r.width / (canvas.width || 1), sy = r.height / (canvas.height || 1);
    return { left: r.left + x * sx, top: r.top + y * sy, width: w * sx, height: h * sy };
  }
  function toCanvas(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    return { x: (clientX - r.left) * canvas.width / (r.width || 1), y: (clientY - r.top) * canvas.height / (r.height || 1) };
  }

  // The box's kind: the keyboard a phone shows, and what a browser may fill in. E-mail stays a
  // text box (an "email" box rewrites addresses with letters of other scripts).
  function setKind(kind, autofill, maxLength) {
    box.type = kind === "password" ? "password" : "text";
    box.inputMode = kind === "email" ? "email" : kind === "digits" ? "numeric" : "text";
    if (kind === "digits") box.setAttribute("pattern", "[0-9]*");
    else box.removeAttribute("pattern");
    box.setAttribute("autocomplete", autofill || "off");
    if (maxLength > 0) box.maxLength = maxLength;
    else box.removeAttribute("maxlength");
  }

  function setValue(text) {
    if (composing || box.value === text) return;
    box.value = text;
    lastSent = text;
    try {
      box.setSelectionRange(text.length, text.length);  // the game's fields type at the end
    } catch (error) {
      // Boxes of some kinds have no selection.
    }
  }

  function send() {
    if (box.value === lastSent || typeof Module === "undefined" || !Module.ccall) return;
    lastSent = box.value;
    Module.ccall("crateline_text_replace", null, ["string"], [box.value]);
  }

  box.addEventListener("input", function (e) {
    composing = !!e.isComposing;
    send();
  });
  box.addEventListener("compositionstart", function () { composing = true; });
  box.addEventListener("compositionend", function () {
    composing = false;
    send();
  });

  var GAME_KEYS = ["Enter", "Tab", "Escape", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"];
  function keyFilter(e) {
    if (GAME_KEYS.indexOf(e.key) >= 0 && !composing) {
      // To the game, which moves its caret and its focus itself.
      if (e.type === "keydown" && e.key !== "Enter") e.preventDefault();
      return;
    }
    e.stopPropagation();  // typing: the box takes it, the game gets the content
  }
  box.addEventListener("keydown", keyFilter);
  box.addEventListener("keypress", keyFilter);
  box.addEventListener("keyup", keyFilter);

  // A tap (or a click) on a field: the box takes the focus at once, inside the tap, which is
  // what makes a phone show its keyboard. The game then focuses the same field.
  function tapped(clientX, clientY) {
    if (typeof Module === "undefined" || !Module.ccall) return;
    var at = toCanvas(clientX, clientY);
    var answer = Module.ccall("crateline_field_at", "string", ["number", "number"], [at.x, at.y]);
    if (!answer) return;
    var field = JSON.parse(answer);
    if (document.activeElement === box) box.blur();  // the keyboard opens again, of the new kind
    setKind(field.kind, field.autofill, field.maxLength);
    setValue(field.text);
    box.style.display = "block";
    box.focus({ preventScroll: true });
    // Should the game not focus that field after all, the keyboard goes away again.
    clearTimeout(openTimer);
    openTimer = setTimeout(function () { if (!shown) hide(); }, 1000);
  }
  canvas.addEventListener("touchend", function (e) {
    var touch = e.changedTouches && e.changedTouches[0];
    if (touch) tapped(touch.clientX, touch.clientY);
  }, { capture: true, passive: true });
  canvas.addEventListener("mouseup", function (e) {
    if (e.button === 0 && !(e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents)) tapped(e.clientX, e.clientY);
  }, true);

  // The game's side: its focused field (buffer pixels of the canvas), again on every change.
  function show(kind, text, maxLength, autofill, left, top, width, height) {
    shown = true;
    var kindChanged = box.type !== (kind === "password" ? "password" : "text") ||
                      box.inputMode !== (kind === "email" ? "email" : kind === "digits" ? "numeric" : "text");
    setKind(kind, autofill, maxLength);
    setValue(text);
    var place = toPage(left, top, width, height);
    box.style.left = place.left + "px";
    box.style.top = place.top + "px";
    box.style.width = place.width + "px";
    box.style.height = place.height + "px";
    box.style.display = "block";
    // Another kind of field while the box has the focus: the keyboard changes with it.
    if (kindChanged && document.activeElement === box) {
      box.blur();
      box.focus({ preventScroll: true });
    }
  }

  // A tap from one field to another ends the first edit and starts the next in the same
  // frame: the box keeps its focus (and the phone its keyboard) unless no field follows.
  function hide() {
    shown = false;
    composing = false;
    setTimeout(function () {
      if (shown) return;
      var focused = document.activeElement === box;
      box.style.display = "none";
      if (focused) {
        box.blur();
        canvas.focus({ preventScroll: true });
      }
    }, 0);
  }

  window.crateline_typing = { show: show, hide: hide, box: box };
})();
