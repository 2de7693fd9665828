// The overlay as it looks on a 1920 x 1080 monitor over a busy desktop. The pictures land in
// build/page-artifacts/ for a person to look at; the test checks the layout's geometry.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { ARTIFACTS, ORIGIN, launchBrowser, openPage } from "./harness.mjs";

// A stand-in for the desktop behind the transparent overlay window: stripes, a grid, bright
// blobs and text, so that the veil's translucency and the glass are easy to judge.
const DESKTOP = `<!DOCTYPE html>
<style>
  html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
  body {
    background:
      repeating-linear-gradient(45deg, rgba(255,255,255,.18) 0 12px, transparent 12px 48px),
      linear-gradient(0deg, rgba(0,0,0,.25) 1px, transparent 1px) 0 0 / 64px 64px,
      linear-gradient(90deg, rgba(0,0,0,.25) 1px, transparent 1px) 0 0 / 64px 64px,
      conic-gradient(from 30deg at 60% 40%, #1e90ff, #ffd400, #ff2d55, #34c759, #af52de, #1e90ff);
    font: 28px sans-serif;
  }
  .blob { position: absolute; border-radius: 50%; }
  .words { position: absolute; left: 700px; top: 380px; width: 560px; color: #111; font-weight: 700; }
  iframe { position: fixed; inset: 0; width: 100%; height: 100%; border: 0; background: transparent; }
</style>
<div class="blob" style="left:780px;top:300px;width:300px;height:300px;background:#00e0ff"></div>
<div class="blob" style="left:980px;top:620px;width:220px;height:220px;background:#ff00aa"></div>
<div class="words">The quick brown fox jumps over the lazy dog. 0123456789 — window titles, icons and text on the desktop behind the overlay.</div>
<iframe src="overlay.html" allowtransparency="true"></iframe>`;

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

async function settle(frame) {
  // Let the ring's 1 s transition end, so the picture shows where the countdown stands.
  await frame.evaluate(async () => {
    await document.querySelector(".avatar").decode();
    for (const animation of document.getAnimations()) {
      animation.finish();
    }
  });
}

function box(frame, selector) {
  return frame.locator(selector).boundingBox();
}

test("the overlay at 1920 x 1080 over a busy desktop", async (t) => {
  const { page, context, errors } = await openPage(browser, `${ORIGIN}/desktop.html`, {
    pages: { "/desktop.html": DESKTOP },
    viewport: { width: 1920, height: 1080 },
  });
  t.after(() => context.close());
  await mkdir(ARTIFACTS, { recursive: true });
  const frame = page.frames().find((f) => f.url().endsWith("/overlay.html"));
  assert.ok(frame, "the overlay frame loaded");
  await settle(frame);

  assert.equal(await frame.evaluate(() => document.querySelector(".avatar").naturalWidth), 320);
  const card = await box(frame, ".card");
  assert.equal(card.width, 380);
  assert.ok(Math.abs(card.x + card.width / 2 - 960) <= 1, "card centred across");
  assert.ok(Math.abs(card.y + card.height / 2 - 540) <= 1, "card centred down");

  // The ring and what sits at its corners.
  const ring = await box(frame, ".ring-wrap");
  assert.deepEqual([ring.width, ring.height], [156, 156]);
  const badge = await box(frame, "#count");
  assert.deepEqual([badge.x + badge.width, badge.y, badge.height], [ring.x + 160, ring.y - 4, 42]);
  const close = await box(frame, "#close-windows");
  assert.deepEqual([close.x, close.y, close.width, close.height], [ring.x - 4, ring.y - 4, 42, 42]);
  const free = await box(frame, "#free-space");
  assert.deepEqual([free.x, free.y + free.height], [ring.x - 4, ring.y + 160]);
  const avatar = await box(frame, ".avatar");
  assert.deepEqual([avatar.x, avatar.y, avatar.width, avatar.height], [ring.x + 14, ring.y + 14, 128, 128]);
  for (const selector of ["#close-windows svg", "#free-space svg"]) {
    const icon = await box(frame, selector);
    assert.deepEqual([icon.width, icon.height], [18, 18], selector);
  }
  const [toggle, hibernate] = [await box(frame, "#toggle-action"), await box(frame, "#hibernate")];
  assert.equal(toggle.width, hibernate.width, "two equal columns");
  assert.equal(hibernate.x - (toggle.x + toggle.width), 8, "8 px between the buttons");

  await page.screenshot({ path: path.join(ARTIFACTS, "overlay.png") });

  // Halfway: the ring's remaining part starts at the top and runs clockwise.
  await page.clock.runFor(8000);
  await settle(frame);
  assert.equal(await frame.locator("#count").textContent(), "7");
  await page.screenshot({ path: path.join(ARTIFACTS, "overlay-7s.png") });

  assert.deepEqual(errors, []);
});
