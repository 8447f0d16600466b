// The page around the game: starts it once the save folder is back from the browser's
// storage, turns TV remote Back keys into Escape,
// and registers the service worker for offline play. `?script=FILE` (a file beside the page)
// plays a scripted run; its outcome is in crateline.events.
"use strict";

var crateline = { events: [], started: null };

function crateline_report(what, detail) {
  crateline.events.push({ what: what, detail: detail, at: performance.now() });
  if (what === "started") document.getElementById("status").style.display = "none";
  if (what === "failed") document.getElementById("status").textContent = "Crateline cannot start: " + detail;
}

// The first frame the player can play: the canvas shows the game, measured from navigation.
crateline.firstFrame = function () {
  var found = crateline.events.find(function (e) { return e.what === "started"; });
  return found ? found.at : null;
};

var Module = {
  canvas: document.getElementById("canvas"),
  arguments: [],
  onGameEvent: crateline_report,
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  preRun: [function () {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("save-folder");
    FS.syncfs(true, function (error) {
      if (error) console.warn("crateline: the saved game cannot be read from the browser: " + error);
      removeRunDependency("save-folder");
    });
  }],
  onRuntimeInitialized: function () {
    var args = ["--server-url", location.origin];
    var script = new URLSearchParams(location.search).get("script");
    if (!script) {
      Module.callMain(args);
      return;
    }
    // Only a plain file name beside the page.
    if (!/^[A-Za-z0-9_.-]+$/.test(script)) {
      crateline_report("script-failed", "a script is named by a plain file name");
      return;
    }
    fetch(script, { cache: "no-store" }).then(function (reply) {
      if (!reply.ok) throw new Error("HTTP " + reply.status);
      return reply.text();
    }).then(function (text) {
      FS.writeFile("/script.txt", text);
      Module.callMain(args.concat(["--script", "/script.txt"]));
    }).catch(function (error) {
      crateline_report("script-failed", "cannot load the script " + script + ": " + error.message);
    });
  },
};

// TV browsers' remotes: the Back key has other names there (webOS 461, Tizen 10009); the game
// takes it as Escape instead of the browser leaving the page.
(function () {
  function isBack(e) {
    return e.key === "GoBack" || e.key === "BrowserBack" || e.key === "Back" || e.keyCode === 461 || e.keyCode === 10009;
  }
  function asEscape(e) {
    if (!isBack(e)) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    var escape = new KeyboardEvent(e.type, { key: "Escape", code: "Escape", bubbles: true, cancelable: true });
    Object.defineProperty(escape, "keyCode", { get: function () { return 27; } });
    Object.defineProperty(escape, "which", { get: function () { return 27; } });
    window.dispatchEvent(escape);
  }
  window.addEventListener("keydown", asEscape, true);
  window.addEventListener("keyup", asEscape, true);
})();

if ("serviceWorker" in navigator && (location.protocol === "https:" || location.hostname === "127.0.0.1" ||
                                     location.hostname === "localhost")) {
  navigator.serviceWorker.register("sw.js").catch(function (error) {
    console.warn("crateline: no offline copy: " + error);
  });
}
