// The scale curve of the real app (WebKitGTK under Xvfb): Documents of 1,000 to
// 200,000 transactions in the encrypted state file, cold launches of each
// build given, interleaved in one run, beside a bare WebKitGTK window.
//
//   scripts/session.sh node bench/app/scale.mjs <bare window> <app> [<app> ...] [rounds] [sizes]
//
// e.g. `... build/bench/shell/bench_bare_window before/vantrel build/src/lib/vantrel 3 1000,10000,50000,200000`.
// Per round, size and build:
// - launch: the app started by WebDriver on its data folder (the root page,
//   which becomes the overview) → the Document in the page (the data layer's
//   "vantrel:document-arrived" mark) and → the overview drawn with it (the
//   frame's "vantrel:frame-drawn" mark), both from the app process's start;
// - section: the spending section opened in a fresh page (navigation start →
//   the table's first row);
// - change: 3 s after the overview is drawn, a recent transaction moved to
//   another category in its sheet once the sheet has slid in and been drawn
//   (a confirmed change, written at once): the longest main-thread
//   block from the click until the host has answered, of which the Document's
//   serialisation (the page's "save:serialise" timing, where the build has it)
//   and handing it to the host (the store_save message, or the request whose
//   body carries it), and the click → the host's answer that it is on disk;
// - the state file's size;
// - memory: the app started without WebDriver, and the bare window, the summed
//   PSS of each process tree 1 s and 4 s after the first page's load event.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp } from '../../tests/app/webdriver.mjs';
import { treePssKiB } from '../proc.mjs';
import { overviewLedgerStoreText } from '../../testkit/overview/document.mjs';

const args = process.argv.slice(2);
const numeric = (s) => /^[\d,]+$/.test(s ?? '');
const sizesArg =
  args.length > 2 && numeric(args.at(-1)) && numeric(args.at(-2)) ? args.pop() : '1000,10000,50000,200000';
const rounds = numeric(args.at(-1)) ? Number(args.pop()) : 3;
const [bare, ...apps] = args;
if (!bare || apps.length === 0) {
  console.error('usage: scale.mjs <bare window> <app> [<app> ...] [rounds] [sizes]');
  process.exit(2);
}
const sizes = sizesArg.split(',').map(Number);

const MARK = '[aria-labelledby="recent-activity"] li';
const SETTLE_MS = 3000;
const ROW = 'tbody tr';
const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);

const treePssMiB = (root) => treePssKiB(root) / 1024;
const bootMs = Number(readFileSync('/proc/stat', 'utf8').match(/^btime (\d+)/m)[1]) * 1000;
const TICK_MS = 10; // USER_HZ
function startedAtMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return bootMs + Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]) * TICK_MS;
}

// ---- memory: started directly, sampled after the first load event ----
async function memory(binary, dataHome) {
  const cache = mkdtempSync(join(tmpdir(), 'vantrel-scale-cache-'));
  const child = spawn(binary, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: cache, VANTREL_TRACE_LOAD: '1' },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('load-finished')) resolve();
    });
    child.once('exit', () => reject(new Error(`${binary} exited before loading`)));
  });
  await sleep(1000);
  const at1 = treePssMiB(child.pid);
  await sleep(3000);
  const at4 = treePssMiB(child.pid);
  child.kill('SIGTERM');
  await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
  await sleep(300);
  // a helper process of the web view may still be writing its caches
  try {
    rmSync(cache, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  } catch {
    /* left in /tmp */
  }
  return { at1, at4 };
}

