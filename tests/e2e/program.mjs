// The shipped quenloft.exe as the end-to-end tests run it: copied into a folder of its own
// with the stand-in loader and the recording shutdown.exe beside it, under a Wine prefix and
// home of its own (build/e2e/wine), its environment pointed into scratch folders, and its
// web view played by the bridge.
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const ROOT = fileURLToPath(new URL("../../", import.meta.url));
export const E2E_BUILD = path.join(ROOT, "build", "e2e");
export const ARTIFACTS = path.join(ROOT, "build", "e2e-artifacts");
export const WINE_ROOT = path.join(E2E_BUILD, "wine");
export const WINE_PREFIX = path.join(WINE_ROOT, "prefix");
const WINE_RUN = path.join(ROOT, "cmake", "wine-run.sh");
const WINDOWS_BUILD = path.join(ROOT, "build", "windows");

export const SHIPPED_EXE = path.join(WINDOWS_BUILD, "host", "quenloft.exe");
export const STANDIN_LOADER = path.join(WINDOWS_BUILD, "tests", "loader_standin", "dll", "WebView2Loader.dll");
export const RECORDING_STAND_IN = path.join(WINDOWS_BUILD, "tests", "e2e", "windows", "recording_stand_in.exe");
export const TEST_WINDOW = path.join(WINDOWS_BUILD, "tests", "e2e", "windows", "test_window.exe");
// Where a Windows program looks for PowerShell; in this run's own prefix it is the stand-in.
const POWERSHELL = path.join(WINE_PREFIX, "drive_c", "windows", "system32", "WindowsPowerShell", "v1.0", "powershell.exe");

// Why the end-to-end tests cannot run here, or null when they can.
export function missingPieces() {
  if (!process.env.DISPLAY) return "needs a display (run under xvfb-run)";
  const missing = [SHIPPED_EXE, STANDIN_LOADER, RECORDING_STAND_IN, TEST_WINDOW].filter((f) => !fs.existsSync(f));
  if (missing.length) return `not built: ${missing.map((f) => path.relative(ROOT, f)).join(", ")}`;
  for (const tool of ["wine", "trayer", "xdotool", "import"]) {
    try {
      execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
    } catch {
      return `${tool} is not installed (scripts/setup-debian.sh installs it)`;
    }
  }
  return null;
}

// Wine shows the Unix root as drive Z:.
export function windowsPath(unixPath) {
  return `Z:${path.resolve(unixPath).replaceAll("/", "\\")}`;
}

export function wine(args, options = {}) {
  return spawn(WINE_RUN, [WINE_ROOT, ...args], { stdio: ["ignore", "pipe", "pipe"], ...options });
}

export async function wineOnce(args, env = process.env) {
  const child = wine(args, { env });
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));
  const [code] = await once(child, "exit");
  return { code, output };
}

export async function bootWine() {
  const { code, output } = await wineOnce(["--boot"]);
  if (code !== 0) throw new Error(`wine boot failed: ${output}`);
}

export async function stopWine() {
  await wineOnce(["--stop"]);
}

