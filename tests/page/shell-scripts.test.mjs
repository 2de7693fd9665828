// The shell's page scripts, in Chromium, against a fake host: the page interface and its
// message format, the autostart and opener namespaces, and the link-click hand-over.
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { ORIGIN, ROOT, launchBrowser, openPage } from "./harness.mjs";

const FIXTURES = path.join(ROOT, "appshell", "tests", "ipc-fixtures");
const BLANK = `${ORIGIN}/blank.html`;
const LINKS = `${ORIGIN}/links.html`;
const PAGES = {
  "/blank.html": "<!DOCTYPE html><title>blank</title>",
  // The last click listener records whether the link-click script took the click, then keeps
  // every link from navigating so one page serves the whole table.
  "/links.html": `<!DOCTYPE html><title>links</title>
    <a id="blank-https" href="https://example.org/a?b=1#c" target="_blank">blank https</a>
    <a id="blank-nested" href="https://example.org/n" target="_blank"><span id="inner">nested</span></a>
    <a id="plain-http" href="http://example.org/plain">plain http</a>
    <a id="blank-mailto" href="mailto:someone@example.org" target="_blank">mail</a>
    <a id="blank-tel" href="tel:+15550100" target="_blank">tel</a>
    <a id="blank-file" href="file:///C:/Windows/win.ini" target="_blank">file</a>
    <a id="blank-relative" href="other.html" target="_blank">relative</a>
    <a id="in-page" href="#section">in page</a>
    <a id="handled" href="https://example.org/handled" target="_blank">handled</a>
    <h2 id="section">section</h2>
    <script>
      document.getElementById("handled").addEventListener("click", (e) => e.preventDefault());
      window.clicks = [];
      window.addEventListener("click", (e) => {
        window.clicks.push(e.defaultPrevented);
        e.preventDefault();
      });
    </script>`,
};

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

async function open(t, url = BLANK, options = {}) {
  const opened = await openPage(browser, url, { pages: PAGES, clock: false, ...options });
  t.after(() => opened.context.close());
  return opened;
}

// A recorded fixture is the exact text the page interface posted. Run with
// UPDATE_IPC_FIXTURES=1 to record them again after a deliberate change of the format.
async function matchFixture(name, text) {
  const file = path.join(FIXTURES, name);
  if (process.env.UPDATE_IPC_FIXTURES) {
    await mkdir(FIXTURES, { recursive: true });
    await writeFile(file, `${text}\n`);
    return;
  }
  assert.equal(text, (await readFile(file, "utf8")).trimEnd(), `${name} differs from the page's message`);
}

