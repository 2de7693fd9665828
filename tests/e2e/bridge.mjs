// The controller end of the stand-in loader's wire protocol (tests/loader_standin/protocol.md),
// played by Debian's Chromium: each web view the program creates becomes a browser window
// placed over the screen, its page served by the program itself. The bridge keeps only what
// the program told it (scripts, bounds, visibility) and what the browser reports back.
//
// As a module it is what the end-to-end tests drive; run as a program
// (`node tests/e2e/bridge.mjs PROGRAM [ARGS...]`) it starts PROGRAM with the port in
// QUENLOFT_STANDIN_PORT and ends when the program or the browser does.
import { EventEmitter, once } from "node:events";
import net from "node:net";
import { spawn, execFile } from "node:child_process";
import { promisify } from "node:util";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { LineChannel } from "./line_channel.mjs";

const run = promisify(execFile);
const S_OK = 0;
const E_FAIL = -2147467259; // 0x80004005 as a signed 32-bit HRESULT

// No network beyond what the program serves: the page's requests are answered through the
// program or refused, and Chromium's own background traffic is switched off.
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--no-default-browser-check",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-features=Translate,MediaRouter,OptimizationHints",
  "--host-resolver-rules=MAP * ~NOTFOUND",
  "--window-position=-32000,-32000",
  "--window-size=800,600",
];

// Runs in every document before the program's own scripts: the page's end of the web view's
// message channel. Only the page's real address travels with a message (taken by the bridge
// from the frame, never from the page).
function installWebviewChannel() {
  const post = window.__quenloftBridgePost;
  const listeners = [];
  const webview = {
    postMessage(message) {
      const isString = typeof message === "string";
      post(isString ? message : JSON.stringify(message === undefined ? null : message), isString);
    },
    addEventListener(type, listener) {
      listeners.push({ type, listener });
    },
    removeEventListener(type, listener) {
      const i = listeners.findIndex((l) => l.type === type && l.listener === listener);
      if (i >= 0) listeners.splice(i, 1);
    },
  };
  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, "webview", { value: webview, enumerable: true });
  // The program's own messages to the page arrive as the web view delivers them: a
  // "message" event whose data is the string or the parsed JSON value.
  Object.defineProperty(window, "__quenloftBridgeDeliver", {
    value(data) {
      const event = new MessageEvent("message", { data });
      for (const { type, listener } of listeners.slice()) {
        if (type !== "message") continue;
        if (typeof listener === "function") listener.call(webview, event);
        else listener?.handleEvent?.(event);
      }
    },
  });
}

// Runs in a world of its own in every document: what the program switched off in the web
// view's settings, done in the page where Chromium leaves it to the page (a default the page
// may prevent). Keys still reach the page's own listeners; only the browser's action goes.
// Chromium keeps a few keys for itself whatever a page does (new window, close tab), and a
// page cannot stop those. Run again with new settings, it only takes them.
function guardBrowserActions(settings) {
  const guard = (globalThis.__quenloftBridgeGuard ??= { settings: {} });
  guard.settings = settings;
  if (guard.installed) return;
  guard.installed = true;
  const off = (name) => guard.settings[name] === false;
  const ctrl = (e) => e.ctrlKey || e.metaKey;
  const zoomKey = (e) => ctrl(e) && (["+", "=", "-", "_", "0"].includes(e.key) || ["NumpadAdd", "NumpadSubtract", "Numpad0"].includes(e.code));
  const devToolsKey = (e) =>
    e.key === "F12" || (ctrl(e) && e.shiftKey && ["i", "j", "c"].includes(e.key.toLowerCase()));
  // The browser's own keys: reload, find, print, save, view source, history and the other
  // browser pages, back and forward, the address bar, caret browsing, full screen.
  const browserKey = (e) => {
    const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if (["F3", "F5", "F6", "F7", "F11", "BrowserBack", "BrowserForward", "BrowserRefresh", "BrowserSearch",
         "BrowserHome", "BrowserFavorites", "BrowserStop"].includes(key)) {
      return true;
    }
    if (e.altKey && ["ArrowLeft", "ArrowRight", "Home", "d"].includes(key)) return true;
    return ctrl(e) && !e.altKey && ["r", "f", "g", "p", "s", "u", "o", "h", "j", "d", "l", "e", "k", "n", "t", "w"].includes(key);
  };
  const options = { capture: true, passive: false };
  window.addEventListener("contextmenu", (e) => {
    if (off("AreDefaultContextMenusEnabled")) e.preventDefault();
  }, options);
  window.addEventListener("wheel", (e) => {
    if (e.ctrlKey && off("IsZoomControlEnabled")) e.preventDefault();
  }, options);
  window.addEventListener("keydown", (e) => {
    const accelerators = off("AreBrowserAcceleratorKeysEnabled");
    if ((zoomKey(e) && (accelerators || off("IsZoomControlEnabled"))) ||
        (devToolsKey(e) && (accelerators || off("AreDevToolsEnabled"))) ||
        (browserKey(e) && accelerators)) {
      e.preventDefault();
    }
  }, options);
}