function copy(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

// A Windows path of this prefix as a Unix one (C: is the prefix's drive_c, Z: the Unix root).
export function unixPath(windowsPath) {
  const match = /^([A-Za-z]):[\\/]?(.*)$/.exec(windowsPath.trim());
  if (!match) return null;
  const rest = match[2].replaceAll("\\", "/");
  const drive = match[1].toLowerCase();
  if (drive === "z") return path.resolve("/", rest);
  if (drive === "c") return path.resolve(WINE_PREFIX, "drive_c", rest);
  return null;
}

// The values the program itself will read: Wine sets them from its prefix, whatever the Unix
// environment says.
export async function programEnvironment(names) {
  const { output } = await wineOnce(["cmd", "/c", `echo ${names.map((n) => `%${n}%`).join("^|")}`]);
  const values = output.trim().split(/\r?\n/).at(-1).split("|");
  return Object.fromEntries(names.map((n, i) => [n, values[i]]));
}

// A scratch folder of this run, with everything the program's environment points at.
export class Scratch {
  constructor(name) {
    this.root = path.join(E2E_BUILD, "scratch", name);
    fs.rmSync(this.root, { recursive: true, force: true });
    for (const sub of ["app", "records", "bin", "opened"]) {
      fs.mkdirSync(path.join(this.root, sub), { recursive: true });
    }
    this.app = path.join(this.root, "app");
    this.records = path.join(this.root, "records");
    this.opened = path.join(this.root, "opened");
    copy(SHIPPED_EXE, path.join(this.app, "quenloft.exe"));
    copy(STANDIN_LOADER, path.join(this.app, "WebView2Loader.dll"));
    copy(RECORDING_STAND_IN, path.join(this.app, "shutdown.exe"));
    copy(RECORDING_STAND_IN, POWERSHELL);
    // Wine hands web addresses to the Linux side's opener; this one only records them.
    const opener = path.join(this.root, "bin", "xdg-open");
    fs.writeFileSync(
      opener,
      `#!/bin/sh\nprintf '%s\\n' "$@" > "${this.opened}/open-$(date +%s%N).txt"\n`,
      { mode: 0o755 },
    );
  }

  dir(name) {
    return path.join(this.root, name);
  }

  // Wine sets TEMP, LOCALAPPDATA, ProgramData and SystemRoot itself from its prefix and
  // ignores the Unix values, so the folders the clean-up empties are this run's own prefix
  // (build/e2e/wine), which nothing but these tests uses.
  env(port) {
    const env = {
      ...process.env,
      PATH: `${path.join(this.root, "bin")}:${process.env.PATH}`,
      QUENLOFT_STANDIN_PORT: String(port),
      QUENLOFT_E2E_RECORD_DIR: windowsPath(this.records),
    };
    delete env.BROWSER;
    return env;
  }

  // Every start of a stand-in, oldest first: { program, commandLine, args }.
  starts(program) {
    return fs
      .readdirSync(this.records)
      .filter((f) => f.endsWith(".start"))
      .map((f) => {
        const [name, commandLine] = fs.readFileSync(path.join(this.records, f), "utf8").split("\n");
        const tick = Number(f.split("-").at(-2));
        const args = commandLine.replace(/^("[^"]*"|\S+)\s*/, "");
        return { program: name.toLowerCase(), commandLine, args, tick, file: f };
      })
      .filter((s) => !program || s.program === program)
      .sort((a, b) => a.tick - b.tick);
  }

  openedAddresses() {
    return fs
      .readdirSync(this.opened)
      .sort()
      .map((f) => fs.readFileSync(path.join(this.opened, f), "utf8").trim());
  }
}

// One launch of the shipped exe from its folder, under the bridge.
export class Program {
  constructor(scratch, bridge, { args = [], log = () => {} } = {}) {
    this.scratch = scratch;
    this.child = wine([path.join(scratch.app, "quenloft.exe"), ...args], {
      cwd: scratch.app,
      env: scratch.env(bridge.port),
    });
    this.output = "";
    this.child.stdout.on("data", (d) => (this.output += d));
    this.child.stderr.on("data", (d) => {
      this.output += d;
      log(String(d).trimEnd());
    });
    this.exited = new Promise((resolve) => {
      this.child.on("exit", (code, signal) => {
        this.code = code;
        this.signal = signal;
        resolve(code);
      });
    });
  }

  async exitCode(timeout = 30000) {
    let timer;
    const timedOut = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`the program did not end: ${this.output}`)), timeout);
    });
    try {
      return await Promise.race([this.exited, timedOut]);
    } finally {
      clearTimeout(timer);
    }
  }
}

// Polls for what only shows up as files (the stand-ins' records); resolves with the value.
export async function until(check, { timeout = 30000, what = "condition" } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
