// Shared set-up of the page tests: Debian's Chromium, the real page files served on a fake
// origin, and a fake host behind the transport that the shell's engine would provide.
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { promisify } from "node:util";
import { chromium } from "playwright-core";

export const ROOT = fileURLToPath(new URL("../../", import.meta.url));
export const ORIGIN = "http://quenloft.test";
export const OVERLAY_URL = `${ORIGIN}/overlay.html`;
export const ARTIFACTS = path.join(ROOT, "build", "page-artifacts");

// Injected in this order, as the shell does: the later scripts extend the first one's object.
const SHELL_SCRIPTS = ["page-interface.js", "autostart.js", "opener.js", "link-click.js"].map(
  (name) => path.join(ROOT, "appshell", "js", name),
);

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

export function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// Runs in the page before anything else. It plays the engine's transport and the host: it
// records every message text and answers by calling back into the page interface, the way the
// host would. `rules`: { reject: {cmd: errorText} ("*" for every command), resolve: {cmd: value},
// hold: [cmd, ...] (never answered) }.
function installFakeHost({ rules, transport }) {
  const host = {
    texts: [],
    listeners: [],
    nextListenerId: 1,
    reply(id, value) {
      window.__APPSHELL_IPC__.runCallback(id, value);
    },
    answer(message) {
      const { cmd, callback, error, payload } = message;
      if ((rules.hold || []).includes(cmd)) {
        // left unanswered on purpose
      } else if (rules.reject && (cmd in rules.reject || "*" in rules.reject)) {
        host.reply(error, cmd in rules.reject ? rules.reject[cmd] : rules.reject["*"]);
      } else if (cmd === "plugin:event|listen") {
        const id = host.nextListenerId++;
        host.listeners.push({ event: payload.event, handler: payload.handler, id });
        host.reply(callback, id);
      } else if (cmd === "plugin:event|unlisten") {
        host.listeners = host.listeners.filter(
          (l) => !(l.event === payload.event && l.id === payload.eventId),
        );
        host.reply(callback, null);
      } else {
        host.reply(callback, rules.resolve && cmd in rules.resolve ? rules.resolve[cmd] : null);
      }
    },
    emit(event, payload) {
      for (const l of host.listeners.filter((x) => x.event === event)) {
        host.reply(l.handler, { event, id: l.id, payload });
      }
    },
  };
  window.__fakeHost = host;
  if (!transport) {
    return;
  }
  window.__APPSHELL_IPC__ = {
    postMessage(text) {
      host.texts.push(text);
      let message;
      try {
        message = JSON.parse(text);
      } catch {
        return;
      }
      // The real host answers later, from its own turn of the event loop.
      queueMicrotask(() => host.answer(message));
    },
  };
}

// The host as the test sees it: what the page sent, and the host's ways into the page.
export class FakeHost {
  constructor(page) {
    this.page = page;
  }

  async texts() {
    return this.page.evaluate(() => window.__fakeHost.texts.slice());
  }

  async messages() {
    return (await this.texts()).map((t) => JSON.parse(t));
  }

  // The names of the program's own commands, in the order sent (event plumbing left out).
  async commands() {
    return (await this.messages()).map((m) => m.cmd).filter((c) => !c.startsWith("plugin:event|"));
  }

  async clear() {
    await this.page.evaluate(() => {
      window.__fakeHost.texts.length = 0;
    });
  }

  async emit(event, payload) {
    await this.page.evaluate(([e, p]) => window.__fakeHost.emit(e, p), [event, payload]);
  }

  async reply(id, value) {
    await this.page.evaluate(([i, v]) => window.__fakeHost.reply(i, v), [id, value]);
  }

  // What the host does to start a countdown: it evaluates a call, not a function object.
  async evaluateStart(action) {
    await this.page.evaluate(`startCountdown('${action}')`);
  }
}

// The Content-Security-Policy the shell sends with the overlay page, from the native build's
// pagepolicy tool (the program's policy and the hashes of the files in src/): { policy } or,
// when that tool is not built, { missing: why }.
export async function overlayPolicy() {
  const tool = path.join(ROOT, "build", "native", "tools", "pagepolicy", "pagepolicy");
  try {
    const { stdout } = await promisify(execFile)(tool, [path.join(ROOT, "src"), "/overlay.html"]);
    return { policy: stdout.trim() };
  } catch (error) {
    return { missing: `the page's policy comes from ${tool} (build the native tree first): ${error.message}` };
  }
}

// Runs before anything else in the page: keeps every report of the policy refusing something.
function recordPolicyViolations() {
  window.__policyViolations = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    window.__policyViolations.push({ directive: e.effectiveDirective, blocked: e.blockedURI }),
  );
}

// Opens `url` in a fresh context with the fake host and the shell's scripts in place.
// `pages` maps extra paths of the fake origin to HTML texts; everything else comes from src/.
// Page errors (uncaught exceptions and unhandled rejections) are collected in `errors`.
// `policy`: a Content-Security-Policy sent with every page (HTML) response, as the shell does;
// what it refuses is kept in the page's `__policyViolations`.
export async function openPage(browser, url, {
  rules = {},
  policy = null,
  transport = true,
  shellScripts = SHELL_SCRIPTS,
  pages = {},
  viewport = { width: 1280, height: 800 },
  clock = true,
} = {}) {
  const context = await browser.newContext({ viewport });
  const pageHeaders = policy ? { "Content-Security-Policy": policy } : {};
  await context.route(`${ORIGIN}/**`, async (route) => {
    const { pathname } = new URL(route.request().url());
    if (pathname in pages) {
      await route.fulfill({ contentType: CONTENT_TYPES[".html"], headers: pageHeaders, body: pages[pathname] });
      return;
    }
    const file = path.join(ROOT, "src", path.basename(pathname));
    try {
      const body = await readFile(file);
      const headers = path.extname(file) === ".html" ? pageHeaders : {};
      await route.fulfill({ contentType: CONTENT_TYPES[path.extname(file)], headers, body });
    } catch {
      await route.fulfill({ status: 404, body: "" });
    }
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (clock) {
    // Installed time runs on by itself; pausing it leaves every timer to runFor.
    const start = new Date("2025-01-01T12:00:00Z").getTime();
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 1000);
  }
  if (policy) await page.addInitScript(recordPolicyViolations);
  await page.addInitScript(installFakeHost, { rules, transport });
  for (const script of shellScripts) {
    await page.addInitScript({ path: script });
  }
  await page.goto(url);
  return { context, page, host: new FakeHost(page), errors };
}

export function openOverlay(browser, options) {
  return openPage(browser, OVERLAY_URL, options);
}

// For the tests of a file, or of the suite it is called in: one browser for them all, and a
// function that opens the overlay (with openOverlay's options) for one test, closed after it.
export function overlayEachTest() {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });
  return async (t, options) => {
    const opened = await openOverlay(browser, options);
    t.after(() => opened.context.close());
    return opened;
  };
}

export const CIRCUMFERENCE = 2 * Math.PI * 70;

// What the overlay shows and counts, read from the page itself.
export function overlayState(page) {
  return page.evaluate(() => ({
    remaining,
    action,
    badge: document.getElementById("count").textContent,
    offset: Number(document.getElementById("ring").style.strokeDashoffset),
    title: document.getElementById("title").textContent,
    toggleLabel: document.querySelector("#toggle-action .toggle-label").textContent,
  }));
}

// The ring's offset for `left` seconds: the visible part is left / 15 of the circle.
export function offsetFor(left) {
  return CIRCUMFERENCE * (1 - left / 15);
}
