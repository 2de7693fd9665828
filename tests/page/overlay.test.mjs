// The countdown overlay in Chromium, on a fake clock, against a fake host.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";
import { CIRCUMFERENCE, ROOT, offsetFor, overlayEachTest, overlayState } from "./harness.mjs";

const ESCAPE_KEY = path.join(ROOT, "appshell", "js", "escape-key.js");

const overlay = overlayEachTest();

// The style keeps six significant digits of the offset.
function assertNear(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) < 0.01, `${what}: ${actual} is not ${expected}`);
}

const SHUTDOWN_TEXTS = { title: "Your PC is shutting down", toggleLabel: "Restart" };
const RESTART_TEXTS = { title: "Your PC is restarting", toggleLabel: "Shut down" };

async function assertTexts(page, texts) {
  const { title, toggleLabel } = await overlayState(page);
  assert.deepEqual({ title, toggleLabel }, texts);
}

describe("script start", () => {
  test("starts a shutdown countdown by itself and listens for both host events", async (t) => {
    const { page, host, errors } = await overlay(t);
    const state = await overlayState(page);
    assert.equal(state.badge, "15");
    assert.equal(state.offset, 0);
    await assertTexts(page, SHUTDOWN_TEXTS);
    const dash = await page.evaluate(() => document.getElementById("ring").style.strokeDasharray);
    assert.deepEqual(dash.split(/[ ,]+/).map(Number).map((n) => n.toFixed(2)), [
      CIRCUMFERENCE.toFixed(2),
      CIRCUMFERENCE.toFixed(2),
    ]);

    const listens = (await host.messages()).filter((m) => m.cmd === "plugin:event|listen");
    assert.deepEqual(listens.map((m) => m.payload.event), ["start-countdown", "cancel-countdown"]);
    assert.deepEqual(await host.commands(), []);

    await page.clock.runFor(1000);
    const next = await overlayState(page);
    assert.equal(next.badge, "14");
    assertNear(next.offset, offsetFor(14), "ring after one tick");
    assert.deepEqual(errors, []);
  });
});

describe("the final tick", () => {
  for (const [action, command] of [
    ["shutdown", "confirm_shutdown"],
    ["restart", "confirm_restart"],
  ]) {
    test(`of a ${action} countdown sends ${command} once, shows 0 and leaves the ring at 1/15`, async (t) => {
      const { page, host } = await overlay(t);
      await host.evaluateStart(action);
      await page.clock.runFor(14000);
      assert.equal((await overlayState(page)).badge, "1");
      assert.deepEqual(await host.commands(), []);

      await page.clock.runFor(1000);
      const state = await overlayState(page);
      assert.equal(state.badge, "0");
      assertNear(state.offset, offsetFor(1), "ring after the last tick");
      assert.deepEqual(await host.commands(), [command]);

      await page.clock.runFor(20000);
      assert.equal((await overlayState(page)).badge, "0");
      assert.deepEqual(await host.commands(), [command]);
    });
  }
});

describe("close-windows button", () => {
  test("at 7 seconds pauses for 2 s, then ticks on from 7 one second after the resume", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(8000);
    assert.equal((await overlayState(page)).badge, "7");
    // Part of a second has passed: it must not shorten the first second after the pause.
    await page.clock.runFor(400);
    await page.click("#close-windows");
    assert.deepEqual(await host.commands(), ["close_all_open_windows"]);

    await page.clock.runFor(2000 + 999);
    assert.equal((await overlayState(page)).badge, "7");
    await page.clock.runFor(1);
    assert.equal((await overlayState(page)).badge, "6");
    await page.clock.runFor(1000);
    assert.equal((await overlayState(page)).badge, "5");
  });

  const cases = [
    {
      name: "while paused it does not pause again: the first pause ends on time",
      async setUp(page) {
        await page.clock.runFor(8000);
        await page.click("#close-windows");
        await page.clock.runFor(1000);
      },
      async check(page) {
        // Resume 2 s after the first click, first tick 1 s later: 3 s after the first click.
        await page.clock.runFor(1999);
        assert.equal((await overlayState(page)).badge, "7");
        await page.clock.runFor(1);
        assert.equal((await overlayState(page)).badge, "6");
      },
      sentBefore: ["close_all_open_windows"],
    },
    {
      name: "when stopped it starts nothing",
      async setUp(page) {
        await page.clock.runFor(3000);
        await page.keyboard.press("Escape");
      },
      async check(page) {
        await page.clock.runFor(10000);
        assert.equal((await overlayState(page)).badge, "15");
      },
      sentBefore: ["cancel_shutdown"],
    },
    {
      name: "at 0 it starts nothing and sends no second confirm",
      async setUp(page) {
        await page.clock.runFor(15000);
      },
      async check(page) {
        await page.clock.runFor(10000);
        assert.equal((await overlayState(page)).badge, "0");
      },
      sentBefore: ["confirm_shutdown"],
    },
  ];
  for (const { name, setUp, check, sentBefore } of cases) {
    test(`${name}, and still sends close_all_open_windows`, async (t) => {
      const { page, host } = await overlay(t);
      await setUp(page);
      assert.deepEqual(await host.commands(), sentBefore);
      await page.click("#close-windows");
      await check(page);
      assert.deepEqual(await host.commands(), [...sentBefore, "close_all_open_windows"]);
    });
  }
});

