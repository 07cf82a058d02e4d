// The real app killed (SIGKILL) at random moments while a WebDriver client adds
// transactions through the form, then started again: counts the rounds whose
// state file is missing, cut, cannot be decrypted, or lacks a transaction the
// form had reported as saved ("Saved ✓").
//
//   scripts/session.sh node bench/app/killed-while-saving.mjs build/src/lib/vantrel [rounds] [minutes] [seed]
//
// The run stops after `rounds` rounds (100) or once `minutes` (none) have passed,
// and says how many rounds ran.
//
// Half the rounds kill at a moment drawn over the whole of a few saves (typing,
// the form opening and closing, the write); the other half kill 0-250 ms after
// a "Save transaction" click, where a save is on its way to the disk. Every
// restart checks everything confirmed so far, so a change lost in any earlier
// round is counted. Exits 1 when any round failed.
import {
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp } from '../../tests/app/webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';

const [binary, roundsArg, minutesArg, seedArg] = process.argv.slice(2);
if (!binary || !existsSync(binary)) {
  console.error('usage: killed-while-saving.mjs <vantrel binary> [rounds] [minutes] [seed]');
  process.exit(2);
}
let rounds = Number(roundsArg ?? 100);
const stopAt = minutesArg && minutesArg !== '-' ? Date.now() + Number(minutesArg) * 60_000 : Infinity;
const seed = Number(seedArg ?? Date.now() % 2 ** 31);

// A small seeded generator (mulberry32), so that a failing run can be repeated.
let state = seed >>> 0;
const random = () => {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
};
const between = (lo, hi) => lo + random() * (hi - lo);

const ONBOARDED = ledgerStoreText(0);

const HELPERS = `
  const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  window.__k = {
    has: (text) => document.body.innerText.includes(text),
    dialog: () => document.querySelector('[role=dialog]') !== null,
    click(name, scope) {
      const root = scope ? document.querySelector(scope) : document;
      const el = root && [...root.querySelectorAll('button')].find((b) => !b.disabled && norm(b.textContent) === name);
      if (!el) return 'no button ' + name;
      el.click();
      return 'ok';
    },
    fill(label, value) {
      const l = [...document.querySelectorAll('[role=dialog] label')].find((x) => norm(x.textContent) === label);
      const el = l && (l.htmlFor ? document.getElementById(l.htmlFor) : l.querySelector('input,textarea'));
      if (!el) return 'no field ' + label;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
      el.dispatchEvent(new Event('input', { bubbles: true }));
      return 'ok';
    },
  };
  return 'ok';`;

// Clicks "Save transaction" and answers as soon as the form says how it went.
const SAVE = `
  const done = arguments[arguments.length - 1];
  const submit = () => document.querySelector('[role=dialog] button[type=submit]');
  const outcome = () => {
    const text = (submit()?.textContent || '').trim();
    if (text === 'Saved ✓') return 'saved';
    if (document.querySelector('[role=dialog] [role=alert]')) return 'failed: ' + document.querySelector('[role=dialog] [role=alert]').textContent;
    return null;
  };
  const clicked = window.__k.click('Save transaction', '[role=dialog]');
  if (clicked !== 'ok') return done(clicked);
  const now = outcome();
  if (now) return done(now);
  const obs = new MutationObserver(() => {
    const o = outcome();
    if (o) { obs.disconnect(); done(o); }
  });
  obs.observe(document.body, { childList: true, subtree: true, characterData: true });`;

async function call(app, fn, ...args) {
  const r = await app.exec(`return window.__k.${fn}(...arguments)`, args);
  if (r !== 'ok' && r !== true && r !== false) throw new Error(`${fn}: ${r}`);
  return r;
}

async function waitFor(app, fn, args, want, what, ms = 20_000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if ((await app.exec(`return window.__k.${fn}(...arguments)`, args)) === want) return;
    await sleep(30);
  }
  throw new Error(`timed out waiting for ${what}`);
}

/** The app's process: the child of WebKitWebDriver running the binary. */
function appPid(driverPid) {
  const exe = realpathSync(binary);
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === driverPid && readlinkSync(`/proc/${name}/exe`) === exe) return Number(name);
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

