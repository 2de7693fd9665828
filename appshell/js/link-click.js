// Sends links that would open a new window to the user's default browser instead: a web view
// window has no tabs, and the page should stay where it is.
(function () {
  "use strict";

  var SCHEMES = ["http:", "https:", "mailto:", "tel:"];

  function linkOf(event) {
    var path = event.composedPath ? event.composedPath() : [event.target];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) && node.href) {
        return node;
      }
    }
    return null;
  }

  // Registered on the window in the bubble phase, so the page's own handlers come first and
  // can keep a click for themselves by calling preventDefault.
  window.addEventListener("click", function (event) {
    var shell = window.__APPSHELL__;
    if (!shell || event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) {
      return;
    }
    var link = linkOf(event);
    if (!link) {
      return;
    }
    var newWindow = link.target === "_blank" || event.ctrlKey || event.shiftKey;
    if (!newWindow) {
      return;
    }
    var url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch (e) {
      return;
    }
    if (SCHEMES.indexOf(url.protocol) < 0) {
      return;
    }
    event.preventDefault();
    shell.core.invoke("plugin:opener|open_url", { url: url.href }).catch(function (reason) {
      console.error("could not open " + url.href + ": " + reason);
    });
  });
})();
