// Updating a per-user install from the fake release service, in a throw-away
// HOME. Faulty releases are refused with the app left as it was; a signed newer
// release is taken through the launch question, unpacked beside the running
// version, `current` switched, and the app restarted on it. Runs inside
// scripts/session.sh (X, D-Bus, keyring).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { bundlePlatform, injectBundle, launchApp, until } from '../app/webdriver.mjs';
import { APP_ID, ok } from './checks.mjs';
import { makeKeyPair, signFile, startReleases } from '../../testkit/releases/server.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { overviewStoreText } from '../../testkit/overview/document.mjs';

const BUILD_DIR = process.env.VANTREL_BUILD_DIR;
assert.ok(BUILD_DIR && existsSync(join(BUILD_DIR, 'src/lib/vantrel')), 'VANTREL_BUILD_DIR must name the build');
const INSTALL = fileURLToPath(new URL('../../scripts/install.sh', import.meta.url));
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

const home = mkdtempSync(join(tmpdir(), 'vantrel-update-'));
const appRoot = join(home, '.local/lib/vantrel');
const exe = join(appRoot, 'current/bin/vantrel');
const updatesDir = join(home, '.cache', APP_ID, 'updates');
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: join(home, '.local/share'),
  XDG_CONFIG_HOME: join(home, '.config'),
  XDG_CACHE_HOME: join(home, '.cache'),
  BUILD_DIR,
};
delete env.XDG_BIN_HOME;

const QUESTION = "Vantrel 0.6.3 is available.\n\nInstall now? The app will restart when it's done.";

let releases, prices, bundle, good, otherKey, work;

/**
 * The next release's bundle: the installed tree of this build as `cmake
 * --install` lays it out, with the version its executable reports changed to
 * 0.6.3 (the one place the build writes it), packed as a gzip tar.
 */
function makeBundle(dir) {
  const tree = join(dir, 'tree');
  ok('cmake', ['--install', BUILD_DIR, '--prefix', tree, '--strip']);
  const bin = join(tree, 'bin/vantrel');
  const image = readFileSync(bin);
  const at = image.indexOf('0.6.2\0');
  assert.ok(at > 0 && image.indexOf('0.6.2\0', at + 1) < 0, 'the executable holds its version once');
  image.write('0.6.3', at);
  writeFileSync(bin, image);
  const file = join(dir, 'vantrel-0.6.3-linux-x86_64.tar.gz');
  ok('tar', ['-czf', file, '-C', tree, '.']);
  return file;
}