describe("Esc", () => {
  // When the window rather than the page holds the keyboard, the shell hands the page its Esc
  // with this script: it must do exactly what Esc pressed in the page does.
  const handOver = async (page) => page.evaluate(await readFile(ESCAPE_KEY, "utf8"));
  for (const [how, press] of [
    ["pressed in the page", (page) => page.keyboard.press("Escape")],
    ["handed over by the window", handOver],
    ["pressed on the focused picture", async (page) => {
      await page.focus(".avatar");
      await page.keyboard.press("Escape");
    }],
  ]) {
    test(`${how} cancels: ring back to 15, cancel_shutdown sent, no tick after`, async (t) => {
      const { page, host } = await overlay(t);
      await page.clock.runFor(3000);
      await press(page);
      assert.equal((await overlayState(page)).badge, "15");
      assert.deepEqual(await host.commands(), ["cancel_shutdown"]);
      await page.clock.runFor(20000);
      assert.equal((await overlayState(page)).badge, "15");
      assert.deepEqual(await host.commands(), ["cancel_shutdown"]);
    });
  }

  test("during the pause cancels for good: ring back to 15, cancel_shutdown sent", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(3000);
    await page.click("#close-windows");
    await page.clock.runFor(500);
    await page.keyboard.press("Escape");

    const state = await overlayState(page);
    assert.equal(state.badge, "15");
    assert.equal(state.offset, 0);
    assert.deepEqual(await host.commands(), ["close_all_open_windows", "cancel_shutdown"]);

    await page.clock.runFor(20000);
    assert.equal((await overlayState(page)).badge, "15");
    assert.deepEqual(await host.commands(), ["close_all_open_windows", "cancel_shutdown"]);
  });

  test("is the only key that does anything", async (t) => {
    const { page, host } = await overlay(t);
    for (const key of ["Enter", "Space", "x", "Backspace", "Delete", "F4"]) {
      await page.keyboard.press(key);
    }
    await page.clock.runFor(1000);
    assert.equal((await overlayState(page)).badge, "14");
    assert.deepEqual(await host.commands(), []);
  });
});

describe("action buttons", () => {
  test("the toggle switches to restart and back, confirming each at once", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(2000);
    await page.click("#toggle-action");
    await assertTexts(page, RESTART_TEXTS);
    assert.equal((await overlayState(page)).badge, "0");
    assert.deepEqual(await host.commands(), ["confirm_restart"]);

    await page.clock.runFor(5000);
    assert.equal((await overlayState(page)).badge, "0", "the countdown stopped");

    await page.click("#toggle-action");
    await assertTexts(page, SHUTDOWN_TEXTS);
    assert.deepEqual(await host.commands(), ["confirm_restart", "confirm_shutdown"]);
  });

  test("the picture during a restart countdown sends confirm_shutdown", async (t) => {
    const { page, host } = await overlay(t);
    await host.evaluateStart("restart");
    await page.clock.runFor(3000);
    await page.click(".avatar");
    assert.equal((await overlayState(page)).badge, "0");
    await page.clock.runFor(15000);
    assert.deepEqual(await host.commands(), ["confirm_shutdown"]);
  });

  test("hibernate stops the countdown and keeps the badge's number", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(4000);
    await page.click("#hibernate");
    assert.equal((await overlayState(page)).badge, "11");
    await page.clock.runFor(15000);
    assert.equal((await overlayState(page)).badge, "11");
    assert.deepEqual(await host.commands(), ["confirm_hibernate"]);
  });

  test("free-space cancels first, then asks for the clean-up", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(5000);
    await page.click("#free-space");
    const state = await overlayState(page);
    assert.equal(state.badge, "15");
    assert.equal(state.offset, 0);
    await page.clock.runFor(15000);
    assert.equal((await overlayState(page)).badge, "15");
    assert.deepEqual(await host.commands(), ["cancel_shutdown", "free_up_space"]);
  });
});

describe("the picture from the keyboard", () => {
  // Reached as a keyboard user reaches it: it is the first stop of Tab.
  async function focusPicture(page) {
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.className), "avatar");
  }

  const presses = [
    ["Enter", (page) => page.keyboard.press("Enter")],
    ["Enter held down (once)", async (page) => {
      await page.keyboard.down("Enter");
      await page.keyboard.down("Enter");
      await page.keyboard.down("Enter");
      await page.keyboard.up("Enter");
    }],
    ["Space (as it comes up)", async (page, host) => {
      await page.keyboard.down("Space");
      assert.deepEqual(await host.commands(), [], "nothing sent while Space is down");
      await page.keyboard.up("Space");
    }],
  ];
  for (const [name, press] of presses) {
    test(`${name} on the focused picture does what its click does: confirm_shutdown, badge 0`, async (t) => {
      const { page, host } = await overlay(t);
      await host.evaluateStart("restart");
      await page.clock.runFor(3000);
      await focusPicture(page);
      await press(page, host);
      assert.equal((await overlayState(page)).badge, "0");
      await page.clock.runFor(15000);
      assert.equal((await overlayState(page)).badge, "0", "the countdown stopped");
      assert.deepEqual(await host.commands(), ["confirm_shutdown"]);
    });
  }

  test("other keys on the focused picture do nothing", async (t) => {
    const { page, host } = await overlay(t);
    await focusPicture(page);
    for (const key of ["x", "Backspace", "Delete", "F4", "ArrowDown", "Shift"]) {
      await page.keyboard.press(key);
    }
    await page.clock.runFor(1000);
    assert.equal((await overlayState(page)).badge, "14");
    assert.deepEqual(await host.commands(), []);
  });
});

