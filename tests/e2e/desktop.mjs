// The X display the end-to-end tests run on, seen and clicked for real: a notification area
// (trayer, an XEMBED tray that Wine docks its tray icons into), real pointer and key events
// through XTEST (xdotool), and screenshots of the whole screen (imagemagick).
import { spawn, execFile } from "node:child_process";
import { promisify } from "node:util";
import fs from "node:fs";
import path from "node:path";

import { until } from "./program.mjs";

const run = promisify(execFile);

async function xdotool(...args) {
  const { stdout } = await run("xdotool", args);
  return stdout.trim();
}

async function tryXdotool(...args) {
  try {
    return await xdotool(...args);
  } catch {
    return "";
  }
}


export async function geometry(window) {
  const out = await xdotool("getwindowgeometry", "--shell", window);
  const values = Object.fromEntries(out.split("\n").map((l) => l.split("=")));
  return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

// The windows directly inside `window`, from the X server's own tree.
async function children(window) {
  const { stdout } = await run("xwininfo", ["-children", "-id", window]);
  return [...stdout.matchAll(/^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)/gm)].map((m) => ({
    id: String(parseInt(m[1], 16)),
    width: Number(m[2]),
    height: Number(m[3]),
    x: Number(m[6]),
    y: Number(m[7]),
  }));
}

export class Tray {
  static async start() {
    const tray = new Tray();
    tray.child = spawn(
      "trayer",
      ["--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "160", "--heighttype", "pixel",
        "--height", "32", "--SetDockType", "false", "--SetPartialStrut", "false", "--tint", "0x202830",
        "--transparent", "false", "--expand", "false"],
      { stdio: "ignore" },
    );
    tray.window = await until(async () => (await tryXdotool("search", "--onlyvisible", "--class", "trayer")).split("\n")[0], {
      what: "the tray to be up",
    });
    return tray;
  }

  // The icons docked in the tray: its embedded client windows, each with its place on screen.
  async icons() {
    const found = [];
    const walk = async (window, depth) => {
      for (const child of await children(window).catch(() => [])) {
        if (child.width >= 8 && child.width <= 64 && child.height >= 8 && child.height <= 64) found.push(child);
        if (depth < 4) await walk(child.id, depth + 1);
      }
    };
    await walk(this.window, 0);
    return found;
  }

  async waitForIcon() {
    return until(async () => (await this.icons())[0], { what: "an icon in the tray" });
  }

  async waitForNoIcon() {
    return until(async () => (await this.icons()).length === 0, { what: "the tray icon to go" });
  }

  // A real press and release of `button` over the icon's middle.
  async click(icon, button = 1) {
    // One chain: XTEST delivers the move before the click. (--sync would wait for a move that
    // never comes when the pointer is already there.)
    await xdotool("mousemove", String(icon.x + Math.floor(icon.width / 2)), String(icon.y + Math.floor(icon.height / 2)), "click", String(button));
  }

  // The menu a right click on the icon opened: a small untitled window of the program.
  async waitForMenu(program = "quenloft.exe") {
    return until(
      async () => {
        const ids = (await tryXdotool("search", "--onlyvisible", "--class", program)).split("\n").filter(Boolean);
        for (const id of ids) {
          if ((await tryXdotool("getwindowname", id)) !== "") continue;
          const g = await geometry(id).catch(() => null);
          if (g && g.width >= 40 && g.width <= 400 && g.height >= 20 && g.height <= 200) return { id, ...g };
        }
        return null;
      },
      { what: "the tray menu" },
    );
  }

  // Opens the menu with a real right click and clicks item `index` (0 the first) of its
  // `count` items, which a menu lays out in equal rows.
  async chooseFromMenu(icon, index, count) {
    await this.click(icon, 3);
    const menu = await this.waitForMenu();
    const row = menu.height / count;
    await xdotool("mousemove", String(menu.x + Math.floor(menu.width / 2)), String(menu.y + Math.floor(row * (index + 0.5))), "click", "1");
    return menu;
  }

  stop() {
    this.child?.kill();
  }
}

// A real click of `button` (1 left, 3 right) at a point of the screen.
export async function clickAt(x, y, button = 1) {
  await xdotool("mousemove", String(x), String(y), "click", String(button));
}

export async function pressKeys(...keys) {
  await xdotool("key", "--delay", "80", ...keys);
}

// The whole screen as the user would see it.
export async function screenshot(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("import", ["-window", "root", file]);
  return file;
}

// One pixel of the screen as [r, g, b], 0 to 255.
export async function pixel(x, y) {
  const { stdout } = await run("import", ["-window", "root", "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-"]);
  const hex = /#([0-9A-Fa-f]{6})/.exec(stdout)[1];
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
}
