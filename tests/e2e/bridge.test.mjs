// The bridge on its own, against a fake of the loader in Node: what reaches the browser and
// what comes back over the wire. Needs a display (the browser is headful), as the
// end-to-end tests do.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { once } from "node:events";
import { createHash } from "node:crypto";
import { Bridge } from "./bridge.mjs";
import { FakeLoader } from "./fake_loader.mjs";

const ORIGIN = "http://appshell.localhost";
const noDisplay = process.env.DISPLAY ? false : "needs a display (run under xvfb-run)";

const PAGE = `<!doctype html><html><head><title>t</title>
<script>window.__pageSaw = (window.__order || []).slice();</script></head>
<body><a id="away" href="https://elsewhere.example/">away</a>
<a id="inside" href="/second.html">inside</a></body></html>`;

const FILES = {
  "/page.html": { type: "text/html; charset=utf-8", body: PAGE },
  "/second.html": { type: "text/html", body: "<p>second</p>" },
  "/data.bin": { status: 203, type: "application/x-test", body: Buffer.from([0, 1, 2, 250, 255]) },
};

async function startView(bridge, loader, { scripts = [], settings = {}, handlers = [], path = "/page.html" } = {}) {
  await loader.connect(bridge.port);
  assert.equal((await loader.call("create_environment", { view: 0 })).hr, 0);
  assert.equal((await loader.call("create_controller", { view: 1, hwnd: "42" })).hr, 0);
  for (const [name, value] of Object.entries(settings)) loader.send({ op: "setting", view: 1, name, value });
  for (const event of handlers) loader.send({ op: "add_handler", view: 1, event });
  const ids = [];
  for (const script of scripts) {
    const reply = await loader.call("add_script", { view: 1, script });
    assert.equal(reply.hr, 0);
    ids.push(reply.script_id);
  }
  loader.send({ op: "add_resource_filter", view: 1, uri: `${ORIGIN}/*`, context: 0 });
  loader.send({ op: "navigate", view: 1, uri: `${ORIGIN}${path}` });
  await bridge.waitFor(async () => (await bridge.view(1)?.page.url()) === `${ORIGIN}${path}`, { what: "the page" });
  await loader.event((e) => e.event === "navigation_completed");
  return ids;
}

