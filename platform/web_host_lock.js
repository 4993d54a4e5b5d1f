// One pond, one tab (linked in front of the program): the tab that holds
// the browser's lock named for the pond (the Web Locks API) is the one that
// keeps it; another tab runs as a guest whose pond is not kept, as a second
// copy of the desktop program in the same folder does.
var tidemarlLock = (function () {
  var NAME = "tidemarl-pond";
  // A reloaded tab may find its former self still holding the lock for a
  // moment; a lock held longer than this belongs to another tab.
  var WAIT_MS = 1500;
  var held = false;

  return {
    // Calls then(held) once it is known whether this tab holds the pond.
    take: function (then) {
      if (!navigator.locks) {
        // No Web Locks (an old browser): every tab keeps the pond, as before.
        held = true;
        return then(true);
      }
      var settled = false;
      var settle = function (value) {
        if (settled) return;
        settled = true;
        held = value;
        then(value);
      };
      var give_up = new AbortController();
      var timer = setTimeout(function () { give_up.abort(); }, WAIT_MS);
      navigator.locks.request(NAME, { signal: give_up.signal }, function () {
        clearTimeout(timer);
        settle(true);
        // Held for the tab's life.
        return new Promise(function () {});
      }).catch(function () { settle(false); });
    },
    held: function () { return held; },
  };
})();
