// The WebView2 engine's transport script in Chromium, in front of the shell's page interface
// as the engine registers them, with a stand-in for the system web view's message channel
// (window.chrome.webview): what the page interface sends arrives there as the message text.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";
import { ORIGIN, ROOT, launchBrowser } from "./harness.mjs";

const TRANSPORT = path.join(ROOT, "appshell", "js", "webview2-transport.js");
const PAGE_INTERFACE = path.join(ROOT, "appshell", "js", "page-interface.js");

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// A page with the channel (unless `channel` is false) and `before` run ahead of the scripts.
async function open(t, { channel = true, before: early = () => {} } = {}) {
  const context = await browser.newContext();
  t.after(() => context.close());
  await context.route(`${ORIGIN}/**`, (route) =>
    route.fulfill({ contentType: "text/html", body: "<!DOCTYPE html><title>blank</title>" }),
  );
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.addInitScript((withChannel) => {
    window.posted = [];
    if (withChannel) {
      window.chrome = window.chrome || {};
      window.chrome.webview = { postMessage: (m) => window.posted.push(m) };
    }
  }, channel);
  await page.addInitScript(early);
  await page.addInitScript({ path: TRANSPORT });
  await page.addInitScript({ path: PAGE_INTERFACE });
  await page.goto(`${ORIGIN}/blank.html`);
  return { page, errors };
}

test("the page interface's calls go to the web view's channel as one JSON text each", async (t) => {
  const { page, errors } = await open(t);
  await page.evaluate(() => {
    window.__APPSHELL__.core.invoke("confirm_shutdown");
  });
  const posted = await page.evaluate(() => window.posted);
  assert.equal(posted.length, 1);
  assert.equal(typeof posted[0], "string", "text, the only kind of message the engine takes");
  const message = JSON.parse(posted[0]);
  assert.equal(message.cmd, "confirm_shutdown");
  assert.equal(await page.evaluate(() => typeof window.__APPSHELL_IPC__.runCallback), "function");
  assert.deepEqual(errors, []);
});

test("what was on the transport object before is kept", async (t) => {
  const { page } = await open(t, {
    before: () => {
      window.__APPSHELL_IPC__ = { marker: 7 };
    },
  });
  assert.deepEqual(
    await page.evaluate(() => [window.__APPSHELL_IPC__.marker, typeof window.__APPSHELL_IPC__.postMessage]),
    [7, "function"],
  );
});

test("without the channel there is no transport, and the page interface refuses its calls", async (t) => {
  const { page, errors } = await open(t, { channel: false });
  const outcome = await page.evaluate(() =>
    window.__APPSHELL__.core.invoke("confirm_shutdown").then(() => "resolved", () => "refused"),
  );
  assert.equal(outcome, "refused");
  assert.equal(await page.evaluate(() => typeof window.__APPSHELL_IPC__.postMessage), "undefined");
  assert.deepEqual(errors, []);
});