// WebView2's resource filters: "*" stands for any run of characters, nothing else is special.
function filterPattern(uri) {
  const escaped = uri.split("*").map((part) => part.replace(/[.+?^${}()|[\]\\]/g, "\\$&"));
  return new RegExp(`^${escaped.join(".*")}$`);
}

function parseHeaders(text) {
  const headers = {};
  for (const line of String(text || "").split(/\r?\n/)) {
    const colon = line.indexOf(":");
    if (colon <= 0) continue;
    headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
  }
  return headers;
}

// One web view of the program: a browser context with one page in a window of its own.
class View {
  constructor(session, number) {
    this.session = session;
    this.number = number;
    this.visible = false; // the window that holds it is created hidden; the program shows it
    this.bounds = null;
    this.background = null;
    this.scale = null;
    this.focused = 0;
    this.closed = false;
    this.scripts = []; // { id, script, dispose }
    this.filters = [];
    this.handlers = new Set();
    this.settings = {};
    this.guard = null; // the identifier of the guard script now registered
    this.navigations = []; // every uri the program asked for, in order
    this.work = Promise.resolve();
    this.context = null;
    this.page = null;
    this.cdp = null;
    this.windowId = null;
  }

  async open(browser) {
    this.context = await browser.newContext({ viewport: null, serviceWorkers: "block" });
    await this.context.exposeBinding("__quenloftBridgePost", ({ frame }, text, isString) => {
      if (this.closed || !this.page || frame !== this.page.mainFrame()) return;
      const message = { event: "web_message", view: this.number, source: frame.url() };
      if (isString) message.message = text;
      else message.json = JSON.parse(text);
      this.session.send(message);
    });
    await this.context.route("**/*", (route) => this.onRequest(route));
    this.page = await this.context.newPage();
    await this.page.addInitScript(installWebviewChannel);
    this.page.on("load", () => {
      if (!this.closed) this.session.send({ event: "navigation_completed", view: this.number, success: true });
    });
    this.page.on("close", () => {
      if (!this.closed) this.session.bridge.browserEnded("a page of the program closed");
    });
    this.page.on("pageerror", (error) => this.session.bridge.log(`view ${this.number} page error: ${error.message}`));
    this.cdp = await this.context.newCDPSession(this.page);
    // Scripts this session adds for new documents run only while its page domain is on.
    await this.cdp.send("Page.enable");
    ({ windowId: this.windowId } = await this.cdp.send("Browser.getWindowForTarget"));
    await this.place();
  }

  // The settings as they are now, for every document from now on and the one shown.
  async applySettings() {
    if (!this.cdp || this.closed) return;
    if (this.guard) await this.cdp.send("Page.removeScriptToEvaluateOnNewDocument", { identifier: this.guard });
    ({ identifier: this.guard } = await this.cdp.send("Page.addScriptToEvaluateOnNewDocument", {
      source: `(${guardBrowserActions})(${JSON.stringify(this.settings)});`,
      worldName: "quenloft-bridge-guard",
      runImmediately: true,
    }));
  }

  // Ops that change the page run one after another, in the order the program sent them, as
  // the web view would run them.
  enqueue(job) {
    this.work = this.work.then(job).catch((error) => {
      if (!this.closed) this.session.bridge.log(`view ${this.number}: ${error.message}`);
    });
    return this.work;
  }

