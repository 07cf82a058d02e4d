// The per-user install in a throw-away HOME: the files and their validity, the
// vantrel: handler as the desktop resolves it, links reaching the app whether
// it runs or not, one window per session, the window's identity, and the
// uninstall. Runs inside scripts/session.sh (X, D-Bus, keyring).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { bundlePlatform, injectBundle, launchApp, until } from '../app/webdriver.mjs';
import { APP_ID, checkDesktopFiles, ok, run } from './checks.mjs';

const BUILD_DIR = process.env.VANTREL_BUILD_DIR;
assert.ok(BUILD_DIR && existsSync(join(BUILD_DIR, 'src/lib/vantrel')), 'VANTREL_BUILD_DIR must name the build');
const INSTALL = new URL('../../scripts/install.sh', import.meta.url).pathname;

const home = mkdtempSync(join(tmpdir(), 'vantrel-install-'));
const share = join(home, '.local/share');
const appRoot = join(home, '.local/lib/vantrel');
const exe = join(appRoot, 'current/bin/vantrel');
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: share,
  XDG_CONFIG_HOME: join(home, '.config'),
  XDG_CACHE_HOME: join(home, '.cache'),
  BUILD_DIR,
};
delete env.XDG_BIN_HOME;

/** Processes running the installed app: pid and arguments after the program. */
function appProcesses() {
  const found = [];
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      if (readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z')) continue;
      const [arg0, ...args] = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').slice(0, -1);
      if (arg0 === exe) found.push({ pid: Number(pid), args });
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

async function stop(pid) {
  process.kill(pid, 'SIGTERM');
  await until(async () => !appProcesses().some((p) => p.pid === pid), `app ${pid} to end`, 20000);
}

/** The visible top-level windows of the app's class. */
const appWindows = () =>
  run('xdotool', ['search', '--onlyvisible', '--classname', `^${APP_ID.replaceAll('.', '\\.')}$`], { env })
    .stdout.split('\n')
    .filter(Boolean);

const xprop = (win, ...props) => ok('xprop', ['-id', win, ...props], { env });

// gio returns once the app is launched; the app keeps any pipe it was given.
function gioOpen(url) {
  const r = spawnSync('gio', ['open', url], { env, stdio: 'ignore', timeout: 60000 });
  assert.equal(r.status, 0, `gio open ${url}`);
}

after(async () => {
  for (const p of appProcesses()) await stop(p.pid).catch(() => process.kill(p.pid, 'SIGKILL'));
  rmSync(home, { recursive: true, force: true });
});

describe('the per-user install', () => {
  it('puts the app, its entry, icons and metainfo in place, valid, and makes it the vantrel: handler', () => {
    const out = ok(INSTALL, ['--no-build'], { env });
    assert.match(out, /Vantrel 0\.6\.2 is installed/);
    assert.equal(readlinkSync(join(appRoot, 'current')), '0.6.2');
    for (const name of ['vantrel', 'vantrel-backup']) {
      assert.equal(readlinkSync(join(home, '.local/bin', name)), join(appRoot, 'current/bin', name));
    }
    assert.equal(run(join(home, '.local/bin/vantrel-backup'), [], { env }).status, 2, 'the backup tool runs');
    // Everything the desktop reads goes through `current`, so an update switches it all at once.
    const icon = join(share, 'icons/hicolor/256x256/apps', `${APP_ID}.png`);
    assert.ok(lstatSync(icon).isSymbolicLink());
    assert.ok(readlinkSync(icon).startsWith(join(appRoot, 'current/')));

    const entry = checkDesktopFiles(share);
    assert.equal(entry.Exec, `"${exe}" %u`);
    assert.equal(ok('xdg-mime', ['query', 'default', 'x-scheme-handler/vantrel'], { env }).trim(), `${APP_ID}.desktop`);
  });

  it('installs again over itself', () => {
    ok(INSTALL, ['--no-build'], { env });
    assert.deepEqual(readdirSync(appRoot).sort(), ['0.6.2', 'current']);
  });
});

describe('opening a vantrel: link', () => {
  it('starts the app with the link when it is not running, as a window the desktop matches to the entry', async () => {
    assert.deepEqual(appProcesses(), []);
    gioOpen('vantrel://plaid/start');
    await until(async () => appProcesses().length === 1, 'the app to start', 60000);
    const [app] = appProcesses();
    try {
      assert.deepEqual(app.args, ['vantrel://plaid/start']);
      await until(async () => appWindows().length === 1, 'its window', 60000);
      const [win] = appWindows();
      const props = xprop(win, 'WM_CLASS', '_GTK_APPLICATION_ID', '_NET_WM_PID');
      assert.match(props, /WM_CLASS\(STRING\) = "app\.vantrelbtc\.desktop", "app\.vantrelbtc\.desktop"/);
      assert.match(props, /_GTK_APPLICATION_ID\(UTF8_STRING\) = "app\.vantrelbtc\.desktop"/);
      assert.match(props, new RegExp(`_NET_WM_PID\\(CARDINAL\\) = ${app.pid}`));
      assert.match(xprop(win, '_NET_WM_ICON'), /Icon \(48 x 48\)/, 'the themed icon of the entry');
    } finally {
      await stop(app.pid);
    }
  });

  describe('while the app runs', () => {
    let app, driven;
    const inPage = (body) =>
      app.execAsync(
        `const done = arguments[arguments.length - 1];
         (async () => { ${body} })().then(done, (e) => done({ thrown: String(e) }));`,
      );

    it("hands links to the running app, where the page's subscribers get them", async () => {
      // The driven app keeps the single instance, so that a second start reaches it.
      app = await launchApp(exe, { ...env, VANTREL_AUTOMATION_SINGLE_INSTANCE: '1' });
      [driven] = appProcesses();
      const code = await bundlePlatform('deepLink.ts', '__deepLink');
      await injectBundle(app, code, '__deepLink');
      assert.equal(
        await inPage(
          `window.__seen = []; await window.__deepLink.onOpenUrl((urls) => window.__seen.push(urls)); return 'listening';`,
        ),
        'listening',
      );
      assert.equal(await inPage('return await window.__deepLink.getCurrent();'), null);

      gioOpen('vantrel://plaid/done?state=1');
      await until(
        async () => JSON.stringify(await app.exec('return window.__seen')) === '[["vantrel://plaid/done?state=1"]]',
        'the link in the page',
        60000,
      );

      // A start from a terminal: what is not a link is said and dropped.
      const second = run(exe, ['notes.txt', 'VANTREL://PLAID/again'], { env, timeout: 60000 });
      assert.equal(second.status, 0);
      assert.match(second.stderr, /ignoring "notes\.txt": not a vantrel: link/);
      await until(async () => (await app.exec('return window.__seen')).length === 2, 'the second link', 30000);
      assert.deepEqual((await app.exec('return window.__seen'))[1], ['VANTREL://PLAID/again']);
      assert.deepEqual(
        appProcesses().map((p) => p.pid),
        [driven.pid],
        'no second app stays',
      );
    });

    it('raises the one window on a second start without a link, and opens no other', async () => {
      const [win] = appWindows();
      const root = /Window id: (0x[0-9a-f]+)/.exec(ok('xwininfo', ['-root'], { env }))[1];
      ok('xdotool', ['windowfocus', '--sync', String(Number(root))], { env });
      assert.notEqual(run('xdotool', ['getwindowfocus'], { env }).stdout.trim(), win);
      assert.equal(run(exe, [], { env, timeout: 60000 }).status, 0);
      await until(
        async () => run('xdotool', ['getwindowfocus'], { env }).stdout.trim() === win,
        'the window to take focus',
      );
      assert.deepEqual(appWindows(), [win]);
      assert.deepEqual(
        appProcesses().map((p) => p.pid),
        [driven.pid],
      );
      assert.deepEqual(await app.exec('return window.__seen.length'), 2, 'no links delivered');
    });

    after(async () => {
      await app?.quit();
      await until(async () => appProcesses().length === 0, 'the driven app to end', 30000).catch(async () => {
        for (const p of appProcesses()) await stop(p.pid);
      });
    });
  });

  it('gives the page the links the app was started with as the current ones', async () => {
    const app = await launchApp(exe, env, {
      'webkitgtk:browserOptions': { binary: exe, args: ['--automation', 'vantrel://plaid/start', 'stray'] },
    });
    try {
      const code = await bundlePlatform('deepLink.ts', '__deepLink');
      await injectBundle(app, code, '__deepLink');
      const current = await app.execAsync(
        `const done = arguments[0]; window.__deepLink.getCurrent().then(done, (e) => done({ thrown: String(e) }));`,
      );
      assert.deepEqual(current, ['vantrel://plaid/start']);
    } finally {
      await app.quit();
    }
  });
});

describe('the uninstall', () => {
  it('removes what the install put in place and keeps the data', async () => {
    await until(async () => appProcesses().length === 0, 'every app to end', 30000);
    assert.ok(existsSync(join(share, APP_ID)), 'the apps above made their data folder');
    const out = ok(INSTALL, ['--uninstall'], { env });
    assert.match(out, /Your data is kept/);
    for (const gone of [
      appRoot,
      join(home, '.local/bin/vantrel'),
      join(home, '.local/bin/vantrel-backup'),
      join(share, 'applications', `${APP_ID}.desktop`),
      join(share, 'icons/hicolor/48x48/apps', `${APP_ID}.png`),
      join(share, 'metainfo', `${APP_ID}.metainfo.xml`),
    ]) {
      assert.equal(lstatExists(gone), false, `${gone} is removed`);
    }
    assert.equal(run('xdg-mime', ['query', 'default', 'x-scheme-handler/vantrel'], { env }).stdout.trim(), '');
    assert.ok(existsSync(join(share, APP_ID)), 'the data folder stays');
  });
});

function lstatExists(path) {
  try {
    lstatSync(path);
    return true;
  } catch {
    return false;
  }
}
