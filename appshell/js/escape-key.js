// Esc that the shell's window took while the page did not hold the keyboard, handed to the
// page as the key it would have had: what Esc does is the page's own handler's to decide.
(function () {
  "use strict";

  var target = document.activeElement || document.documentElement;
  if (!target) {
    return;
  }
  var init = { key: "Escape", code: "Escape", bubbles: true, cancelable: true, composed: true };
  target.dispatchEvent(new KeyboardEvent("keydown", init));
  target.dispatchEvent(new KeyboardEvent("keyup", init));
})();