  // The program gives bounds in its window's client pixels; the overlay's window covers the
  // monitor from its corner, so the client origin is taken as the screen's unless the op
  // says where it is. The browser's own frame (tab strip, toolbar) is pushed above the
  // content so that exactly the page covers the bounds. Hidden: moved far off the screen,
  // as a display without a window manager cannot minimise a window.
  async place() {
    if (!this.cdp || this.closed) return;
    if (!this.visible || !this.bounds) {
      await this.cdp.send("Browser.setWindowBounds", {
        windowId: this.windowId,
        bounds: { left: -32000, top: -32000 },
      });
      return;
    }
    const frame = await this.page.evaluate(() => ({
      x: window.outerWidth - window.innerWidth,
      y: window.outerHeight - window.innerHeight,
    }));
    const { left, top, right, bottom, screenLeft = 0, screenTop = 0 } = this.bounds;
    await this.cdp.send("Browser.setWindowBounds", {
      windowId: this.windowId,
      bounds: {
        left: screenLeft + left - frame.x,
        top: screenTop + top - frame.y,
        width: right - left + frame.x,
        height: bottom - top + frame.y,
      },
    });
    await this.session.bridge.raiseBrowser();
  }

  async onRequest(route) {
    const request = route.request();
    const uri = request.url();
    if (this.closed) return route.abort("aborted");
    if (request.isNavigationRequest() && request.frame() === this.page.mainFrame()) {
      const decision = await this.session.ask("navigation_starting", {
        view: this.number,
        uri,
        user_initiated: !this.expectedNavigation || this.expectedNavigation !== uri,
      });
      this.expectedNavigation = null;
      if (decision.cancel) {
        this.session.send({ event: "navigation_completed", view: this.number, success: false });
        return route.abort("aborted");
      }
    }
    if (request.isNavigationRequest() && request.frame() !== this.page.mainFrame() &&
        this.handlers.has("FrameNavigationStarting")) {
      const decision = await this.session.ask("frame_navigation_starting", { view: this.number, uri, user_initiated: false });
      if (decision.cancel) return route.abort("aborted");
    }
    if (!this.filters.some((f) => f.pattern.test(uri))) {
      // Nothing leaves the machine: what the program does not serve is not fetched.
      this.session.bridge.log(`view ${this.number}: refused ${request.method()} ${uri}`);
      return route.abort("blockedbyclient");
    }
    const response = await this.session.ask("resource_request", {
      view: this.number,
      uri,
      method: request.method(),
    });
    if (response.none) return route.abort("failed");
    return route.fulfill({
      status: response.status,
      headers: parseHeaders(response.headers),
      body: Buffer.from(response.body || "", "base64"),
    });
  }

  async close() {
    this.closed = true;
    await this.context?.close().catch(() => {});
  }
}

// One connection of the loader, i.e. one run of the program.
class Session {
  constructor(bridge, socket) {
    this.bridge = bridge;
    this.channel = new LineChannel(socket);
    this.views = new Map();
    this.program = null;
    this.nextRequest = 1;
    this.nextScript = 1;
    this.waiting = new Map(); // request id -> resolve
    this.channel.on("message", (message) => this.onMessage(message));
    this.channel.on("garbage", (line) => bridge.log(`unreadable line: ${line}`));
    this.channel.on("close", () => bridge.sessionEnded(this));
  }

  send(message) {
    this.bridge.record("event", message);
    return this.channel.send(message);
  }

  reply(id, hr, fields = {}) {
    if (id === undefined || id === null) return;
    this.send({ reply: id, hr, ...fields });
  }

  // Raises an event that the program answers with an op naming the same request.
  ask(event, fields) {
    const request = this.nextRequest++;
    return new Promise((resolve) => {
      this.waiting.set(request, resolve);
      if (!this.send({ event, request, ...fields })) {
        this.waiting.delete(request);
        resolve({ cancel: true, none: true });
      }
    });
  }

  answer(message) {
    const resolve = this.waiting.get(message.request);
    if (!resolve) return;
    this.waiting.delete(message.request);
    resolve(message);
  }