// ---- the app under WebDriver ----
// The store_save calls are timed by wrapping the message handler (the same
// for every build); the longest main-thread block is found by a task that
// re-posts itself and notes the gaps between its turns.
const CHANGE = `
  const done = arguments[arguments.length - 1];
  window.__vantrelTimings = [];
  const handler = window.webkit.messageHandlers.vantrel;
  const post = handler.postMessage.bind(handler);
  const saves = [];
  const timedSave = (send) => {
    const s = { start: performance.now() };
    saves.push(s);
    const p = send();
    s.sent = performance.now();
    p.then(() => { s.answered = performance.now(); });
    return p;
  };
  handler.postMessage = (m) => (m?.cmd === 'store_save' ? timedSave(() => post(m)) : post(m));
  // builds that send the Document as a request body
  const fetchBefore = window.fetch;
  window.fetch = (input, init) => (init?.method === 'POST' && String(input).endsWith('/_store/document')
    ? timedSave(() => fetchBefore(input, init)) : fetchBefore(input, init));
  let longest = 0, last = performance.now(), probing = true;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const t = performance.now();
    longest = Math.max(longest, t - last);
    last = t;
    if (probing) channel.port2.postMessage(0);
  };
  const row = [...document.querySelectorAll(${JSON.stringify(`${MARK} button`)})].find((b) => !b.textContent.includes('Income ·'));
  row.click();
  const wait = (test, then, n = 0) => { const v = test(); if (v) then(v); else if (n > 3000) done({ error: 'timed out' }); else setTimeout(() => wait(test, then, n + 1), 5); };
  // a user picks the category once the sheet is on screen: clicking as soon as it is in the DOM
  // would count its own first style, layout and paint (and its slide-in) as the change's
  const onScreen = (sheet, then) => {
    const since = performance.now();
    wait(() => getComputedStyle(sheet).transform === 'none' || performance.now() - since > 2000, () =>
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => then(sheet), 0))));
  };
  wait(() => document.querySelector('[role=dialog]'), (found) => onScreen(found, (sheet) => {
    const buttons = [...sheet.querySelectorAll('button')];
    const pressed = buttons.find((b) => b.textContent.trim() === 'Necessary' && b.getAttribute('aria-pressed') === 'true');
    const pick = buttons.find((b) => b.textContent.trim() === (pressed ? 'Discretionary' : 'Necessary'));
    last = performance.now();
    const clicked = last;
    channel.port2.postMessage(0);
    pick.click();
    // the click's own handler, and when the first frame after it starts: splits the block into the
    // commit's own work and what follows it before the page shows the change
    const clickMs = performance.now() - clicked;
    let frameMs;
    requestAnimationFrame(() => { frameMs = performance.now() - clicked; });
    wait(() => saves[0]?.answered, () => setTimeout(() => {
      probing = false;
      handler.postMessage = post;
      window.fetch = fetchBefore;
      const t = Object.fromEntries(window.__vantrelTimings.map((x) => [x.name, x.ms]));
      done({ longest, clickMs, frameMs, stored: saves[0].answered - clicked, send: saves[0].sent - saves[0].start, serialise: t['save:serialise'] });
    }, 100));
  }));`;

async function timings(binary, dataHome) {
  // a change at 200,000 can take longer than WebDriver's usual 30 s script limit on a loaded machine
  const app = await launchApp(
    binary,
    { XDG_DATA_HOME: dataHome },
    { pageLoadStrategy: 'none', timeouts: { script: 300_000 } },
  );
  try {
    const pid = Number(
      readFileSync(`/proc/${app.driverPid}/task/${app.driverPid}/children`, 'utf8').trim().split(/\s+/)[0],
    );
    const started = startedAtMs(pid);
    // polled every 20 ms: coarse, but the same for a build without the frame's mark
    let seen = null;
    for (let i = 0; i < 1500 && !seen; i++) {
      seen = await app
        .exec(
          `return document.querySelector(${JSON.stringify(MARK)}) ? performance.timeOrigin + performance.now() : null`,
        )
        .catch(() => null);
      if (!seen) await sleep(20);
    }
    const page = await app.exec(`return {
      origin: performance.timeOrigin,
      arrived: performance.getEntriesByName('vantrel:document-arrived')[0]?.startTime ?? null,
      drawn: performance.getEntriesByName('vantrel:frame-drawn')[0]?.startTime ?? null,
      path: location.pathname };`);
    // a user's first change comes a moment after the overview is drawn
    await sleep(SETTLE_MS);
    const change = await app.execAsync(CHANGE);
    await sleep(300);
    // the spending section in a fresh page
    await app.navigate(new URL('/spending', await app.url()).href);
    let state = 'again';
    for (let i = 0; i < 400 && state === 'again'; i++) {
      state = await app
        .exec(
          `if (location.pathname !== '/spending') return 'again';
        if (window.__firstMark !== undefined) return 'again';
        window.__firstMark = null;
        if (document.querySelector('${ROW}')) return 'late';
        new MutationObserver((_, o) => { if (document.querySelector('${ROW}')) { window.__firstMark = performance.now(); o.disconnect(); } })
          .observe(document, { childList: true, subtree: true });
        return 'watching';`,
        )
        .catch(() => 'again');
      if (state === 'again') await sleep(2);
    }
    let section = null;
    for (let i = 0; i < 1500 && section === null; i++) {
      section = await app.exec('return window.__firstMark;');
      if (section === null) await sleep(20);
    }
    return {
      arrivedMs: page.arrived === null ? NaN : page.origin + page.arrived - started,
      drawnMs: page.drawn === null ? NaN : page.origin + page.drawn - started,
      seenMs: seen ? seen - started : NaN,
      sectionMs: state === 'watching' ? section : NaN,
      longestMs: change.longest ?? NaN,
      clickMs: change.clickMs ?? NaN,
      frameMs: change.frameMs ?? NaN,
      sendMs: change.send ?? NaN,
      serialiseMs: change.serialise ?? NaN,
      storedMs: change.stored ?? NaN,
      changeError: change.error,
    };
  } finally {
    await app.quit();
  }
}

