// Checks shared by the per-user install and the Debian package: the installed
// desktop files, each with the validators the desktops themselves trust.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export const APP_ID = 'app.vantrelbtc.desktop';
export const ICON_SIZES = [32, 48, 128, 256];

/** Runs a command; its status, stdout and stderr. */
export function run(cmd, args, options = {}) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', timeout: 120000, ...options });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

/** Runs a command that must succeed; its stdout. */
export function ok(cmd, args, options) {
  const r = run(cmd, args, options);
  assert.equal(r.status, 0, `${cmd} ${args.join(' ')} failed:\n${r.stdout}${r.stderr}`);
  return r.stdout;
}

/** The keys of a desktop entry's main group. */
export function desktopEntry(file) {
  const keys = {};
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const m = /^([A-Za-z0-9-]+)=(.*)$/.exec(line);
    if (m) keys[m[1]] = m[2];
  }
  return keys;
}

/**
 * The entry, icons and metainfo under `share` (a data folder such as
 * ~/.local/share or /usr/share): valid, named after the app id, PNGs in the
 * size of their folder. Returns the entry's keys.
 */
export function checkDesktopFiles(share) {
  const entryFile = join(share, 'applications', `${APP_ID}.desktop`);
  ok('desktop-file-validate', [entryFile]);
  const metainfo = join(share, 'metainfo', `${APP_ID}.metainfo.xml`);
  ok('appstreamcli', ['validate', '--no-net', metainfo]);
  assert.match(readFileSync(metainfo, 'utf8'), /<launchable type="desktop-id">app\.vantrelbtc\.desktop\.desktop</);

  const entry = desktopEntry(entryFile);
  assert.equal(entry.Name, 'Vantrel');
  assert.equal(entry.Icon, APP_ID);
  assert.equal(entry.Categories, 'Office;Finance;');
  assert.equal(entry.MimeType, 'x-scheme-handler/vantrel;');
  assert.equal(entry.StartupWMClass, APP_ID);
  assert.match(entry.Exec, / %u$/);

  for (const size of ICON_SIZES) {
    const png = readFileSync(join(share, 'icons/hicolor', `${size}x${size}`, 'apps', `${APP_ID}.png`));
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `the ${size} px icon`);
  }
  assert.match(readFileSync(join(share, 'icons/hicolor/scalable/apps', `${APP_ID}.svg`), 'utf8'), /<svg[^>]*viewBox/);
  return entry;
}