describe("bridge against a fake loader", { skip: noDisplay }, () => {
  let bridge;
  let loader;

  before(async () => {
    bridge = await Bridge.listen({});
    loader = new FakeLoader({ files: FILES, cancel: (uri) => !uri.startsWith(`${ORIGIN}/`) });
    await startView(bridge, loader, {
      scripts: [
        "window.__order = ['first'];",
        "window.__order.push('second'); window.__hasChannel = typeof window.chrome.webview.postMessage;",
      ],
    });
  });

  after(async () => {
    await bridge?.close();
  });

  test("init scripts run in order before the page's own, after the web view channel", async () => {
    const page = bridge.view(1).page;
    assert.deepEqual(await page.evaluate(() => window.__pageSaw), ["first", "second"]);
    assert.equal(await page.evaluate(() => window.__hasChannel), "function");
    const answered = bridge.journal.filter((e) => e.kind === "event" && "script_id" in e.message);
    assert.deepEqual(answered.map((e) => e.message.script_id), ["1", "2"]);
  });

  test("the page's requests are answered with the program's status, type and bytes", async () => {
    const page = bridge.view(1).page;
    const got = await page.evaluate(async () => {
      const read = async (path) => {
        const r = await fetch(path);
        return { status: r.status, type: r.headers.get("content-type"), bytes: [...new Uint8Array(await r.arrayBuffer())] };
      };
      return { data: await read("/data.bin"), missing: await read("/missing.css") };
    });
    assert.deepEqual(got.data, { status: 203, type: "application/x-test", bytes: [0, 1, 2, 250, 255] });
    assert.equal(got.missing.status, 404);
    const asked = loader.events.filter((e) => e.event === "resource_request").map((e) => new URL(e.uri).pathname);
    assert.deepEqual(asked.slice(0, 1), ["/page.html"]);
    assert.ok(asked.includes("/missing.css"));
  });

  test("nothing outside the program's filters is fetched", async () => {
    const page = bridge.view(1).page;
    const outcome = await page.evaluate(() =>
      fetch("http://127.0.0.1:9/x").then(
        () => "fetched",
        () => "refused",
      ),
    );
    assert.equal(outcome, "refused");
    assert.ok(!loader.events.some((e) => e.event === "resource_request" && e.uri.includes("127.0.0.1")));
  });

  test("page messages reach the program with the page's real address", async () => {
    const page = bridge.view(1).page;
    await page.evaluate(() => {
      window.chrome.webview.postMessage('{"cmd":"x"}');
      window.chrome.webview.postMessage({ not: "a string" });
    });
    const text = await loader.event((e) => e.event === "web_message" && "message" in e);
    assert.deepEqual(text, { event: "web_message", view: 1, source: `${ORIGIN}/page.html`, message: '{"cmd":"x"}' });
    const json = await loader.event((e) => e.event === "web_message" && "json" in e);
    assert.deepEqual(json.json, { not: "a string" });
    assert.ok(!("message" in json));
  });

  test("the program's own messages reach the page's listeners as strings or values", async () => {
    const page = bridge.view(1).page;
    await page.evaluate(() => {
      window.__received = [];
      window.chrome.webview.addEventListener("message", (event) => window.__received.push(event.data));
    });
    loader.send({ op: "post_web_message", view: 1, message: "text" });
    loader.send({ op: "post_web_message", view: 1, json: { n: [1, 2] } });
    await bridge.waitFor(async () => (await page.evaluate(() => window.__received.length)) === 2);
    assert.deepEqual(await page.evaluate(() => window.__received), ["text", { n: [1, 2] }]);
  });

  test("scripts run in the page's global scope and answer their JSON result", async () => {
    const cases = [
      ["var bridgeGlobal = 40; bridgeGlobal + 2", "42"],
      ["({a: [1, 'b']})", '{"a":[1,"b"]}'],
      ["undefined", "null"],
      ["throw new Error('no')", "null"],
    ];
    for (const [script, expected] of cases) {
      const reply = await loader.call("execute_script", { view: 1, script });
      assert.equal(reply.hr, 0, script);
      assert.equal(reply.result, expected, script);
    }
    assert.equal(await bridge.view(1).page.evaluate(() => window.bridgeGlobal), 40);
  });

  test("bounds and visibility place the browser window, and focus reaches the page", async () => {
    const page = bridge.view(1).page;
    const where = () =>
      page.evaluate(() => ({ x: screenX, y: screenY, w: innerWidth, h: innerHeight, ow: outerWidth, oh: outerHeight }));
    loader.send({ op: "set_bounds", view: 1, left: 0, top: 0, right: 1000, bottom: 700 });
    loader.send({ op: "set_visible", view: 1, value: true });
    loader.send({ op: "move_focus", view: 1, reason: 0 });
    await bridge.waitFor(async () => {
      const w = await where();
      return w.w === 1000 && w.h === 700;
    }, { what: "the window at its bounds" });
    const shown = await where();
    // The browser's frame sits above and left of the screen, so the page starts at (0, 0).
    assert.equal(shown.x + (shown.ow - shown.w), 0);
    assert.equal(shown.y + (shown.oh - shown.h), 0);
    await bridge.waitFor(() => bridge.view(1).focused > 0);
    assert.equal(await page.evaluate(() => document.hasFocus()), true);
    assert.equal(bridge.view(1).visible, true);

    loader.send({ op: "set_visible", view: 1, value: false });
    await bridge.waitFor(async () => (await where()).x < -10000, { what: "the window off the screen" });
    assert.equal(bridge.view(1).visible, false);
  });

  test("navigations leaving the origin are put to the program and refused when it says so", async () => {
    const page = bridge.view(1).page;
    await page.click("#away");
    const asked = await loader.event((e) => e.event === "navigation_starting" && e.uri.startsWith("https://elsewhere"));
    assert.equal(asked.user_initiated, true);
    await loader.event((e) => e.event === "navigation_completed" && e.success === false);
    assert.equal(page.url(), `${ORIGIN}/page.html`);

    await page.click("#inside");
    await page.waitForURL(`${ORIGIN}/second.html`);
    assert.equal(await page.textContent("p"), "second");
  });
});

// Records, after every listener of the bridge, whether the browser's default of each
// context menu, key and wheel event was prevented; `seen()` gives them in order, keys as
// "Control+k" (without the lone modifier presses).
async function watchDefaults(page) {
  await page.evaluate(() => {
    window.__defaults = [];
    const name = (e) => (e.ctrlKey && e.key !== "Control" ? "Control+" : "") + (e.altKey && e.key !== "Alt" ? "Alt+" : "") + e.key;
    for (const type of ["contextmenu", "keydown", "wheel"]) {
      window.addEventListener(type, (e) => {
        if (["Control", "Alt", "Shift"].includes(e.key)) return;
        window.__defaults.push([type, type === "keydown" ? name(e) : e.ctrlKey ? "Control" : "", e.defaultPrevented]);
      });
    }
  });
  return () => page.evaluate(() => window.__defaults.splice(0));
}

// A page under a policy of the program's kind: its own inline script allowed by its hash,
// scripts from nothing else, no frames.
const INLINE = "window.__inlineRan = true;";
const POLICY = `default-src 'none'; script-src 'self' 'sha256-${createHash("sha256").update(INLINE).digest("base64")}'; frame-src 'none'`;
const GUARDED_FILES = {
  "/page.html": {
    type: "text/html",
    headers: [`Content-Security-Policy: ${POLICY}`],
    body: `<!doctype html><html><head><script>${INLINE}</script></head><body><p>guarded</p></body></html>`,
  },
  "/framed.html": { type: "text/html", body: '<iframe id="frame" src="/second.html"></iframe>' },
  "/second.html": { type: "text/html", body: "<p>second</p>" },
};