/** Processes started in the throw-away HOME: the app, and its web view's helpers. */
function homePids() {
  return readdirSync('/proc')
    .filter((n) => /^\d+$/.test(n))
    .filter((pid) => {
      try {
        return (
          readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`) &&
          !readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z')
        );
      } catch {
        return false;
      }
    })
    .map(Number);
}

/** Processes running the installed app (started through `current`). */
const appPids = () =>
  homePids().filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] === exe;
    } catch {
      return false;
    }
  });

const exeOf = (pid) => readlinkSync(`/proc/${pid}/exe`);
const installed = () => readdirSync(appRoot).sort();
/** Downloads left in the updater's folder (a bundle is a file without a name, gone once closed). */
const leftDownloads = () => (existsSync(updatesDir) ? readdirSync(updatesDir) : []);

/** Ends the app; its web view's helpers (left behind by a restart too) follow, or are ended. */
async function stopAll() {
  const signal = (pid, sig) => {
    try {
      process.kill(pid, sig);
    } catch {
      /* gone */
    }
  };
  for (const pid of appPids()) signal(pid, 'SIGTERM');
  await until(async () => appPids().length === 0, 'the app to end', 20000);
  await until(async () => homePids().length === 0, "the web view's helpers to end", 10000).catch(() => {
    for (const pid of homePids()) signal(pid, 'SIGKILL');
  });
}

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  ok(INSTALL, ['--no-build'], { env });
  assert.deepEqual(installed(), ['0.6.2', 'current']);
  work = mkdtempSync(join(tmpdir(), 'vantrel-release-'));
  const file = makeBundle(work);
  bundle = readFileSync(file);
  const key = makeKeyPair(join(work));
  mkdirSync(join(work, 'other'));
  otherKey = makeKeyPair(join(work, 'other'));
  good = signFile(file, key);
  releases = await startReleases({ version: '0.6.3', bundle, signature: good });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: 1.5 });
  const config = join(home, 'config.json');
  writeFileSync(
    config,
    JSON.stringify({ ...prices.config, releaseBase: releases.url, releasePublicKey: key.publicKey }),
  );
  env.VANTREL_CONFIG = config;
  // A second bundle signed by another key, for the wrong-key case.
  writeFileSync(join(work, 'other', 'bundle.tar.gz'), bundle);
  otherKey.signature = signFile(join(work, 'other', 'bundle.tar.gz'), otherKey);
});

after(async () => {
  await stopAll().catch(() => {});
  await releases?.close();
  await prices?.close();
  rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('updating the per-user install', () => {
  it('refuses every faulty release, leaving the running version, the install and no download behind', async () => {
    const app = await launchApp(exe, env);
    try {
      await injectBundle(app, await bundlePlatform('updater.ts', '__updater'), '__updater');
      /** Checks, then downloads (and installs when asked): the version, the progress events, or the message. */
      const attempt = (install) =>
        app.execAsync(
          `const [install, done] = arguments;
         (async () => {
           const u = await window.__updater.check();
           if (!u) return { none: true };
           const events = [];
           await (install ? u.downloadAndInstall((e) => events.push(e)) : u.download((e) => events.push(e)));
           return { version: u.version, currentVersion: u.currentVersion, cannotInstall: u.cannotInstall, events };
         })().then(done, (e) => done({ error: String(e?.message ?? e) }));`,
          [install],
        );

      const cases = [
        { what: 'the same version', set: { version: '0.6.2' }, answer: { none: true } },
        { what: 'an older version', set: { version: '0.5.9' }, answer: { none: true } },
        { what: 'a manifest that is not JSON', set: { manifest: 'garbage' }, error: /not a JSON object/ },
        {
          what: 'a newer version not for this system',
          set: { platform: 'windows-x86_64' },
          error: /^Version 0\.6\.3 is out, but not for this system \(linux-x86_64\)$/,
        },
        {
          what: 'a changed bundle',
          set: { download: 'tampered' },
          error: /^The update's signature does not match the downloaded file$/,
        },
        {
          what: 'a bundle signed by another key',
          set: { signature: otherKey.signature },
          error: /^The update is signed with key [0-9A-F]{16}, not with the update key [0-9A-F]{16}$/,
        },
        { what: 'a download cut short', set: { download: 'truncated' }, error: /^The update could not be downloaded/ },
      ];
      for (const c of cases) {
        releases.set({
          version: '0.6.3',
          platform: 'linux-x86_64',
          manifest: 'ok',
          download: 'ok',
          signature: good,
          ...c.set,
        });
        const got = await attempt(true);
        if (c.answer) assert.deepEqual(got, c.answer, c.what);
        else assert.match(got.error ?? `no error: ${JSON.stringify(got)}`, c.error, c.what);
        assert.deepEqual(installed(), ['0.6.2', 'current'], `${c.what}: the install is unchanged`);
        assert.equal(readlinkSync(join(appRoot, 'current')), '0.6.2');
        assert.deepEqual(leftDownloads(), [], `${c.what}: no download is left`);
        assert.deepEqual(await app.invoke('app:version'), { ok: '0.6.2' }, `${c.what}: the app runs on`);
      }

      // A good release, downloaded only: the events as the page gets them, with and without a length.
      for (const download of ['ok', 'no-length']) {
        releases.set({ version: '0.6.3', platform: 'linux-x86_64', manifest: 'ok', download, signature: good });
        const got = await attempt(false);
        assert.equal(got.version, '0.6.3');
        assert.equal(got.currentVersion, '0.6.2');
        assert.equal(got.cannotInstall, null, 'a per-user install can update itself');
        const [started, ...rest] = got.events;
        assert.deepEqual(started, {
          event: 'Started',
          data: download === 'ok' ? { contentLength: bundle.length } : {},
        });
        assert.deepEqual(rest.at(-1), { event: 'Finished' });
        const progress = rest.slice(0, -1);
        assert.ok(
          progress.every((e) => e.event === 'Progress' && e.data.chunkLength > 0),
          JSON.stringify(progress),
        );
        assert.equal(
          progress.reduce((n, e) => n + e.data.chunkLength, 0),
          bundle.length,
        );
        assert.deepEqual(installed(), ['0.6.2', 'current'], 'a download alone installs nothing');
      }
    } finally {
      await app.quit();
      await stopAll();
    }
  });

  it('asks at launch; declined it keeps the version, accepted it installs and restarts on the new one', async () => {
    releases.set({ version: '0.6.3', platform: 'linux-x86_64', manifest: 'ok', download: 'ok', signature: good });
    const app = await launchApp(exe, env, { unhandledPromptBehavior: 'ignore' });
    const [pid] = appPids();
    try {
      // A user past onboarding: the launch check runs on the overview.
      assert.deepEqual(await app.invoke('store_save', { json: overviewStoreText() }), { ok: null });
      await app.setRect({ width: 1280, height: 820 });
      const question = async () => {
        await until(async () => (await app.alertText()) === QUESTION, 'the update question', 30000);
      };

      await app.navigate('vantrel-app://localhost/overview');
      await question();
      const downloads = releases.counts.download;
      await app.dismissAlert();
      await sleep(1500);
      assert.equal(await app.exec('return location.pathname'), '/overview');
      assert.deepEqual(installed(), ['0.6.2', 'current'], 'declined: nothing is installed');
      assert.equal(releases.counts.download, downloads, 'declined: nothing is downloaded');

      // The next launch asks again.
      await app.navigate('vantrel-app://localhost/overview');
      await question();
      execFileSync('import', ['-window', 'root', join(SHOTS, 'app-update-question.png')]);
      await app.acceptAlert();

      const next = join(appRoot, '0.6.3/bin/vantrel');
      await until(async () => exeOf(pid) === next, 'the app to restart on 0.6.3', 60000);
      assert.equal(readlinkSync(join(appRoot, 'current')), '0.6.3');
      assert.deepEqual(installed(), ['0.6.2', '0.6.3', 'current'], 'the previous version is kept for a rollback');
      assert.deepEqual(leftDownloads(), [], 'the download is gone');
      await sleep(3000);
      assert.equal(exeOf(pid), next, 'the restarted app keeps running');
    } finally {
      await app.quit();
      await stopAll();
    }

    // Started again (as the desktop entry does, through `current`), the app is the new version with the same data.
    const again = await launchApp(exe, env);
    try {
      assert.deepEqual(await again.invoke('app:version'), { ok: '0.6.3' });
      assert.equal(exeOf(appPids()[0]), join(appRoot, '0.6.3/bin/vantrel'));
      await again.navigate('vantrel-app://localhost/overview');
      await again.ready();
      assert.equal(await again.exec('return location.pathname'), '/overview');
    } finally {
      await again.quit();
      await stopAll();
    }
  });
});