const alive = (pid) => {
  try {
    return !/^\S+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

const prices = await startPrices({ prices: fullPrices(100_000) });
const root = mkdtempSync(join(tmpdir(), 'vantrel-killed-'));
const folder = join(root, 'app.vantrelbtc.desktop');
const stateFile = join(folder, 'vantrel-store.enc');
const config = join(root, 'config.json');
writeFileSync(config, JSON.stringify(prices.config));
const env = { XDG_DATA_HOME: root, VANTREL_CONFIG: config };

const confirmed = new Set(); // every transaction the form reported as saved, over all rounds
const failures = []; // { round, what }
const tally = { inFlight: 0, saves: 0, savedUnheard: 0, tempLeft: 0, clientErrors: 0, cycleMs: [] };

/** Starts the app and checks the state file against everything confirmed so far. */
async function startAndCheck(round) {
  const fileThere = existsSync(stateFile);
  const app = await launchApp(binary, env);
  if (round === 0) {
    const r = await app.invoke('store_save', { json: ONBOARDED });
    if (r?.ok !== null) throw new Error(`store_save: ${JSON.stringify(r)}`);
    return app;
  }
  const fail = (what) => failures.push({ round, what });
  if (!fileThere) {
    fail('state file missing');
    return app;
  }
  const r = await app.invoke('store_load');
  if (r.err !== undefined) {
    fail(
      r.err === 'store file truncated'
        ? 'state file cut'
        : `state file unreadable: ${r.err} (${statSync(stateFile).size} bytes)`,
    );
    return app;
  }
  let merchants;
  try {
    merchants = new Set(JSON.parse(r.ok).data.transactions.map((t) => t.merchant));
  } catch (e) {
    fail(`contents unreadable: ${e}`);
    return app;
  }
  const lost = [...confirmed].filter((m) => !merchants.has(m));
  if (lost.length) fail(`lost ${lost.length} confirmed: ${lost.join(', ')}`);
  // written, but the kill came before the client heard "Saved ✓": now known to be there
  for (const m of merchants) {
    if (m.startsWith('R') && !confirmed.has(m)) {
      confirmed.add(m);
      tally.savedUnheard++;
    }
  }
  return app;
}

const started = Date.now();
console.log(
  `killed-while-saving: up to ${rounds} rounds${stopAt < Infinity ? ` or ${minutesArg} minutes` : ''}, seed ${seed}`,
);
for (let round = 0; round <= rounds; round++) {
  const app = await startAndCheck(round);
  if (round > 0 && Date.now() > stopAt) rounds = round; // out of time: this start was the last check
  if (round === rounds) {
    await app.quit();
    break;
  }
  const pid = appPid(app.driverPid);
  if (!pid) throw new Error('cannot find the app process');
  let killed = false;
  let saving = null; // the merchant whose save was clicked and not yet answered
  const kill = () => {
    if (killed) return;
    killed = true;
    if (saving) tally.inFlight++;
    process.kill(pid, 'SIGKILL');
  };
  const afterClick = round % 2 === 1;
  const clickToKill = afterClick ? Math.floor(between(1, 4)) : 0;
  let timer = afterClick ? null : setTimeout(kill, between(0, 6000));
  try {
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();
    await app.exec(HELPERS);
    await waitFor(app, 'has', ['+ Add transaction'], true, 'the spending screen');
    for (let n = 1; !killed; n++) {
      const merchant = `R${round}-${n}`;
      const t0 = Date.now();
      await call(app, 'click', '+ Add transaction');
      await waitFor(app, 'has', ['Save transaction'], true, 'the form');
      await call(app, 'fill', 'AMOUNT', String(n + 1));
      await call(app, 'fill', 'MERCHANT', merchant);
      saving = merchant;
      if (afterClick && n === clickToKill) timer = setTimeout(kill, between(0, 250));
      tally.saves++;
      const outcome = await app.execAsync(SAVE);
      if (outcome !== 'saved') throw new Error(`the form answered ${outcome}`);
      confirmed.add(merchant);
      saving = null;
      await waitFor(app, 'dialog', [], false, 'the form to close');
      tally.cycleMs.push(Date.now() - t0);
    }
  } catch (e) {
    if (!killed) {
      tally.clientErrors++;
      console.error(`round ${round}: ${e.message}`);
    }
  }
  clearTimeout(timer);
  kill();
  for (let i = 0; i < 100 && alive(pid); i++) await sleep(20);
  await app.quit();
  if (existsSync(folder)) tally.tempLeft += readdirSync(folder).filter((f) => f.includes('.tmp')).length;
  if ((round + 1) % 10 === 0) {
    console.log(
      `round ${round + 1}: ${confirmed.size} confirmed, ${failures.length} failed rounds, ${Math.round((Date.now() - started) / 1000)} s`,
    );
  }
}
prices.close();
rmSync(root, { recursive: true, force: true });

const sorted = [...tally.cycleMs].sort((a, b) => a - b);
console.log(`rounds ${rounds} (seed ${seed}), ${Math.round((Date.now() - started) / 1000)} s`);
console.log(
  `saves clicked ${tally.saves}, confirmed ${confirmed.size} (of which written but unheard at the kill ${tally.savedUnheard}); kills with a save in flight ${tally.inFlight}; kills that left a temporary file ${tally.tempLeft}; client errors ${tally.clientErrors}`,
);
console.log(`one add through the form: median ${sorted[Math.floor(sorted.length / 2)] ?? '-'} ms`);
const kinds = ['missing', 'cut', 'unreadable', 'lost'];
console.log(kinds.map((k) => `${k} ${failures.filter((f) => f.what.includes(k)).length}`).join(', '));
for (const f of failures) console.log(`  round ${f.round}: ${f.what}`);
console.log(
  `${rounds - new Set(failures.map((f) => f.round)).size} passed, ${new Set(failures.map((f) => f.round)).size} failed`,
);
process.exit(failures.length || tally.clientErrors > rounds / 10 ? 1 : 0);
