// The overlay for keyboards and screen readers: the way through the page with Tab.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openOverlay } from "./harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

async function overlay(t, options) {
  const opened = await openOverlay(browser, options);
  t.after(() => opened.context.close());
  return opened;
}

test("Tab goes from the picture through every control, each named and showing its focus", async (t) => {
  const { page } = await overlay(t);
  const order = [
    ["button", "Shut down now"],
    ["button", "Close all windows"],
    ["button", "Free up disk space"],
    ["button", "Restart"],
    ["button", "Hibernate"],
    ["link", "Ardello"],
  ];
  for (const [role, name] of order) {
    await page.keyboard.press("Tab");
    const focus = await page.getByRole(role, { name, exact: true }).evaluate((el) => ({
      held: el === document.activeElement,
      shown: el.matches(":focus-visible") && getComputedStyle(el).outlineStyle !== "none",
    }));
    assert.deepEqual(focus, { held: true, shown: true }, `${role} "${name}"`);
  }
});
