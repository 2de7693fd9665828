// The overlay page under the policy the shell serves it with: the page still does all it
// does, and what is put into it from elsewhere is refused.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { overlayEachTest, overlayPolicy, overlayState } from "./harness.mjs";

const { policy, missing } = await overlayPolicy();

describe("the overlay under its content policy", { skip: missing }, () => {
  const overlay = overlayEachTest();
  const violations = (page) => page.evaluate(() => window.__policyViolations.splice(0));

  test("counts down, draws its styles and picture, and calls the host, with nothing refused", async (t) => {
    const { page, host, errors } = await overlay(t, { policy });
    assert.equal((await overlayState(page)).badge, "15");
    await page.clock.runFor(1000);
    assert.equal((await overlayState(page)).badge, "14");
    const drawn = await page.evaluate(() => ({
      inlineStyle: getComputedStyle(document.body).display,
      sheet: [...document.styleSheets].some((s) => s.href?.endsWith("/glass.css") && s.cssRules.length > 0),
      picture: document.querySelector(".avatar").naturalWidth > 0,
    }));
    assert.deepEqual(drawn, { inlineStyle: "flex", sheet: true, picture: true });
    await page.click("#close-windows");
    assert.deepEqual(await host.commands(), ["close_all_open_windows"]);
    assert.deepEqual(await violations(page), []);
    assert.deepEqual(errors, []);
  });

  test("a script, frame, plug-in or connection from elsewhere put into the page is refused", async (t) => {
    const { page } = await overlay(t, { policy });
    const cases = [
      ["script from elsewhere", `s = document.createElement("script"); s.src = "http://elsewhere.test/x.js"; document.body.append(s);`,
        { directive: "script-src-elem", blocked: "http://elsewhere.test/x.js" }],
      ["inline script without the page's hash", `s = document.createElement("script"); s.textContent = "window.__ran = 1"; document.body.append(s);`,
        { directive: "script-src-elem", blocked: "inline" }],
      ["script in an attribute", `document.body.setAttribute("onclick", "window.__ran = 1"); document.body.click();`,
        { directive: "script-src-attr", blocked: "inline" }],
      ["frame from elsewhere", `f = document.createElement("iframe"); f.src = "http://elsewhere.test/"; document.body.append(f);`,
        { directive: "frame-src", blocked: "http://elsewhere.test" }],
      ["frame of the page's own origin", `f = document.createElement("iframe"); f.src = "/overlay.html"; document.body.append(f);`,
        { directive: "frame-src", blocked: "http://quenloft.test/overlay.html" }],
      ["plug-in", `o = document.createElement("object"); o.data = "http://elsewhere.test/x.swf"; document.body.append(o);`,
        { directive: "object-src", blocked: "http://elsewhere.test" }],
      ["connection elsewhere", `fetch("http://elsewhere.test/data").catch(() => {});`,
        { directive: "connect-src", blocked: "http://elsewhere.test/data" }],
      ["picture from elsewhere", `i = new Image(); i.src = "http://elsewhere.test/p.png"; document.body.append(i);`,
        { directive: "img-src", blocked: "http://elsewhere.test/p.png" }],
    ];
    for (const [what, inject, refused] of cases) {
      // A script the test runs, as devtools would: the policy judges what it puts in the page.
      await page.evaluate(`{ let s, f, o, i; ${inject} }`);
      await page.waitForFunction(() => window.__policyViolations.length > 0, null, { timeout: 5000 }).catch(() => {});
      assert.deepEqual(await violations(page), [refused], what);
    }
    assert.equal(await page.evaluate(() => window.__ran), undefined, "nothing injected ran");
  });
});
