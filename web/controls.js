// The page's own controls around the canvas (linked in front of the
// program): pause and speed, full screen, and the pond as a pool file to
// download or to open from the device.
var tidemarlControls = (function () {
  // What the program's entry points take for the three time buttons.
  var PAUSE = 0, SLOWER = 1, FASTER = 2;
  var OPENED_FILE = "/opened.tdm";

  function element(id) { return document.getElementById(id); }

  function say(text) { element("notice").textContent = text; }

  function showSpeed() {
    var label = UTF8ToString(Module["_web_speed_label"]());
    element("speed").textContent = label || "normal";
    element("pause").textContent = Module["_web_pond_paused"]() ? "Run" : "Pause";
  }

  function command(which) {
    Module["_web_time_command"](which);
    showSpeed();
    Module["canvas"].focus();
  }

  function download() {
    var size = Module["_web_pond_file"]();
    if (size <= 0) return say("The pond could not be written as a pool file.");
    var at = Module["_web_pond_file_bytes"]();
    var blob = new Blob([HEAPU8.slice(at, at + size)], { type: "application/octet-stream" });
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "pond_tick_" + Module["_web_pond_time"]() + ".tdm";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The picked file goes through the program's own loader; a refusal is
  // said on its file screen. Beyond the largest pool file only the start is
  // read: the loader refuses it all the same.
  function open(input) {
    var file = input.files && input.files[0];
    input.value = "";
    if (!file) return;
    file.slice(0, Module["_web_pool_file_limit"]()).arrayBuffer().then(function (bytes) {
      FS.writeFile(OPENED_FILE, new Uint8Array(bytes));
      var loaded = Module["ccall"]("web_open_pond", "number", ["string", "string"], [OPENED_FILE, file.name]);
      FS.unlink(OPENED_FILE);
      say(loaded ? "" : file.name + " was not opened; the pond runs on.");
      showSpeed();
    }, function (error) {
      say(file.name + " could not be read: " + error);
    });
  }

  function fullscreenSupported() {
    return document.fullscreenEnabled && document.documentElement.requestFullscreen;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function (error) { say("No full screen: " + error.message); });
    Module["canvas"].focus();
  }

  // "?seed=42&criterion=long" starts a new pond from them, once: the link
  // is then taken out of the address, so a reload goes on with that pond.
  function startFromLink() {
    var query = new URLSearchParams(location.search);
    if (!query.has("seed") && !query.has("criterion")) return;
    history.replaceState(null, "", location.pathname);
    var seed = query.get("seed") || "";
    var criterion = query.get("criterion") || "";
    if (!/^[0-9]{1,3}$/.test(seed)) {
      return say("No new pond: the link's seed \"" + seed + "\" is not a whole number from 0 to 999.");
    }
    if (!Module["ccall"]("web_start_seeded_pond", "number", ["number", "string"], [Number(seed), criterion])) {
      return say("No new pond: the link's criterion \"" + criterion + "\" is not one; the names are tidemarl-sim's " +
                 "(--help), such as long or similar-color.");
    }
    say("A new pond from seed " + seed + (criterion ? ", courting by " + criterion : "") +
        "; the pond before it is kept as a previous pond.");
  }

  return {
    start: function () {
      element("pause").addEventListener("click", function () { command(PAUSE); });
      element("slower").addEventListener("click", function () { command(SLOWER); });
      element("faster").addEventListener("click", function () { command(FASTER); });
      element("download").addEventListener("click", download);
      element("open-file").addEventListener("change", function (event) { open(event.target); });
      var full = element("fullscreen");
      if (!fullscreenSupported()) full.hidden = true;
      full.addEventListener("click", toggleFullscreen);
      document.addEventListener("fullscreenchange", function () {
        full.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
      });
      // Keys change the speed too.
      setInterval(showSpeed, 250);
      showSpeed();
      startFromLink();
    },
    say: say,
  };
})();
