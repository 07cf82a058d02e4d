// The Debian package: built by scripts/package.sh from the build, unpacked in
// a throw-away root, its files and dependencies checked, lintian run on it.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { APP_ID, checkDesktopFiles, ICON_SIZES, ok, run } from './checks.mjs';

const BUILD_DIR = process.env.VANTREL_BUILD_DIR;
assert.ok(BUILD_DIR && existsSync(join(BUILD_DIR, 'CPackConfig.cmake')), 'VANTREL_BUILD_DIR must name the build');
const PACKAGE = new URL('../../scripts/package.sh', import.meta.url).pathname;

function files(dir, base = dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(join(dir, e.name), base) : [relative(base, join(dir, e.name))],
  );
}

describe('the Debian package', () => {
  const work = mkdtempSync(join(tmpdir(), 'vantrel-deb-'));
  const root = join(work, 'root');
  let deb;
  before(() => {
    const out = ok(PACKAGE, ['--no-build'], { env: { ...process.env, BUILD_DIR, OUT_DIR: work }, timeout: 240000 });
    deb = out.trim().split('\n').pop();
    assert.match(deb, /vantrel-desktop_0\.6\.2_[a-z0-9]+\.deb$/);
    ok('dpkg-deb', ['-x', deb, root]);
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  it('installs the app system-wide under /usr with its desktop files', () => {
    assert.deepEqual(
      files(root).sort(),
      [
        'usr/bin/vantrel',
        'usr/bin/vantrel-backup',
        `usr/share/applications/${APP_ID}.desktop`,
        'usr/share/doc/vantrel-desktop/changelog.gz',
        'usr/share/doc/vantrel-desktop/copyright',
        ...ICON_SIZES.map((n) => `usr/share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png`),
        `usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
        'usr/share/man/man1/vantrel-backup.1.gz',
        'usr/share/man/man1/vantrel.1.gz',
        `usr/share/metainfo/${APP_ID}.metainfo.xml`,
      ].sort(),
    );
    const entry = checkDesktopFiles(join(root, 'usr/share'));
    assert.equal(entry.Exec, 'vantrel %u');
    // The unpacked tool runs against the system's libraries.
    assert.equal(run(join(root, 'usr/bin/vantrel-backup'), []).status, 2);
  });

  it('depends on the runtime libraries it links', () => {
    const fields = ok('dpkg-deb', ['-f', deb, 'Package', 'Version', 'Depends', 'Recommends']);
    assert.match(fields, /^Package: vantrel-desktop$/m);
    assert.match(fields, /^Version: 0\.6\.2$/m);
    const depends = /^Depends: (.*)$/m
      .exec(fields)[1]
      .split(', ')
      .map((d) => d.split(' ')[0]);
    for (const lib of [
      'libc6',
      'libwebkit2gtk-4.1-0',
      'libgtk-3-0',
      'libsecret-1-0',
      'libcurl4',
      'libssl3',
      'libargon2-1',
      'libbrotli1',
    ]) {
      assert.ok(depends.includes(lib), `Depends names ${lib}: ${depends}`);
    }
    assert.match(fields, /^Recommends: gnome-keyring$/m);
  });

  it('passes lintian without errors or warnings', () => {
    const r = run('lintian', ['--allow-root', deb], { timeout: 240000 });
    const findings = `${r.stdout}${r.stderr}`.split('\n').filter((l) => /^[EW]: /.test(l));
    assert.deepEqual(findings, []);
    assert.equal(r.status, 0, r.stdout + r.stderr);
  });
});