describe("the bridge does what the engine asks of the web view", { skip: noDisplay }, () => {
  let bridge;
  let loader;

  before(async () => {
    bridge = await Bridge.listen({});
    loader = new FakeLoader({ files: GUARDED_FILES, cancelFrame: () => true });
    await startView(bridge, loader, {
      scripts: ["window.__initRan = typeof window.chrome.webview.postMessage;"],
      settings: {
        AreDefaultContextMenusEnabled: false,
        IsZoomControlEnabled: false,
        AreBrowserAcceleratorKeysEnabled: false,
        AreDevToolsEnabled: false,
      },
      handlers: ["FrameNavigationStarting"],
    });
  });

  after(async () => {
    await bridge?.close();
  });

  test("the page runs under the policy the program sent, with the program's scripts in it", async () => {
    const page = bridge.view(1).page;
    assert.deepEqual(await page.evaluate(() => [window.__inlineRan, window.__initRan]), [true, "function"]);
    assert.equal((await loader.call("execute_script", { view: 1, script: "document.querySelector('p').textContent" })).result,
      '"guarded"');
    const refused = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener("securitypolicyviolation", (e) => violations.push([e.effectiveDirective, e.blockedURI]));
      const from = document.createElement("script");
      from.src = "http://elsewhere.test/x.js";
      const inline = document.createElement("script");
      inline.textContent = "window.__injectedRan = true;";
      const frame = document.createElement("iframe");
      frame.src = "http://elsewhere.test/";
      document.body.append(from, inline, frame);
      await new Promise((resolve) => setTimeout(resolve, 300));
      return { violations, injectedRan: window.__injectedRan === true };
    });
    assert.deepEqual(refused, {
      violations: [
        ["script-src-elem", "http://elsewhere.test/x.js"],
        ["script-src-elem", "inline"],
        ["frame-src", "http://elsewhere.test"], // a frame's address is reported by its origin
      ],
      injectedRan: false,
    });
  });

  test("switched-off settings take the browser's default away, and the page still hears the keys", async () => {
    const page = bridge.view(1).page;
    const seen = await watchDefaults(page);
    await page.mouse.click(20, 20, { button: "right" });
    for (const key of ["Control+Equal", "Control+Minus", "Control+0", "F5", "Control+r", "Control+f", "Control+p",
      "Control+s", "Alt+ArrowLeft", "F12", "Escape", "a", "Control+c"]) {
      await page.keyboard.press(key);
    }
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -100);
    await page.keyboard.up("Control");
    await page.mouse.wheel(0, 100);
    const prevented = (type, key) => [type, key, true];
    const kept = (type, key) => [type, key, false];
    assert.deepEqual(await seen(), [
      prevented("contextmenu", ""),
      prevented("keydown", "Control+="),
      prevented("keydown", "Control+-"),
      prevented("keydown", "Control+0"),
      prevented("keydown", "F5"),
      prevented("keydown", "Control+r"),
      prevented("keydown", "Control+f"),
      prevented("keydown", "Control+p"),
      prevented("keydown", "Control+s"),
      prevented("keydown", "Alt+ArrowLeft"),
      prevented("keydown", "F12"),
      kept("keydown", "Escape"),
      kept("keydown", "a"),
      kept("keydown", "Control+c"),
      prevented("wheel", "Control"),
      kept("wheel", ""),
    ]);

    // A setting switched on again counts in the document shown, too.
    loader.send({ op: "setting", view: 1, name: "AreDefaultContextMenusEnabled", value: true });
    await bridge.waitFor(async () => {
      await page.mouse.click(20, 20, { button: "right" });
      return (await seen()).some(([, , wasPrevented]) => !wasPrevented);
    }, { what: "the context menu back" });
  });

  test("a frame's navigation is put to the program and not fetched when it refuses", async () => {
    loader.send({ op: "navigate", view: 1, uri: `${ORIGIN}/framed.html` });
    const asked = await loader.event((e) => e.event === "frame_navigation_starting");
    assert.equal(asked.uri, `${ORIGIN}/second.html`);
    const page = bridge.view(1).page;
    await page.waitForURL(`${ORIGIN}/framed.html`);
    const fetched = loader.events.filter((e) => e.event === "resource_request").map((e) => new URL(e.uri).pathname);
    assert.ok(!fetched.includes("/second.html"), fetched.join(" "));
  });
});

describe("either side ending ends the other", { skip: noDisplay }, () => {
  test("the program's socket closing closes the browser", async () => {
    const bridge = await Bridge.listen({});
    try {
      const loader = new FakeLoader({ files: FILES });
      await startView(bridge, loader);
      const browser = bridge.browser;
      const disconnected = once(browser, "disconnected");
      const ended = once(bridge, "session-ended");
      loader.close();
      await ended;
      await disconnected;
      assert.equal(bridge.view(1), undefined);
      assert.equal(bridge.browser, null);
    } finally {
      await bridge.close();
    }
  });

  test("the browser ending closes the program's socket", async () => {
    const bridge = await Bridge.listen({});
    try {
      const loader = new FakeLoader({ files: FILES });
      await startView(bridge, loader);
      await bridge.browser.close();
      await loader.closed;
    } finally {
      await bridge.close();
    }
  });
});