// ---- data folders, one per build and size ----
const homes = new Map();
for (const [b, binary] of apps.entries()) {
  for (const n of sizes) {
    const home = mkdtempSync(join(tmpdir(), `vantrel-scale-${b}-${n}-`));
    const app = await launchApp(binary, { XDG_DATA_HOME: home });
    const saved = await app.invoke('store_save', { json: overviewLedgerStoreText(n) });
    await app.quit();
    if (saved?.ok !== null) throw new Error(`store_save: ${JSON.stringify(saved)}`);
    homes.set(`${b} ${n}`, home);
  }
}
const stateFile = (home) => join(home, 'app.vantrelbtc.desktop', 'vantrel-store.enc');

const results = new Map();
const add = (key, row) => {
  if (!results.has(key)) results.set(key, []);
  results.get(key).push(row);
};
for (let r = 0; r < rounds; r++) {
  for (const n of sizes) {
    const scratch = mkdtempSync(join(tmpdir(), 'vantrel-scale-bare-'));
    const bareRow = await memory(bare, scratch);
    add(`bare ${n}`, bareRow);
    console.log(
      `round ${r} ${n} bare window: ${JSON.stringify(bareRow, (k, v) => (typeof v === 'number' ? Math.round(v * 10) / 10 : v))}`,
    );
    rmSync(scratch, { recursive: true, force: true });
    for (const [b, binary] of apps.entries()) {
      const home = homes.get(`${b} ${n}`);
      const t = await timings(binary, home);
      const m = await memory(binary, home);
      const row = { ...t, ...m, fileMiB: statSync(stateFile(home)).size / 2 ** 20 };
      add(`${b} ${n}`, row);
      console.log(
        `round ${r} ${n} app ${b}: ${JSON.stringify(row, (k, v) => (typeof v === 'number' ? Math.round(v * 10) / 10 : v))}`,
      );
    }
  }
}

const f = (v, d = 0) => (Number.isFinite(v) ? v.toFixed(d) : '—');
console.log(
  `\nmedians of ${rounds} rounds; memory as summed PSS of the process tree (MiB) and its ratio to the bare window`,
);
console.log(
  '| build | transactions | file MiB | launch → Document in page | launch → overview drawn | (polled) | spending section | change: longest main-thread block | the click handler | first frame after the click | of it: serialise | of it: hand-over | change: click → on disk | PSS 1 s | PSS 4 s | ÷ bare 1 s | ÷ bare 4 s |',
);
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|');
for (const n of sizes) {
  const bareRows = results.get(`bare ${n}`);
  const b1 = median(bareRows.map((x) => x.at1));
  const b4 = median(bareRows.map((x) => x.at4));
  for (const [b, binary] of apps.entries()) {
    const rows = results.get(`${b} ${n}`);
    const m = (k) => median(rows.map((x) => x[k]).filter(Number.isFinite));
    console.log(
      `| ${binary} | ${n.toLocaleString('en-US')} | ${f(m('fileMiB'), 1)} | ${f(m('arrivedMs'))} | ${f(m('drawnMs'))} | ${f(m('seenMs'))} | ${f(m('sectionMs'))} | ${f(m('longestMs'))} | ${f(m('clickMs'))} | ${f(m('frameMs'))} | ${f(m('serialiseMs'), 1)} | ${f(m('sendMs'), 1)} | ${f(m('storedMs'))} | ${f(m('at1'))} | ${f(m('at4'))} | ${f(m('at1') / b1, 2)} | ${f(m('at4') / b4, 2)} |`,
    );
  }
  console.log(`| bare window | — | — | — | — | — | — | — | — | — | — | — | — | ${f(b1)} | ${f(b4)} | 1.00 | 1.00 |`);
}
for (const home of homes.values()) rmSync(home, { recursive: true, force: true });