describe("page interface", () => {
  test("a command call is one message with distinct callback ids and resolves with the host's value", async (t) => {
    const { page, host } = await open(t, BLANK, { rules: { resolve: { answer: { n: 42 } } } });
    const value = await page.evaluate(() =>
      window.__APPSHELL__.core.invoke("answer", { a: [1, "x"] }),
    );
    assert.deepEqual(value, { n: 42 });
    const sent = await page.evaluate(() => window.__APPSHELL__.core.invoke("confirm_shutdown"));
    assert.equal(sent, null);

    const messages = await host.messages();
    assert.equal(messages.length, 2);
    for (const m of messages) {
      assert.deepEqual(Object.keys(m).sort(), ["callback", "cmd", "error", "payload"]);
      for (const id of [m.callback, m.error]) {
        assert.ok(Number.isInteger(id) && id >= 0 && id <= 0xffffffff, `id ${id}`);
      }
      assert.notEqual(m.callback, m.error);
    }
    assert.deepEqual(messages[0].payload, { a: [1, "x"] });
    assert.deepEqual(messages[1].payload, {}, "no arguments are sent as an empty object");
    await matchFixture("valid-command-call.json", (await host.texts())[1]);
  });

  test("an error answer rejects with the host's text", async (t) => {
    const { page } = await open(t, BLANK, { rules: { reject: { confirm_restart: "not allowed" } } });
    const outcome = await page.evaluate(() =>
      window.__APPSHELL__.core.invoke("confirm_restart").then(
        (v) => ({ resolved: v }),
        (e) => ({ rejected: e }),
      ),
    );
    assert.deepEqual(outcome, { rejected: "not allowed" });
  });

  test("answers after the first, and to ids never issued, are ignored", async (t) => {
    const { page, host } = await open(t, BLANK, { rules: { hold: ["slow"] } });
    await page.evaluate(() => {
      window.outcomes = [];
      window.__APPSHELL__.core.invoke("slow").then(
        (v) => window.outcomes.push(["resolved", v]),
        (e) => window.outcomes.push(["rejected", e]),
      );
    });
    const [{ callback, error }] = await host.messages();
    await host.reply(callback, "first");
    await host.reply(error, "late error");
    await host.reply(callback, "again");
    await host.reply(4242, "unknown");
    await host.reply("not a number", "unknown");
    assert.deepEqual(await page.evaluate(() => window.outcomes), [["resolved", "first"]]);
  });

  test("without a transport the interface still exists and every call is refused", async (t) => {
    const { page, errors } = await open(t, BLANK, { transport: false });
    const outcome = await page.evaluate(async () => {
      const shell = window.__APPSHELL__;
      const invoked = await shell.core.invoke("confirm_shutdown").then(() => "resolved", (e) => typeof e);
      const listened = await shell.event.listen("start-countdown", () => {}).then(() => "resolved", (e) => typeof e);
      return {
        invoked,
        listened,
        runCallback: typeof window.__APPSHELL_IPC__.runCallback,
        opener: typeof shell.opener.openUrl,
      };
    });
    assert.deepEqual(outcome, {
      invoked: "string",
      listened: "string",
      runCallback: "function",
      opener: "function",
    });
    assert.deepEqual(errors, []);
  });

  test("listen registers a handler, delivers events to it and unlisten removes it", async (t) => {
    const { page, host } = await open(t);
    await page.evaluate(async () => {
      window.heard = [];
      window.stopListening = await window.__APPSHELL__.event.listen("start-countdown", (e) =>
        window.heard.push(e),
      );
    });
    const [listen] = await host.messages();
    assert.equal(listen.cmd, "plugin:event|listen");
    assert.deepEqual(Object.keys(listen.payload).sort(), ["event", "handler"]);
    assert.equal(listen.payload.event, "start-countdown");
    assert.ok(![listen.callback, listen.error].includes(listen.payload.handler));

    await host.emit("start-countdown", "restart");
    await host.emit("start-countdown", "shutdown");
    assert.deepEqual(await page.evaluate(() => window.heard), [
      { event: "start-countdown", id: 1, payload: "restart" },
      { event: "start-countdown", id: 1, payload: "shutdown" },
    ]);

    await page.evaluate(() => window.stopListening());
    const unlisten = (await host.messages())[1];
    assert.deepEqual(unlisten.payload, { event: "start-countdown", eventId: 1 });
    // Even if the host still delivered to the old handler id, the page has forgotten it.
    await host.reply(listen.payload.handler, { event: "start-countdown", id: 1, payload: "late" });
    assert.equal(await page.evaluate(() => window.heard.length), 2);

    const texts = await host.texts();
    await matchFixture("valid-listen-call.json", texts[0]);
    await matchFixture("valid-unlisten-call.json", texts[1]);
  });

  test("a refused listen rejects with the host's text", async (t) => {
    const { page } = await open(t, BLANK, { rules: { reject: { "plugin:event|listen": "denied" } } });
    const outcome = await page.evaluate(() =>
      window.__APPSHELL__.event.listen("start-countdown", () => {}).catch((e) => e),
    );
    assert.equal(outcome, "denied");
  });

  test("emit and emitTo name the event, the payload and the target", async (t) => {
    const { page, host } = await open(t);
    await page.evaluate(async () => {
      await window.__APPSHELL__.event.emit("start-countdown", "restart");
      await window.__APPSHELL__.event.emitTo("overlay-main", "cancel-countdown", null);
    });
    assert.deepEqual(
      (await host.messages()).map(({ cmd, payload }) => ({ cmd, payload })),
      [
        { cmd: "plugin:event|emit", payload: { event: "start-countdown", payload: "restart" } },
        {
          cmd: "plugin:event|emit_to",
          payload: { target: "overlay-main", event: "cancel-countdown", payload: null },
        },
      ],
    );
  });

  test("bad event names and command names are refused before anything is sent", async (t) => {
    const { page, host } = await open(t);
    const outcomes = await page.evaluate(async () => {
      const { core, event } = window.__APPSHELL__;
      const calls = [
        () => event.listen("has space", () => {}),
        () => event.listen("", () => {}),
        () => event.listen("dot.ted", () => {}),
        () => event.listen(7, () => {}),
        () => event.listen("ok-name", "not a function"),
        () => event.emit("quote'd"),
        () => core.invoke(""),
        () => core.invoke(42),
      ];
      return Promise.all(calls.map((c) => c().then(() => "resolved", (e) => typeof e)));
    });
    assert.deepEqual(outcomes, Array(8).fill("string"));
    assert.deepEqual(await host.messages(), []);
  });
});

