// The transport the page interface talks through, on the system web view's own message
// channel. Registered before every other script of a page, so the interface finds it.
(function () {
  "use strict";

  var channel = window.chrome && window.chrome.webview;
  if (!channel || typeof channel.postMessage !== "function") {
    return;
  }
  // Kept if something put it there first, so nothing added to it is lost.
  var transport = window.__APPSHELL_IPC__;
  if (!transport || typeof transport !== "object") {
    transport = {};
    window.__APPSHELL_IPC__ = transport;
  }
  // The host takes only text; the page interface sends each message as one JSON text.
  transport.postMessage = function (text) {
    channel.postMessage(text);
  };
})();
