// Autostart namespace of the page interface. The program grants none of these commands, so
// every call is refused by the host; the namespace exists so pages see the shell's usual shape.
(function () {
  "use strict";

  var shell = window.__APPSHELL__;
  if (!shell) {
    return;
  }
  var invoke = shell.core.invoke;

  Object.defineProperty(shell, "autostart", {
    value: Object.freeze({
      enable: function () {
        return invoke("plugin:autostart|enable");
      },
      disable: function () {
        return invoke("plugin:autostart|disable");
      },
      isEnabled: function () {
        return invoke("plugin:autostart|is_enabled");
      },
    }),
    enumerable: true,
    writable: false,
    configurable: false,
  });
})();
