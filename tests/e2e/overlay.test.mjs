// The shipped quenloft.exe under Wine, its overlay page in Chromium through the bridge, seen
// and clicked as a user would: the page through the browser, the tray icon with real pointer
// events in a real notification area. The cases run in order on one running program, each
// leaving it in the state the next one starts from.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Bridge } from "./bridge.mjs";
import { Tray, clickAt, pixel, pressKeys, screenshot } from "./desktop.mjs";
import {
  ARTIFACTS, E2E_BUILD, Program, Scratch, TEST_WINDOW, WINE_ROOT, bootWine, missingPieces, programEnvironment,
  stopWine, unixPath, until, wine, windowsPath,
} from "./program.mjs";

const skip = missingPieces();

function browserProcessesLeft(windowClass) {
  return fs.readdirSync("/proc").some((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(`--class=${windowClass}`);
    } catch {
      return false;
    }
  });
}
const log = process.env.QUENLOFT_E2E_VERBOSE ? (text) => console.error(text) : () => {};

// Counted as a skipped test, with its reason, when the pieces are not there.
if (skip) test("the shipped program with its page in a real browser", { skip }, () => {});

describe("the shipped program with its page in a real browser", { skip: Boolean(skip) }, () => {
  let bridge;
  let tray;
  let scratch;
  let program;
  const page = () => bridge.view().page;

  const overlay = () =>
    page().evaluate(() => ({
      title: document.getElementById("title").textContent,
      badge: document.getElementById("count").textContent,
      toggle: document.querySelector("#toggle-action .toggle-label").textContent,
      // Where the browser really has the page: on the screen or moved off it.
      onScreen: window.screenX + window.outerWidth > 0 && window.screenY + window.outerHeight > 0,
      focused: document.hasFocus(),
      // The page's own countdown state: a running tick timer.
      ticking: intervalId !== null,
    }));

  const shown = async () => bridge.view()?.visible && (await overlay()).onScreen;
  const hidden = async () => !bridge.view().visible && !(await overlay()).onScreen;

  // Waits until the overlay is up and (re)started: visible, counting from 15, with the given
  // wording. (A cancel leaves the badge at 15 too, so the running timer is what tells.)
  async function waitForArmed(title, timeout = 30000) {
    return bridge.waitFor(
      async () => {
        if (!(await shown())) return false;
        const state = await overlay();
        return state.ticking && state.badge === "15" && state.title === title && state;
      },
      { what: `the overlay shown at 15 with "${title}"`, timeout },
    );
  }

  // Commands run one after another on the program's main thread, so once the answer to a
  // later call is back, every earlier one has been handled. A started program then needs a
  // moment to write its record: the one wait here that no event can replace.
  async function settle() {
    const answer = await page().evaluate(() =>
      window.__APPSHELL__.core.invoke("e2e_probe").then(
        () => "answered",
        (reason) => String(reason),
      ),
    );
    assert.match(answer, /e2e_probe/);
    await new Promise((r) => setTimeout(r, 1500));
  }

  const shutdownArgs = () => scratch.starts("shutdown").map((s) => s.args);

  async function waitForStarts(count) {
    await until(() => scratch.starts("shutdown").length >= count, { what: `${count} start(s) of shutdown.exe` });
    await settle();
    return shutdownArgs();
  }

  before(async () => {
    await bootWine();
    tray = await Tray.start();
    bridge = await Bridge.listen({ log });
    scratch = new Scratch("overlay");
    program = new Program(scratch, bridge, { log });
  });

  after(async () => {
    // What went over the wire, kept beside the screenshot for when a run fails.
    if (bridge) {
      fs.mkdirSync(ARTIFACTS, { recursive: true });
      fs.writeFileSync(
        path.join(ARTIFACTS, "bridge-journal.jsonl"),
        bridge.journal.map((e) => JSON.stringify({ at: e.at, kind: e.kind, ...e.message, body: undefined })).join("\n"),
      );
    }
    tray?.stop();
    await bridge?.close();
    await stopWine();
  });

  test("start: the overlay comes up with its heading at 15, counts down and shuts down once at zero", async () => {
    // The first start includes Wine's and the browser's.
    const first = await waitForArmed("Your PC is shutting down", 120000);
    assert.equal(first.toggle, "Restart");
    assert.equal(new URL(page().url()).pathname, "/overlay.html");
    // The page's files came from the program, not from the source tree.
    const served = bridge.journal.filter((e) => e.kind === "op" && e.message.op === "resource_response");
    assert.ok(served.some((e) => e.message.status === 200 && /text\/html/i.test(e.message.headers)));
    // The page came with the program's policy, and the bridge kept it.
    const pagePolicy = served.find((e) => /text\/html/i.test(e.message.headers))?.message.headers;
    assert.match(pagePolicy, /\r\nContent-Security-Policy: default-src 'none'; script-src 'self' 'sha256-[^']+'/);
    await bridge.waitFor(async () => Number((await overlay()).badge) < 14, { what: "the countdown to tick" });
    assert.equal(bridge.view().focused > 0, true);
    assert.equal(first.focused, true, "the page has the keyboard");

    assert.deepEqual(await waitForStarts(1), ["/s /t 0"]);
    assert.equal((await overlay()).badge, "0");
    assert.ok(await shown(), "the overlay stays up while the computer shuts down");
  });

  test("the browser's own menu, zoom and reload keys do nothing on the overlay, as the engine asks", async () => {
    assert.ok(await shown());
    await page().evaluate(() => {
      window.__sameDocument = true;
      window.__menus = [];
      window.addEventListener("contextmenu", (e) => window.__menus.push(e.defaultPrevented));
    });
    const zoom = () => page().evaluate(() => window.devicePixelRatio);
    const before = await zoom();
    // Real input on the display, so Chromium itself would act on what the page leaves alone.
    await pressKeys("ctrl+plus", "ctrl+equal", "F5", "ctrl+r");
    await clickAt(960, 200, 3);
    // A reload ends the wait too: it starts a document without the marks.
    await bridge.waitFor(() => page().evaluate(() => !window.__sameDocument || window.__menus.length > 0), {
      what: "the right click",
    });
    await new Promise((r) => setTimeout(r, 1000)); // what Chromium would do is done by now
    assert.deepEqual(await page().evaluate(() => [window.__sameDocument, window.__menus]), [true, [true]]);
    assert.equal(await zoom(), before);
  });

  // The overlay covers the whole screen, notification area included, so the tray icon is
  // clicked only while it is hidden, as on the real desktop.
  // A real key press on the display: it reaches the page only if the program gave its web
  // view the keyboard focus.
  async function hideWithEsc() {
    await pressKeys("Escape");
    await bridge.waitFor(hidden, { what: "the overlay to hide" });
  }

  async function rearmFromTray() {
    if (await shown()) await hideWithEsc();
    await tray.click(await tray.waitForIcon());
    return waitForArmed("Your PC is shutting down");
  }

  const ticking = async () => (await overlay()).ticking;

  test("nothing acts twice: after the shut-down the picture and the toggle start nothing", async () => {
    await page().click(".avatar");
    await page().click("#toggle-action");
    await settle();
    assert.deepEqual(shutdownArgs(), ["/s /t 0"]);
  });

  test("Esc hides the overlay and starts nothing; a real click on the tray icon shows it again from 15", async () => {
    await rearmFromTray();
    assert.equal(await ticking(), true);
    await hideWithEsc();
    assert.equal(await ticking(), false, "the countdown is stopped, so it will not act later");
    await settle();
    assert.deepEqual(shutdownArgs(), ["/s /t 0"]);

    await tray.click(await tray.waitForIcon());
    const state = await waitForArmed("Your PC is shutting down");
    assert.equal(state.onScreen, true);
    assert.equal(await ticking(), true);
  });

  test("the picture shuts down at once; the toggle does the other action at once", async () => {
    const before = shutdownArgs().length;
    await page().click(".avatar");
    assert.deepEqual((await waitForStarts(before + 1)).slice(before), ["/s /t 0"]);

    await rearmFromTray();
    await page().click("#toggle-action");
    assert.deepEqual((await waitForStarts(before + 2)).slice(before), ["/s /t 0", "/r /t 0"]);
    assert.equal((await overlay()).title, "Your PC is restarting");
  });

  test("hibernate acts every time and hides the overlay", async () => {
    const before = shutdownArgs().length;
    for (const round of [1, 2]) {
      await rearmFromTray();
      await page().click("#hibernate");
      await bridge.waitFor(hidden, { what: "the overlay to hide" });
      await waitForStarts(before + round);
    }
    assert.deepEqual(shutdownArgs().slice(before), ["/h", "/h"]);
  });

  test("the tray menu's Restart shows the restart wording and its countdown restarts", async () => {
    const before = shutdownArgs().length;
    await tray.chooseFromMenu(await tray.waitForIcon(), 0, 2);
    const state = await waitForArmed("Your PC is restarting");
    assert.equal(state.toggle, "Shut down");
    const args = await waitForStarts(before + 1);
    assert.deepEqual(args.slice(before), ["/r /t 0"]);
    await hideWithEsc();
  });

  test("a second launch ends with 0 and re-arms the running overlay from 15", async () => {
    const second = new Program(scratch, bridge, { log });
    assert.equal(await second.exitCode(), 0);
    await waitForArmed("Your PC is shutting down");
    assert.equal(bridge.sessions.length, 1, "the second launch made no web view of its own");
    await hideWithEsc();
  });

  test("Close all windows asks the test's own window to close and leaves the program and the browser alone", async () => {
    const markers = path.join(scratch.root, "window");
    fs.mkdirSync(markers, { recursive: true });
    const title = `Quenloft end-to-end window ${process.pid}`;
    const other = wine([TEST_WINDOW, windowsPath(markers), title]);
    await until(() => fs.existsSync(path.join(markers, "window.ready")), { what: "the test window" });

    await rearmFromTray();
    await page().click("#close-windows");
    await until(() => fs.existsSync(path.join(markers, "window.closed")), { what: "the test window to be asked to close" });
    await new Promise((resolve) => (other.exitCode !== null ? resolve() : other.on("exit", resolve)));

    // The program and its web view are still there, and the paused countdown goes on.
    assert.equal(program.code, undefined);
    assert.equal(bridge.session.channel.closed, false);
    const paused = Number((await overlay()).badge);
    await bridge.waitFor(async () => Number((await overlay()).badge) < paused, { what: "the countdown to go on" });
    await hideWithEsc();
  });

  test("Free up disk space empties the temporary folders, keeps a linked folder's target and reaches the rest only through stand-ins", async () => {
    // The folders the clean-up empties, as the program sees them; nothing is clicked unless
    // every one of them lies inside this run's own prefix.
    const seen = await programEnvironment(["TEMP", "LOCALAPPDATA", "ProgramData", "SystemRoot"]);
    for (const [name, value] of Object.entries(seen)) {
      const folder = unixPath(value);
      assert.ok(folder && folder.startsWith(`${WINE_ROOT}/`), `${name}=${value} is not inside ${WINE_ROOT}`);
    }
    const temp = unixPath(seen.TEMP);
    const inetCache = path.join(unixPath(seen.LOCALAPPDATA), "Microsoft", "Windows", "INetCache");
    const target = path.join(E2E_BUILD, "scratch", "link-target");
    fs.rmSync(target, { recursive: true, force: true });
    fs.mkdirSync(target, { recursive: true });
    fs.writeFileSync(path.join(target, "keep.txt"), "kept");
    for (const folder of [temp, inetCache]) {
      fs.mkdirSync(path.join(folder, "sub", "deeper"), { recursive: true });
      fs.writeFileSync(path.join(folder, "file.tmp"), "x");
      fs.writeFileSync(path.join(folder, "sub", "deeper", "file.tmp"), "x");
    }
    fs.rmSync(path.join(temp, "linked"), { force: true }); // a link an earlier run left (never its target)
    fs.symlinkSync(target, path.join(temp, "linked"));
    // This run's own recycle bin: Wine keeps it in its home's freedesktop trash.
    const trash = path.join(WINE_ROOT, "home", ".local", "share", "Trash");
    fs.mkdirSync(path.join(trash, "files"), { recursive: true });
    fs.mkdirSync(path.join(trash, "info"), { recursive: true });
    fs.writeFileSync(path.join(trash, "files", "binned.txt"), "binned");
    fs.writeFileSync(
      path.join(trash, "info", "binned.txt.trashinfo"),
      "[Trash Info]\nPath=/tmp/binned.txt\nDeletionDate=2026-01-01T00:00:00\n",
    );

    await rearmFromTray();
    const before = shutdownArgs().length;
    await page().click("#free-space");
    await bridge.waitFor(hidden, { what: "the overlay to hide" });
    const purge = await until(() => scratch.starts("powershell")[0], { what: "the purge to reach the PowerShell stand-in" });
    await settle();

    assert.deepEqual(fs.readdirSync(inetCache), []);
    // Wine shows a Unix link to a folder as a plain folder that its calls cannot remove, so the
    // link itself may stay here; what must hold is that nothing was deleted through it.
    assert.deepEqual(fs.readdirSync(temp).filter((name) => name !== "linked"), []);
    if (fs.readdirSync(temp).includes("linked")) {
      assert.equal(fs.readlinkSync(path.join(temp, "linked")), target);
    }
    assert.deepEqual(fs.readdirSync(target), ["keep.txt"]);
    assert.equal(fs.readFileSync(path.join(target, "keep.txt"), "utf8"), "kept");
    assert.deepEqual(fs.readdirSync(path.join(trash, "files")), []);
    const [, encoded] = purge.args.match(/-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand (\S+)/) || [];
    assert.ok(encoded, purge.commandLine);
    const script = Buffer.from(encoded, "base64").toString("utf16le");
    assert.match(script, /^\$w = \[System\.Environment\]::GetFolderPath\('Windows'\); /);
    assert.equal(scratch.starts("powershell").length, 1);
    assert.equal(shutdownArgs().length, before, "cancelled: no power action");
  });

  test("a screenshot of the whole screen with the overlay up is kept as an artifact", async () => {
    // Taken before anything hovers the page, so no link's address shows in the browser's
    // status bubble.
    await rearmFromTray();
    // The screen itself, not only the page, must show it: the badge's red where the page has
    // it, which also tells that the browser's window is above the program's own.
    const badge = await page().locator("#count").boundingBox();
    const at = [Math.round(badge.x + badge.width / 2), Math.round(badge.y + badge.height * 0.2)];
    await until(async () => {
      const [r, g, b] = await pixel(...at);
      return r > 180 && g < 140 && b < 140;
    }, { what: `the badge's red on the screen at ${at}` });
    const file = await screenshot(path.join(ARTIFACTS, "overlay-screen.png"));
    assert.ok(fs.statSync(file).size > 10000);
  });

  test("the credit link reaches the system's URL handler with its address, once", async () => {
    await rearmFromTray();
    const href = await page().getAttribute(".credit a", "href");
    await page().click(".credit a");
    await until(() => scratch.openedAddresses().length > 0, { what: "the address to reach the URL handler" });
    await settle();
    assert.deepEqual(scratch.openedAddresses(), [href]);
    assert.equal(page().context().pages().length, 1, "no browser window was opened for it");
    assert.equal(new URL(page().url()).pathname, "/overlay.html");
  });

  test("Quit ends the program with 0 and starts nothing", async () => {
    await hideWithEsc();
    const before = shutdownArgs().length;
    await tray.chooseFromMenu(await tray.waitForIcon(), 1, 2);
    assert.equal(await program.exitCode(), 0);
    await bridge.waitFor(() => bridge.session.channel.closed && bridge.browser === null, {
      what: "the bridge to close the browser",
    });
    await tray.waitForNoIcon();
    assert.equal(shutdownArgs().length, before);
    // No browser of this run is left (its command line carries the bridge's window class).
    await until(() => !browserProcessesLeft(bridge.windowClass), { what: "the browser's processes to end" });
  });
});
