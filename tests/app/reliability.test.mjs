// Saving when the disk refuses, in the real app: the data folder is a small
// file system of its own that the test turns read-only after start. A save
// then shows its failure (the form keeps what was typed, the frame's notice
// has the host's message); once writable again, "Try again" saves and a
// restart shows the change. Closing the window while changes are unsaved asks
// first, in a native message box.
// Needs root for the mount (skipped otherwise). Run inside scripts/session.sh
// (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, fill, launchApp, until } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

const NOTICE = "Couldn't save your changes — retrying…";
const FORM_FAILED = "Couldn't save — check your connection and try again.";

const bodyHas = (app, text) => () => app.exec('return document.body.innerText.includes(arguments[0])', [text]);

function onboarded() {
  const at = '2026-01-01T00:00:00.000Z';
  const data = {
    transactions: [],
    goals: [],
    accounts: [],
    snapshots: [],
    plaidItems: [],
    wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
    settings: { displayName: 'Ada', onboardingCompleted: true, lastBackupAt: at, updatedAt: at },
    meta: { createdAt: at },
  };
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
}

// The data folder on a tmpfs of its own, so that it can turn read-only under the running app.
let prices;
let root;
let folder;
let env;
let mounted = false;
const mount = (...opts) => execFileSync('mount', ['-t', 'tmpfs', '-o', opts.join(','), 'tmpfs', folder]);
const setReadOnly = (ro) => execFileSync('mount', ['-o', `remount,${ro ? 'ro' : 'rw'},size=16m`, folder]);

before(async () => {
  prices = await startPrices({ prices: fullPrices(100_000) });
  root = mkdtempSync(join(tmpdir(), 'vantrel-reliability-'));
  folder = join(root, 'app.vantrelbtc.desktop');
  mkdirSync(folder);
  try {
    mount('size=16m', 'mode=0700');
    mounted = true;
  } catch {
    // not root: the tests below skip
  }
  const config = join(root, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: root, VANTREL_CONFIG: config };
});

after(() => {
  prices?.close();
  if (mounted) execFileSync('umount', ['-l', folder]);
  rmSync(root, { recursive: true, force: true });
});

async function spendingWithForm(app) {
  await app.navigate('vantrel-app://localhost/spending');
  await app.ready();
  await until(bodyHas(app, '+ Add transaction'), 'the spending screen');
  await click(app, '+ Add transaction');
  await until(bodyHas(app, 'New transaction'), 'the form');
  await sleep(500); // the dialog's opening fade
  await fill(app, 'AMOUNT', '12');
  await fill(app, 'MERCHANT', 'Kiosk');
}

// Asks a window to close the way a window manager's close button does: a
// WM_DELETE_WINDOW message (GTK's delete-event). Xvfb has no window manager
// and xdotool cannot send it, so a few lines of Xlib through ctypes do.
const SEND_DELETE = `
import ctypes, sys
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('l', ctypes.c_long * 5), ('pad', ctypes.c_char * 96)]
d = x.XOpenDisplay(None)
w = int(sys.argv[1])
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = w
e.message_type = x.XInternAtom(d, b'WM_PROTOCOLS', 0)
e.format = 32
e.l[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
e.l[1] = 0  # CurrentTime
x.XSendEvent(d, w, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
`;
const closeWindow = (id) => execFileSync('python3', ['-c', SEND_DELETE, id]);

/** Presses `key` in the close question, as a user at the keyboard would. */
function answer(key) {
  execFileSync('xdotool', ['windowfocus', '--sync', windowNamed('Quit without saving?')]);
  execFileSync('xdotool', ['key', key]);
}

/** The X window with this exact title, or null. */
function windowNamed(title) {
  try {
    const exact = `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;
    return (
      execFileSync('xdotool', ['search', '--onlyvisible', '--name', exact], { encoding: 'utf8' })
        .trim()
        .split('\n')[0] || null
    );
  } catch {
    return null;
  }
}

describe('saving when the disk refuses', () => {
  it('shows the failure with the host\'s message, keeps what was typed, saves on "Try again" and keeps it after a restart', async (t) => {
    if (!mounted) return t.skip('mounting a tmpfs needs root');
    let app = await launchApp(APP, env);
    try {
      assert.deepEqual(await app.invoke('store_save', { json: onboarded() }), { ok: null });
      await spendingWithForm(app);
      setReadOnly(true);
      await click(app, 'Save transaction');
      await until(bodyHas(app, FORM_FAILED), "the form's failure");
      assert.ok(await bodyHas(app, 'Read-only file system')(), "the host's message is shown");
      assert.deepEqual(
        await app.exec("return [...document.querySelectorAll('[role=dialog] input')].slice(0, 2).map((i) => i.value)"),
        ['12', 'Kiosk'],
      );
      await until(bodyHas(app, NOTICE), 'the save notice');
      assert.ok(!(await bodyHas(app, 'Saved ✓')()));

      setReadOnly(false);
      await click(app, 'Try again', { scope: '[role=dialog]' });
      await until(bodyHas(app, 'Saved ✓'), '"Saved ✓"');
      await until(async () => !(await bodyHas(app, NOTICE)()), 'the notice to go');
    } finally {
      await app.quit();
    }
    app = await launchApp(APP, env);
    try {
      const { ok: text } = await app.invoke('store_load');
      assert.deepEqual(
        JSON.parse(text).data.transactions.map((x) => [x.merchant, x.amountUsd]),
        [['Kiosk', 12]],
      );
    } finally {
      await app.quit();
    }
  });

  it('asks before closing with unsaved changes; "Keep Window Open" keeps it, "Quit Anyway" quits', async (t) => {
    if (!mounted) return t.skip('mounting a tmpfs needs root');
    const app = await launchApp(APP, env);
    try {
      await spendingWithForm(app);
      setReadOnly(true);
      await click(app, 'Save transaction');
      await until(bodyHas(app, NOTICE), 'the save notice');

      const main = windowNamed('Vantrel');
      assert.ok(main, 'the main window');
      const pid = execFileSync('xdotool', ['getwindowpid', main], { encoding: 'utf8' }).trim();
      const alive = () => {
        try {
          process.kill(Number(pid), 0);
          return true;
        } catch {
          return false;
        }
      };
      closeWindow(main);
      await until(async () => windowNamed('Quit without saving?') !== null, 'the question', 8000);
      answer('Return'); // the default: keep the window
      await until(async () => windowNamed('Quit without saving?') === null, 'the question to go');
      await sleep(500);
      assert.ok(alive(), 'the app still runs');
      assert.ok(await bodyHas(app, NOTICE)(), 'the window is still there, the notice still up');

      closeWindow(main);
      await until(async () => windowNamed('Quit without saving?') !== null, 'the question again', 8000);
      answer('alt+q'); // "_Quit Anyway"
      await until(async () => !alive(), 'the app to quit', 8000);
    } finally {
      setReadOnly(false);
      await app.quit();
    }
  });
});