  view(message) {
    const view = this.views.get(message.view);
    if (!view) this.bridge.log(`op ${message.op} for unknown view ${message.view}`);
    return view;
  }

  async onMessage(message) {
    this.bridge.record("op", message);
    const { op, id } = message;
    try {
      switch (op) {
        case "hello":
          this.program = { pid: message.pid, exe: message.exe };
          break;
        case "create_environment":
          await this.bridge.ensureBrowser();
          this.reply(id, S_OK);
          break;
        case "create_controller": {
          const view = new View(this, message.view);
          this.views.set(message.view, view);
          view.hwnd = message.hwnd;
          view.ready = view.enqueue(async () => view.open(await this.bridge.ensureBrowser()));
          await view.ready;
          this.reply(id, view.page ? S_OK : E_FAIL);
          this.bridge.emit("change");
          break;
        }
        case "add_script": {
          const view = this.view(message);
          if (!view) return this.reply(id, E_FAIL);
          const scriptId = String(this.nextScript++);
          await view.enqueue(async () => {
            const disposable = await view.page.addInitScript({ content: message.script });
            view.scripts.push({ id: scriptId, script: message.script, disposable });
          });
          this.reply(id, S_OK, { script_id: scriptId });
          break;
        }
        case "remove_script": {
          const view = this.view(message);
          view?.enqueue(async () => {
            const i = view.scripts.findIndex((s) => s.id === message.script_id);
            if (i < 0) return;
            const [removed] = view.scripts.splice(i, 1);
            await removed.disposable?.dispose?.();
          });
          break;
        }
        case "navigate": {
          const view = this.view(message);
          view?.navigations.push(message.uri);
          view?.enqueue(async () => {
            view.expectedNavigation = message.uri;
            await view.page.goto(message.uri, { waitUntil: "load", timeout: 30000 }).catch((error) => {
              this.bridge.log(`navigation to ${message.uri}: ${error.message}`);
            });
          });
          break;
        }
        case "reload": {
          const view = this.view(message);
          view?.enqueue(() => view.page.reload({ waitUntil: "load", timeout: 30000 }));
          break;
        }
        case "execute_script": {
          const view = this.view(message);
          if (!view) return this.reply(id, E_FAIL);
          let result = "null";
          await view.enqueue(async () => {
            // Indirect eval: the script runs in the page's global scope, as the web view runs it.
            result = await view.page.evaluate((script) => {
              try {
                const value = (0, eval)(script);
                return JSON.stringify(value === undefined ? null : value) ?? "null";
              } catch (error) {
                return JSON.stringify({ bridgeError: String(error) });
              }
            }, message.script);
          });
          this.bridge.record("result", { view: message.view, script: message.script, result });
          if (result.startsWith('{"bridgeError"')) result = "null";
          this.reply(id, S_OK, { result });
          break;
        }
        case "add_resource_filter": {
          const view = this.view(message);
          view?.filters.push({ uri: message.uri, context: message.context, pattern: filterPattern(message.uri) });
          break;
        }
        case "remove_resource_filter": {
          const view = this.view(message);
          const i = view ? view.filters.findIndex((f) => f.uri === message.uri && f.context === message.context) : -1;
          if (i >= 0) view.filters.splice(i, 1);
          break;
        }
        case "navigate_to_string": {
          const view = this.view(message);
          view?.enqueue(() => view.page.setContent(message.html, { waitUntil: "load", timeout: 30000 }));
          break;
        }
        case "post_web_message": {
          const view = this.view(message);
          const data = "message" in message ? message.message : message.json;
          view?.enqueue(() => view.page.evaluate((d) => window.__quenloftBridgeDeliver?.(d), data));
          break;
        }
        case "set_visible": {
          const view = this.view(message);
          if (!view) break;
          view.visible = Boolean(message.value);
          await view.enqueue(() => view.place());
          this.bridge.emit("change");
          break;
        }
        case "set_bounds": {
          const view = this.view(message);
          if (!view) break;
          view.bounds = {
            left: message.left,
            top: message.top,
            right: message.right,
            bottom: message.bottom,
            screenLeft: message.screen_left ?? 0,
            screenTop: message.screen_top ?? 0,
          };
          await view.enqueue(() => view.place());
          this.bridge.emit("change");
          break;
        }
        case "set_background": {
          const view = this.view(message);
          if (!view) break;
          view.background = { a: message.a, r: message.r, g: message.g, b: message.b };
          view.enqueue(() =>
            view.cdp.send("Emulation.setDefaultBackgroundColorOverride", {
              color: { r: message.r, g: message.g, b: message.b, a: message.a / 255 },
            }),
          );
          break;
        }
        case "set_scale": {
          const view = this.view(message);
          if (view) view.scale = message.value;
          break;
        }
        case "move_focus": {
          const view = this.view(message);
          if (!view) break;
          await view.enqueue(async () => {
            await view.page.bringToFront();
            await view.page.evaluate(() => window.focus());
          });
          view.focused++;
          this.bridge.emit("change");
          break;
        }
        case "setting": {
          const view = this.view(message);
          if (!view) break;
          view.settings[message.name] = message.value;
          view.enqueue(() => view.applySettings());
          break;
        }
        case "add_handler":
          this.view(message)?.handlers.add(message.event);
          break;
        case "remove_handler":
          this.view(message)?.handlers.delete(message.event);
          break;
        case "close": {
          const view = this.view(message);
          if (view) {
            await view.enqueue(() => view.close());
            this.views.delete(message.view);
            this.bridge.emit("change");
          }
          break;
        }
        case "resource_response":
        case "navigation_decision":
        case "new_window_decision":
          this.answer(message);
          break;
        default:
          this.bridge.log(`unknown op ${JSON.stringify(message)}`);
      }
    } catch (error) {
      this.bridge.log(`op ${op} failed: ${error.stack || error.message}`);
      this.reply(id, E_FAIL);
    }
  }

