// The bridge on its own, against a fake of the loader in Node: what reaches the browser and
// what comes back over the wire. Needs a display (the browser is headful), as the
// end-to-end tests do.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { once } from "node:events";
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

async function startView(bridge, loader, { scripts = [] } = {}) {
  await loader.connect(bridge.port);
  assert.equal((await loader.call("create_environment", { view: 0 })).hr, 0);
  assert.equal((await loader.call("create_controller", { view: 1, hwnd: "42" })).hr, 0);
  const ids = [];
  for (const script of scripts) {
    const reply = await loader.call("add_script", { view: 1, script });
    assert.equal(reply.hr, 0);
    ids.push(reply.script_id);
  }
  loader.send({ op: "add_resource_filter", view: 1, uri: `${ORIGIN}/*`, context: 0 });
  loader.send({ op: "navigate", view: 1, uri: `${ORIGIN}/page.html` });
  await bridge.waitFor(async () => (await bridge.view(1)?.page.url()) === `${ORIGIN}/page.html`, { what: "the page" });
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