describe("autostart and opener namespaces", () => {
  test("send their commands with the documented payloads", async (t) => {
    const { page, host } = await open(t, BLANK, {
      rules: { reject: { "plugin:autostart|enable": "not allowed" } },
    });
    await page.evaluate(async () => {
      const { autostart, opener } = window.__APPSHELL__;
      const calls = [
        () => autostart.enable(),
        () => autostart.disable(),
        () => autostart.isEnabled(),
        () => opener.openUrl("https://ardello.example/"),
        () => opener.openUrl("https://ardello.example/", "firefox"),
        () => opener.openPath("C:\\Temp\\a.txt"),
        () => opener.openPath("C:\\Temp\\a.txt", "notepad"),
        () => opener.revealItemInDir("C:\\Temp\\a.txt"),
        () => opener.revealItemInDir(["C:\\a", "C:\\b"]),
      ];
      for (const call of calls) {
        await call().catch(() => {});
      }
    });
    const messages = await host.messages();
    assert.deepEqual(
      messages.map(({ cmd, payload }) => [cmd, payload]),
      [
        ["plugin:autostart|enable", {}],
        ["plugin:autostart|disable", {}],
        ["plugin:autostart|is_enabled", {}],
        ["plugin:opener|open_url", { url: "https://ardello.example/" }],
        ["plugin:opener|open_url", { url: "https://ardello.example/", with: "firefox" }],
        ["plugin:opener|open_path", { path: "C:\\Temp\\a.txt" }],
        ["plugin:opener|open_path", { path: "C:\\Temp\\a.txt", with: "notepad" }],
        ["plugin:opener|reveal_item_in_dir", { paths: ["C:\\Temp\\a.txt"] }],
        ["plugin:opener|reveal_item_in_dir", { paths: ["C:\\a", "C:\\b"] }],
      ],
    );
    await matchFixture("valid-opener-call.json", (await host.texts())[3]);
  });

  test("are read-only, like the interface's own namespaces", async (t) => {
    const { page } = await open(t);
    const changed = await page.evaluate(() => {
      "use strict";
      const shell = window.__APPSHELL__;
      const attempts = [
        () => { shell.opener = {}; },
        () => { shell.autostart = {}; },
        () => { shell.core = {}; },
        () => { shell.event = {}; },
        () => { shell.opener.openUrl = () => {}; },
        () => { shell.autostart.enable = () => {}; },
        () => { shell.core.invoke = () => {}; },
        () => { shell.event.listen = () => {}; },
        () => { delete shell.opener; },
        () => { window.__APPSHELL_IPC__.runCallback = () => {}; },
      ];
      return attempts.map((a, i) => {
        try {
          a();
          return `attempt ${i} went through`;
        } catch {
          return "refused";
        }
      });
    });
    assert.deepEqual(changed, Array(10).fill("refused"));
  });

  test("are left out, without an error, when the page interface is missing", async (t) => {
    const { page, errors } = await open(t, BLANK, {
      shellScripts: ["autostart.js", "opener.js", "link-click.js"].map((n) =>
        path.join(ROOT, "appshell", "js", n),
      ),
    });
    assert.equal(await page.evaluate(() => typeof window.__APPSHELL__), "undefined");
    assert.deepEqual(errors, []);
  });
});

describe("link clicks", () => {
  const cases = [
    { link: "#blank-https", opens: "https://example.org/a?b=1#c" },
    { link: "#inner", opens: "https://example.org/n", why: "a click inside the link" },
    { link: "#blank-mailto", opens: "mailto:someone@example.org" },
    { link: "#blank-tel", opens: "tel:+15550100" },
    { link: "#blank-relative", opens: `${ORIGIN}/other.html` },
    { link: "#plain-http", modifiers: ["Control"], opens: "http://example.org/plain" },
    { link: "#plain-http", modifiers: ["Shift"], opens: "http://example.org/plain" },
    { link: "#blank-https", modifiers: ["Alt"] },
    { link: "#blank-https", modifiers: ["Meta"] },
    { link: "#blank-https", button: "right" },
    { link: "#blank-file" },
    { link: "#plain-http" },
    { link: "#in-page" },
    { link: "#handled" },
  ];
  test("only new-window clicks to web, mail and phone addresses go to the opener", async (t) => {
    const { page, host, context } = await open(t, LINKS);
    for (const { link, modifiers = [], button = "left", opens } of cases) {
      await host.clear();
      await page.evaluate(() => {
        window.clicks.length = 0;
      });
      await page.click(link, { modifiers, button });
      const what = `${link} ${[...modifiers, button].join("+")}`;
      const sent = (await host.messages()).map(({ cmd, payload }) => ({ cmd, payload }));
      assert.deepEqual(
        sent,
        opens ? [{ cmd: "plugin:opener|open_url", payload: { url: opens } }] : [],
        what,
      );
      if (button === "left" && link !== "#handled") {
        assert.deepEqual(await page.evaluate(() => window.clicks), [Boolean(opens)], `${what}: default prevented`);
      }
    }
    assert.equal(context.pages().length, 1);
  });
});
