// The page's pointers (linked in front of the program): mouse, pen and
// fingers on the canvas, as the program's mouse, and its wheel. One finger
// is the left button, so it drags the water, a swimbot, a food bit or the
// wall; a second finger ends that drag where it is and pinches, which zooms
// as the wheel does, a notch for every step of the wheel's factor.
var tidemarlInput = (function () {
  var DOWN = 0, MOVE = 1, UP = 2;
  var canvas = null;
  // Fingers on the canvas: pointer id -> its last page position.
  var fingers = new Map();
  // Fingers of an ended pinch, ignored until they are lifted.
  var spent = new Set();
  var pinch = null;

  // Canvas pixels under a page position, whatever size the page shows it at.
  function canvasPoint(clientX, clientY) {
    var box = canvas.getBoundingClientRect();
    var x = box.width > 0 ? (clientX - box.left) * canvas.width / box.width : 0;
    var y = box.height > 0 ? (clientY - box.top) * canvas.height / box.height : 0;
    var clamp = function (v) { return Math.max(-2147483648, Math.min(2147483647, Math.floor(v))); };
    return [clamp(x), clamp(y)];
  }

  function send(what, button, clientX, clientY) {
    var p = canvasPoint(clientX, clientY);
    Module["_web_pointer"](what, button, p[0], p[1]);
  }

  function spread() {
    var points = Array.from(fingers.values());
    return Math.hypot(points[0].x - points[1].x, points[0].y - points[1].y);
  }

  function middle() {
    var points = Array.from(fingers.values());
    return [(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2];
  }

  // Whole notches of the pinch so far go to the program; the rest waits.
  function pinchMoved() {
    var d = spread();
    if (!(d > 0) || !(pinch.spread > 0)) return;
    var notches = Math.trunc(Math.log(d / pinch.spread) / Math.log(Module["_web_zoom_factor"]()));
    if (notches === 0) return;
    var p = middle();
    var at = canvasPoint(p[0], p[1]);
    Module["_web_zoom_notches"](notches, at[0], at[1]);
    pinch.spread *= Math.pow(Module["_web_zoom_factor"](), notches);
  }

  function down(event) {
    var button = event.button === 2 ? 1 : 0;
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    if (event.pointerType === "touch") {
      fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (fingers.size === 2) {
        var first = fingers.values().next().value;
        send(UP, 0, first.x, first.y);
        pinch = { spread: spread() };
      }
      if (fingers.size > 1) return;
    }
    send(DOWN, button, event.clientX, event.clientY);
  }

  function move(event) {
    if (event.pointerType === "touch") {
      if (spent.has(event.pointerId) || !fingers.has(event.pointerId)) return;
      fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (pinch) return pinchMoved();
      if (fingers.size > 1) return;
    }
    send(MOVE, 0, event.clientX, event.clientY);
  }

  function up(event) {
    if (event.pointerType === "touch") {
      if (spent.delete(event.pointerId) || !fingers.has(event.pointerId)) return;
      fingers.delete(event.pointerId);
      if (pinch) {
        // The other fingers stay out until they are lifted too.
        fingers.forEach(function (_, id) { spent.add(id); });
        fingers.clear();
        pinch = null;
        return;
      }
    } else if (event.button !== 0 && event.button !== 2) {
      return;
    }
    send(UP, event.button === 2 ? 1 : 0, event.clientX, event.clientY);
  }

  // A notch per 100 pixels of scrolling (a mouse's wheel gives that per
  // notch; a touchpad gives less, more often), per 3 lines, or per page.
  var scrolled = 0;
  function wheel(event) {
    event.preventDefault();
    var unit = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
    scrolled += event.deltaY / unit;
    var notches = Math.trunc(scrolled);
    if (notches === 0) return;
    scrolled -= notches;
    var at = canvasPoint(event.clientX, event.clientY);
    // Scrolling away from the user (negative) zooms in.
    Module["_web_zoom_notches"](-notches, at[0], at[1]);
  }

  return {
    listen: function (element) {
      canvas = element;
      canvas.addEventListener("pointerdown", down);
      canvas.addEventListener("pointermove", move);
      canvas.addEventListener("pointerup", up);
      canvas.addEventListener("pointercancel", up);
      canvas.addEventListener("wheel", wheel, { passive: false });
    },
  };
})();
