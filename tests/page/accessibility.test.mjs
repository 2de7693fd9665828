// The overlay for keyboards and screen readers: axe-core's checks over the real page, and the
// way through the page with Tab.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { test } from "node:test";
import { overlayEachTest } from "./harness.mjs";

const AXE = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Colours the page's look keeps on purpose although they fall short of the 4.5:1 that text of
// their size needs. Measured with the veil over a white desktop, the worst case behind it: the
// badge's white on the danger accent 2.98:1; the action buttons' secondary text on two layers
// of glass 3.35:1.
const KNOWN = [
  "color-contrast #count",
  "color-contrast #hibernate > .toggle-label",
  "color-contrast #toggle-action > .toggle-label",
];

const overlay = overlayEachTest();

test("axe finds nothing on the page but the known contrast shortfalls", async (t) => {
  // axe schedules its own work on timers, which a paused fake clock would never run.
  const { page, errors } = await overlay(t, { clock: false });
  await page.evaluate(() => document.querySelector(".avatar").decode());
  await page.evaluate(AXE);
  const violations = await page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ["violations"] });
    return violations.flatMap((v) =>
      v.nodes.map((n) => ({ found: `${v.id} ${n.target.join(" ")}`, why: n.failureSummary })),
    );
  });
  const found = violations.map((v) => v.found).sort();
  const unknown = violations.filter((v) => !KNOWN.includes(v.found));
  assert.deepEqual(found, KNOWN, unknown.map((v) => `${v.found}: ${v.why}`).join("\n"));
  assert.deepEqual(errors, []);
});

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