describe("host control", () => {
  test("start-countdown with restart on a running shutdown restarts at 15 with the restart texts", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(6000);
    await host.emit("start-countdown", "restart");
    const state = await overlayState(page);
    assert.equal(state.badge, "15");
    assert.equal(state.offset, 0);
    await assertTexts(page, RESTART_TEXTS);
    await page.clock.runFor(15000);
    assert.deepEqual(await host.commands(), ["confirm_restart"]);
  });

  test("the evaluated call and the event moments apart make one countdown, from the later", async (t) => {
    const { page, host } = await overlay(t);
    await page.clock.runFor(4000);
    await host.evaluateStart("restart");
    await page.clock.runFor(300);
    await host.emit("start-countdown", "restart");
    await page.clock.runFor(1000);
    // Two timers left running would show 13 here.
    assert.equal((await overlayState(page)).badge, "14");
    await page.clock.runFor(13999);
    assert.deepEqual(await host.commands(), []);
    await page.clock.runFor(1);
    assert.deepEqual(await host.commands(), ["confirm_restart"]);
  });

  const starts = [
    { before: "restart", call: "startCountdown('')", expect: RESTART_TEXTS },
    { before: "restart", call: "startCountdown()", expect: RESTART_TEXTS },
    { before: "restart", call: "startCountdown('reboot')", expect: SHUTDOWN_TEXTS },
    { before: "restart", call: "startCountdown('shutdown')", expect: SHUTDOWN_TEXTS },
    { before: "shutdown", call: "startCountdown('restart')", expect: RESTART_TEXTS },
  ];
  for (const { before: first, call, expect } of starts) {
    test(`${call} after a ${first} countdown counts from 15 towards "${expect.title}"`, async (t) => {
      const { page } = await overlay(t);
      await page.evaluate(`startCountdown('${first}')`);
      await page.clock.runFor(5000);
      await page.evaluate(call);
      await assertTexts(page, expect);
      assert.equal((await overlayState(page)).badge, "15");
    });
  }

  for (const [name, setUp] of [
    ["running", async () => {}],
    ["paused", async (page) => page.click("#close-windows")],
  ]) {
    test(`cancel-countdown stops a ${name} countdown where it is`, async (t) => {
      const { page, host } = await overlay(t);
      await page.clock.runFor(2000);
      await setUp(page);
      await host.emit("cancel-countdown", null);
      await page.clock.runFor(20000);
      assert.equal((await overlayState(page)).badge, "13");
      assert.ok(!(await host.commands()).some((c) => c.startsWith("confirm_")));
    });
  }
});

describe("failures", () => {
  test("rejected commands are swallowed and every control keeps working", async (t) => {
    const { page, host, errors } = await overlay(t, { rules: { reject: { "*": "not allowed" } } });
    await page.clock.runFor(15000);
    assert.equal((await overlayState(page)).badge, "0");
    await page.click(".avatar");
    await page.click("#toggle-action");
    await page.click("#close-windows");
    await page.keyboard.press("Escape");
    assert.equal((await overlayState(page)).badge, "15");
    await page.evaluate("startCountdown('restart')");
    await page.click("#hibernate");
    await page.click("#free-space");
    await page.clock.runFor(1000);
    assert.deepEqual(await host.commands(), [
      "confirm_shutdown",
      "confirm_shutdown",
      "confirm_restart",
      "close_all_open_windows",
      "cancel_shutdown",
      "confirm_hibernate",
      "cancel_shutdown",
      "free_up_space",
    ]);
    assert.deepEqual(errors, []);

    // The check above means something only if an unhandled rejection would have been seen.
    const seen = page.waitForEvent("pageerror");
    await page.evaluate(() => {
      Promise.reject(new Error("control"));
    });
    assert.match((await seen).message, /control/);
  });
});

describe("credit link", () => {
  test("opens the author's page in the default browser, not in the overlay", async (t) => {
    const { page, host, context } = await overlay(t);
    const link = page.locator(".credit a");
    assert.equal(await link.textContent(), "Ardello");
    assert.equal(await link.getAttribute("rel"), "noopener noreferrer");
    await link.click();
    const opens = (await host.messages()).filter((m) => m.cmd === "plugin:opener|open_url");
    assert.deepEqual(opens.map((m) => m.payload), [{ url: "https://ardello.example/" }]);
    assert.equal(context.pages().length, 1);
    assert.match(page.url(), /\/overlay\.html$/);
  });
});
