// Opener namespace of the page interface: hands URLs and paths to the system's default programs.
(function () {
  "use strict";

  var shell = window.__APPSHELL__;
  if (!shell) {
    return;
  }
  var invoke = shell.core.invoke;

  Object.defineProperty(shell, "opener", {
    value: Object.freeze({
      openUrl: function (url, openWith) {
        return invoke("plugin:opener|open_url", { url: url, with: openWith });
      },
      openPath: function (path, openWith) {
        return invoke("plugin:opener|open_path", { path: path, with: openWith });
      },
      revealItemInDir: function (paths) {
        return invoke("plugin:opener|reveal_item_in_dir", {
          paths: typeof paths === "string" ? [paths] : paths,
        });
      },
    }),
    enumerable: true,
    writable: false,
    configurable: false,
  });
})();
