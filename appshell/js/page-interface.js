// The shell's page interface: how a page calls the host's commands and hears its events.
// The message format is written down in ../ipc-format.md; keep the two in step.
(function () {
  "use strict";

  if (window.__APPSHELL__) {
    return;
  }

  // The engine provides the transport before any script runs. Without it (a page opened
  // outside the shell) the interface still exists, and every call is refused.
  var transport = window.__APPSHELL_IPC__;
  if (!transport || typeof transport !== "object") {
    transport = {};
    window.__APPSHELL_IPC__ = transport;
  }

  var MAX_ID = 0xffffffff;
  var EVENT_NAME = /^[A-Za-z0-9\-\/:_]+$/;
  var callbacks = new Map();
  var lastId = 0;

  function nextId() {
    do {
      lastId = lastId >= MAX_ID ? 1 : lastId + 1;
    } while (callbacks.has(lastId));
    return lastId;
  }

  // Registers a function the host can call back by id. A one-shot callback is forgotten
  // before it runs, so a second answer to the same id finds nothing.
  function transformCallback(callback, once) {
    var id = nextId();
    callbacks.set(id, { run: callback, once: once === true });
    return id;
  }

  function runCallback(id, value) {
    var entry = callbacks.get(id);
    if (!entry) {
      return;
    }
    if (entry.once) {
      callbacks.delete(id);
    }
    if (typeof entry.run === "function") {
      entry.run(value);
    }
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      if (typeof cmd !== "string" || cmd === "") {
        reject("command name must be a non-empty string");
        return;
      }
      if (typeof transport.postMessage !== "function") {
        reject("no connection to the host");
        return;
      }
      // Either answer ends the call, so each side forgets the other's id too.
      var callback = transformCallback(function (value) {
        callbacks.delete(error);
        resolve(value);
      }, true);
      var error = transformCallback(function (value) {
        callbacks.delete(callback);
        reject(value);
      }, true);
      try {
        transport.postMessage(JSON.stringify({
          cmd: cmd,
          callback: callback,
          error: error,
          payload: args === undefined ? {} : args,
        }));
      } catch (e) {
        callbacks.delete(callback);
        callbacks.delete(error);
        reject(String(e && e.message ? e.message : e));
      }
    });
  }

  function checkEventName(event) {
    return typeof event === "string" && EVENT_NAME.test(event);
  }

  function invalidEventName(event) {
    return Promise.reject("invalid event name: " + String(event));
  }

  // Listener id (the host's) -> handler callback id (ours), so unlisten can drop both.
  var handlerIds = new Map();

  function unlisten(event, eventId) {
    if (!checkEventName(event)) {
      return invalidEventName(event);
    }
    var handlerId = handlerIds.get(eventId);
    if (handlerId !== undefined) {
      handlerIds.delete(eventId);
      callbacks.delete(handlerId);
    }
    return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
  }

  function listen(event, handler) {
    if (!checkEventName(event)) {
      return invalidEventName(event);
    }
    if (typeof handler !== "function") {
      return Promise.reject("event handler must be a function");
    }
    var handlerId = transformCallback(handler, false);
    return invoke("plugin:event|listen", { event: event, handler: handlerId }).then(
      function (eventId) {
        handlerIds.set(eventId, handlerId);
        return function () {
          return unlisten(event, eventId);
        };
      },
      function (reason) {
        callbacks.delete(handlerId);
        throw reason;
      }
    );
  }

  function emit(event, payload) {
    if (!checkEventName(event)) {
      return invalidEventName(event);
    }
    return invoke("plugin:event|emit", { event: event, payload: payload });
  }

  function emitTo(target, event, payload) {
    if (!checkEventName(event)) {
      return invalidEventName(event);
    }
    return invoke("plugin:event|emit_to", { target: target, event: event, payload: payload });
  }

  function readOnly(target, name, value) {
    Object.defineProperty(target, name, {
      value: value,
      enumerable: true,
      writable: false,
      configurable: false,
    });
  }

  readOnly(transport, "runCallback", runCallback);

  // The object stays extensible: the shell's other page scripts add their namespaces to it.
  var shell = {};
  readOnly(shell, "core", Object.freeze({ invoke: invoke, transformCallback: transformCallback }));
  readOnly(shell, "event", Object.freeze({
    listen: listen,
    unlisten: unlisten,
    emit: emit,
    emitTo: emitTo,
  }));
  readOnly(window, "__APPSHELL__", shell);
})();