  async end() {
    for (const resolve of this.waiting.values()) resolve({ cancel: true, none: true });
    this.waiting.clear();
    for (const view of this.views.values()) await view.close();
    this.views.clear();
    this.channel.close();
  }
}

export class Bridge extends EventEmitter {
  static count = 0;

  constructor({ headless = false, log = () => {}, chromiumArgs = [] } = {}) {
    super();
    this.setMaxListeners(0);
    this.headless = headless;
    this.logger = log;
    this.chromiumArgs = chromiumArgs;
    this.server = null;
    this.browser = null;
    this.browserStarting = null;
    this.session = null;
    this.sessions = [];
    this.journal = []; // every op, event and result, in order, for tests to read
    this.windowClass = `quenloft-bridge-${process.pid}-${++Bridge.count}`;
    this.ended = false;
  }

  static async listen(options) {
    const bridge = new Bridge(options);
    await bridge.start();
    return bridge;
  }

  async start() {
    this.server = net.createServer((socket) => {
      const session = new Session(this, socket);
      this.session = session;
      this.sessions.push(session);
      this.emit("session", session);
    });
    this.server.listen(0, "127.0.0.1");
    await once(this.server, "listening");
    this.port = this.server.address().port;
  }

  log(text) {
    this.logger(`bridge: ${text}`);
  }

  record(kind, message) {
    this.journal.push({ kind, message, at: Date.now() });
    this.emit("change");
  }

