// A minimal WebDriver client that starts the real app through WebKitWebDriver.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { createServer } from 'node:net';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/**
 * Starts WebKitWebDriver on a free port and waits for it to answer. A port
 * taken between the probe and the driver's start (tests run side by side)
 * ends the driver at once: then it starts again on another port.
 */
async function startDriver(env) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 30_000;
    while (driver.exitCode === null && driver.signalCode === null && Date.now() < deadline) {
      const ok = await fetch(`${base}/status`).then(
        (r) => r.ok,
        () => false,
      );
      if (ok) {
        // the answer must come from this driver, not from another that holds the port
        await sleep(100);
        if (driver.exitCode === null) return { driver, base };
      }
      await sleep(50);
    }
    const exited = driver.exitCode !== null || driver.signalCode !== null;
    driver.kill();
    if (!exited || attempt >= 3) throw new Error(`WebKitWebDriver did not start on port ${port}`);
  }
}

/** Starts WebKitWebDriver and, through it, the app at `binary` with `env` (and extra session capabilities). */
export async function launchApp(binary, env = {}, capabilities = {}) {
  const { driver, base } = await startDriver(env);
  const call = async (method, path, body) => {
    const res = await fetch(base + path, {
      method,
      headers: body ? { 'content-type': 'application/json' } : undefined,
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error} ${json.value?.message}`);
    return json.value;
  };
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] }, ...capabilities } },
  });
  const s = `/session/${session.sessionId}`;
  const app = {
    /** The WebKitWebDriver process; the app is its child. */
    driverPid: driver.pid,
    url: () => call('GET', `${s}/url`),
    navigate: (url) => call('POST', `${s}/url`, { url }),
    title: () => call('GET', `${s}/title`),
    rect: () => call('GET', `${s}/window/rect`),
    setRect: (rect) => call('POST', `${s}/window/rect`, rect),
    screenshot: () => call('GET', `${s}/screenshot`),
    /** Runs `script` (a function body) in the page; `arguments` holds `args`. */
    exec: (script, args = []) => call('POST', `${s}/execute/sync`, { script, args }),
    /** Like exec; the last argument is the callback that answers. */
    execAsync: (script, args = []) => call('POST', `${s}/execute/async`, { script, args }),
    /**
     * Gives a file input (found by CSS selector) a file by path, as WebDriver
     * does: under automation the web view answers the page's file chooser with
     * it instead of showing the system's open dialog.
     */
    async chooseFile(selector, path) {
      const found = await call('POST', `${s}/element`, { using: 'css selector', value: selector });
      await call('POST', `${s}/element/${Object.values(found)[0]}/value`, { text: path });
    },
    /** Presses and releases each key in turn, as the keyboard would (WebDriver key values: "\uE004" is Tab). */
    keys: (...values) =>
      call('POST', `${s}/actions`, {
        actions: [
          {
            type: 'key',
            id: 'keyboard',
            actions: values.flatMap((value) => [
              { type: 'keyDown', value },
              { type: 'keyUp', value },
            ]),
          },
        ],
      }),
    /** The text of the page's open alert or confirmation (with unhandledPromptBehavior "ignore"). */
    alertText: () => call('GET', `${s}/alert/text`),
    acceptAlert: () => call('POST', `${s}/alert/accept`, {}),
    dismissAlert: () => call('POST', `${s}/alert/dismiss`, {}),
    /** Calls the bridge from the page: {ok} or {err}. */
    invoke: (cmd, args = {}) =>
      app.execAsync(
        `const done = arguments[arguments.length - 1];
         window.webkit.messageHandlers.vantrel.postMessage({ cmd: arguments[0], args: arguments[1] })
           .then(done, (e) => done({ transportError: String(e) }));`,
        [cmd, args],
      ),
    /**
     * Waits until a page has loaded and the app's own start-up redirects are over.
     * The root page draws nothing while it waits for the first load of the data
     * (which on a loaded machine can take seconds) and then replaces itself, so
     * a page with nothing drawn yet must stay so much longer to count as settled.
     */
    async ready() {
      let last = null,
        since = Date.now();
      for (let i = 0; i < 600; i++) {
        const state = await app
          .exec(
            'return document.readyState + " " + location.href + (document.getElementById("root")?.firstChild ? "" : " blank")',
          )
          .catch(() => null);
        if (state !== last) [last, since] = [state, Date.now()];
        else if (state?.startsWith('complete') && Date.now() - since >= (state.endsWith(' blank') ? 10000 : 700))
          return;
        await sleep(50);
      }
      throw new Error('page did not settle');
    },
    async quit() {
      try {
        await call('DELETE', s);
      } catch {
        // the app may already be gone
      }
      driver.kill();
      await new Promise((r) => (driver.exitCode !== null ? r() : driver.once('exit', r)));
    },
  };
  await app.ready();
  return app;
}

/** A module of ui/platform (e.g. "http.ts") as a script that defines the global `name`. */
export async function bundlePlatform(module, name) {
  const ui = fileURLToPath(new URL('../../ui/', import.meta.url));
  const { build } = await import(createRequire(`${ui}package.json`).resolve('vite'));
  const out = await build({
    root: ui,
    configFile: false,
    logLevel: 'silent',
    build: { write: false, minify: false, lib: { entry: `${ui}platform/${module}`, formats: ['iife'], name } },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

/** The page's fetch transport (ui/platform/http.ts) as a script that defines `__platformHttp`. */
export const bundlePlatformHttp = () => bundlePlatform('http.ts', '__platformHttp');

// Page-side: text as a reader sees it, runs of blanks as one space.
const NORM = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();`;

const CLICK = `${NORM}
  const [name, scope, prefix, last, row] = arguments;
  const named = (b) =>
    [norm(b.getAttribute('aria-label')), norm(b.textContent)].some((s) => s === name || (prefix && s.startsWith(name)));
  const buttons = (el) => [...(el?.querySelectorAll('button') ?? [])].filter((b) => !b.disabled && named(b));
  const root = document.querySelector(scope);
  let hits = buttons(root);
  if (row) {
    // The innermost element with exactly that text, then its nearest ancestor holding such a button.
    const labels = [...(root?.querySelectorAll('*') ?? [])].filter((e) => norm(e.textContent) === row);
    hits = [];
    for (let e = labels[labels.length - 1]; e && e !== root && !hits.length; e = e.parentElement) hits = buttons(e);
  }
  const b = last ? hits[hits.length - 1] : hits[0];
  if (!b) return false;
  b.click();
  return true;`;

/**
 * Clicks the enabled button whose accessible name or text is `name`, once it is
 * drawn and enabled: a loaded machine may paint late.
 * - `prefix`: the name or text may go on after `name` (a row's title leads its text);
 * - `scope`: a selector for the part of the page to look in, e.g. '[role="dialog"]';
 * - `last`: the last such button, e.g. the one of a window drawn over the page;
 * - `row`: the text of the row the button sits in, where rows repeat a button's
 *   name (the "Connect" of "Bitcoin wallet", not of "Bank connection").
 */
export function click(app, name, { prefix = false, scope = 'body', last = false, row = null, ms } = {}) {
  const where = row ? ` in the row "${row}"` : '';
  return until(() => app.exec(CLICK, [name, scope, prefix, last, row]), `the button "${name}"${where}`, ms);
}

const FILL = `${NORM}
  const [label, value, submit] = arguments;
  const l = [...document.querySelectorAll('label')].find((x) => norm(x.textContent) === label);
  const el =
    (l && (l.htmlFor ? document.getElementById(l.htmlFor) : l.querySelector('input,textarea'))) ||
    [...document.querySelectorAll('input,textarea')].find((x) => norm(x.getAttribute('aria-label')) === label);
  if (!el) return false;
  const proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, value);
  el.dispatchEvent(new Event('input', { bubbles: true }));
  if (submit) el.form.requestSubmit();
  return true;`;

/**
 * Types into the page's field labelled `label` (by a label element or its
 * aria-label) the way a user's input event would, once it is drawn; with
 * `submit`, then sends its form as Enter would.
 */
export function fill(app, label, value, { submit = false } = {}) {
  return until(() => app.exec(FILL, [label, value, submit]), `the field "${label}"`);
}

/**
 * Polls `check` (async; true when done) until it holds or `ms` passes, then
 * fails naming `what` and the last value or error the check gave.
 */
export async function until(check, what, ms = 15000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check().catch((e) => String(e));
    if (last === true) return;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${what} (last: ${last})`);
}

/** The X window id of the app's main window (its title is the product name). */
export function appWindow() {
  return execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Vantrel$'])
    .toString()
    .trim()
    .split('\n')[0];
}

/**
 * A key press of the user's own in the app's window (Shift alone, which types
 * nothing). The host opens another program or saves a file for the page only
 * shortly after the user's input, so a test that clicks through script does this
 * first, as the user's click would.
 */
export function userInput() {
  execFileSync('xdotool', ['windowfocus', '--sync', appWindow()]);
  execFileSync('xdotool', ['key', 'shift']);
}

/**
 * A real mouse click (through the X server, as the user's) on the centre of the
 * element `find` (a script expression) picks in the page.
 */
export async function realClick(app, find, args = []) {
  const rect = await app.exec(
    `const el = (() => ${find})(); if (!el) return null; el.scrollIntoView({ block: 'center' });
     const r = el.getBoundingClientRect(); return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`,
    args,
  );
  assert.ok(rect, `nothing to click: ${find}`);
  const w = appWindow();
  execFileSync('xdotool', ['windowfocus', '--sync', w]);
  execFileSync('xdotool', ['mousemove', '--window', w, '--sync', String(rect.x), String(rect.y), 'click', '1']);
}

/**
 * Has the user choose `path` in the host's own save dialog, which the page may
 * then name to the backup commands.
 */
export async function chooseSavePath(app, path) {
  await app.exec(
    `window.__chosen = undefined;
     window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'dialog:save', args: { title: 'Choose a file', defaultPath: arguments[0] } })
       .then((r) => { window.__chosen = r; });`,
    [path],
  );
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Choose a file$', 'windowfocus', '--sync']);
  await sleep(300);
  execFileSync('xdotool', ['key', 'Return']);
  await until(async () => (await app.exec('return window.__chosen ?? null')) !== null, 'the chosen path');
  assert.deepEqual(await app.exec('return window.__chosen'), { ok: path });
}

/**
 * Answers the host's open dialog titled `title`, which the page has asked for,
 * as the user does: the location typed, then Enter. `screenshot` names a file
 * for a picture of the whole screen with the dialog shown.
 */
export async function answerOpenDialog(title, path, { screenshot } = {}) {
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', `^${title}$`, 'windowfocus', '--sync'], {
    timeout: 30_000,
  });
  await sleep(300);
  if (screenshot) execFileSync('import', ['-window', 'root', screenshot]);
  execFileSync('xdotool', ['key', 'ctrl+l']);
  await sleep(200);
  execFileSync('xdotool', ['type', '--delay', '10', path]);
  await sleep(300);
  execFileSync('xdotool', ['key', 'Return']);
}

/** Runs a bundle made by `bundlePlatform` in the page, so that its global `name` is set there. */
export function injectBundle(app, code, name) {
  // As the body of the driver's script, not through eval, which the pages' content policy refuses.
  return app.exec(`${code}\n;window.${name} = ${name};`);
}

/** Writes a VANTREL_CONFIG file holding `values` at `file`; answers its path. */
export function writeConfig(file, values) {
  writeFileSync(file, JSON.stringify(values));
  return file;
}