  // The program's own window (the web view's parent) is topmost and covers the same screen,
  // so the browser's window is raised over it whenever it is shown; with a window manager it
  // is also kept above, as the overlay itself is.
  async raiseBrowser() {
    if (this.headless || !process.env.DISPLAY) return;
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--class", this.windowClass]).catch(() => ({
      stdout: "",
    }));
    for (const id of stdout.split("\n").filter(Boolean)) {
      await run("xdotool", ["windowraise", id]).catch(() => {});
      await run("wmctrl", ["-i", "-r", id, "-b", "add,above"]).catch(() => {});
    }
  }

  ensureBrowser() {
    if (this.browser && !this.browser.isConnected()) this.browserStarting = null;
    this.browserStarting ??= chromium
      .launch({
        executablePath: "/usr/bin/chromium",
        headless: this.headless,
        args: [...CHROMIUM_ARGS, `--class=${this.windowClass}`, ...this.chromiumArgs],
      })
      .then((browser) => {
        this.browser = browser;
        browser.on("disconnected", () => {
          // Forgotten at once: the program may connect again before the old run is wound up,
          // and its new web view needs a new browser.
          if (this.browser === browser) {
            this.browser = null;
            this.browserStarting = null;
          }
          this.browserEnded("the browser ended");
        });
        return browser;
      });
    return this.browserStarting;
  }

  // The browser going away is a failure of the web view's process: the program hears of it
  // through the loader, when the socket closes.
  browserEnded(why) {
    if (this.ended || this.closingBrowser) return;
    this.log(`${why}; closing the connection`);
    // The program may connect again at once; its new web view gets a new browser, and the
    // old one is made sure to go.
    const dying = this.browserStarting;
    this.browserStarting = null;
    this.browser = null;
    dying?.then((browser) => browser.close()).catch(() => {});
    for (const session of this.sessions) session.channel.close();
    this.emit("browser-ended");
  }

  // The program ending (its socket closing) takes its browser windows with it.
  async sessionEnded(session) {
    this.closingBrowser = true;
    await session.end();
    if (this.sessions.every((s) => s.channel.closed)) await this.closeBrowser();
    this.closingBrowser = false;
    this.emit("session-ended", session);
    this.emit("change");
  }

  // A view of the current run by number; without one, the newest (the program makes its web
  // view again when the old one failed).
  view(number) {
    const views = this.session?.views;
    if (!views) return undefined;
    return number === undefined ? [...views.values()].at(-1) : views.get(number);
  }

  // Resolves once `predicate()` holds, checked on every change the bridge sees and every
  // 100 ms for what only the browser knows (its clock, its page).
  waitFor(predicate, { timeout = 30000, what = "condition" } = {}) {
    return new Promise((resolve, reject) => {
      let done = false;
      let checking = false;
      const finish = (error, value) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        clearInterval(poll);
        this.off("change", check);
        if (error) reject(error);
        else resolve(value);
      };
      const check = async () => {
        if (done || checking) return;
        checking = true;
        try {
          const value = await predicate();
          if (value) finish(null, value);
        } catch {
          // the page may be between documents; the next check sees it
        } finally {
          checking = false;
        }
      };
      const timer = setTimeout(() => finish(new Error(`timed out waiting for ${what}`)), timeout);
      const poll = setInterval(check, 100);
      this.on("change", check);
      check();
    });
  }

  ops(name) {
    return this.journal.filter((e) => e.kind === "op" && e.message.op === name).map((e) => e.message);
  }

  async close() {
    if (this.ended) return;
    this.ended = true;
    this.closingBrowser = true;
    for (const session of this.sessions) await session.end();
    await new Promise((resolve) => this.server.close(resolve));
    await this.closeBrowser();
  }

  // A later run of the program starts a browser of its own, as a new web view process would.
  async closeBrowser() {
    const starting = this.browserStarting;
    if (!starting) return;
    this.browserStarting = null;
    this.browser = null;
    const browser = await starting?.catch(() => null);
    await browser?.close().catch(() => {});
  }
}

// As a program: start the given command with the bridge's port and stay until either side
// ends; the exit code is the program's.
async function main(argv) {
  if (argv.length === 0) {
    console.error("usage: node tests/e2e/bridge.mjs PROGRAM [ARGS...]");
    return 2;
  }
  const bridge = await Bridge.listen({ log: (text) => console.error(text) });
  const child = spawn(argv[0], argv.slice(1), {
    stdio: "inherit",
    env: { ...process.env, QUENLOFT_STANDIN_PORT: String(bridge.port) },
  });
  let code = null;
  const childEnded = new Promise((resolve) =>
    child.on("exit", (c, signal) => {
      code = c ?? (signal ? 128 : 1);
      resolve();
    }),
  );
  const sessionEnded = once(bridge, "session-ended");
  const browserEnded = once(bridge, "browser-ended");
  for (const signal of ["SIGINT", "SIGTERM"]) {
    process.on(signal, () => child.kill(signal));
  }
  await Promise.race([childEnded, sessionEnded, browserEnded]);
  await bridge.close();
  await Promise.race([childEnded, new Promise((r) => setTimeout(r, 10000))]);
  return code ?? 0;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  main(process.argv.slice(2)).then((code) => process.exit(code));
}
