// What a page running foreign script could try, in the real app: each attempt
// is made from the app's own page (injected through WebDriver) and each must be
// refused. Run inside scripts/session.sh with VANTREL_APP naming the executable.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startHttpServer } from '../../testkit/http/server.mjs';
import { launchApp, writeConfig } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

const UNCHOSEN = 'Vantrel only reads and writes files chosen in its own file dialog; choose the file again.';
const NEEDS_INPUT = 'This needs a click or a key press in the window.';

let app, server, outside, base, home;
before(async () => {
  home = mkdtempSync(join(tmpdir(), 'vantrel-hardening-'));
  server = await startHttpServer(); // a configured service
  outside = await startHttpServer(); // loopback, but configured nowhere
  base = `http://127.0.0.1:${server.port}`;
  app = await launchApp(APP, {
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    VANTREL_CONFIG: writeConfig(join(home, 'config.json'), { bankLinkBase: base }),
  });
});
after(async () => {
  await app?.quit();
  await server?.close();
  await outside?.close();
});

/** Runs `body` (an async function body) in the page with `call(cmd, args)` answering {ok} or {err}. */
const inPage = (body, args = []) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
     const call = (cmd, args) => window.webkit.messageHandlers.vantrel.postMessage({ cmd, args });
     (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1)).then(done, (e) => done({ thrown: String(e) }));`,
    args,
  );

it("loads no remote script, image or fetch: the content policy holds on the app's pages", async () => {
  const r = await inPage(
    `const seen = [];
     document.addEventListener('securitypolicyviolation', (e) => seen.push(e.violatedDirective.split(' ')[0]));
     const s = document.createElement('script');
     s.src = args[0] + '/echo?script';
     const script = new Promise((res) => { s.onload = () => res('loaded'); s.onerror = () => res('refused'); });
     document.head.append(s);
     const img = new Image();
     const image = new Promise((res) => { img.onload = () => res('loaded'); img.onerror = () => res('refused'); });
     img.src = args[0] + '/echo?image';
     const fetched = await fetch(args[0] + '/echo?fetch').then(() => 'loaded', () => 'refused');
     const framed = document.createElement('iframe');
     framed.src = 'data:text/html,<script>parent.postMessage(1, "*")</scr' + 'ipt>';
     document.body.append(framed);
     const result = { script: await script, image: await image, fetched };
     await new Promise((res) => setTimeout(res, 300));
     framed.remove();
     let evalRefused = false;
     try { (0, eval)('1'); } catch { evalRefused = true; }
     return { ...result, evalRefused, seen: [...new Set(seen)].sort() };`,
    [base],
  );
  assert.deepEqual(r, {
    script: 'refused',
    image: 'refused',
    fetched: 'refused',
    evalRefused: true,
    seen: ['connect-src', 'frame-src', 'img-src', 'script-src-elem'],
  });
});

it('writes and reads no backup at a path the user did not choose, and reveals no file the app did not write', async () => {
  const victim = join(home, 'notes.txt');
  writeFileSync(victim, 'keep me');
  const r = await inPage(
    `return [
       await call('backup_export', { path: args[0], passphrase: 'correct horse', json: '{}' }),
       await call('backup_import', { path: args[0], passphrase: 'correct horse' }),
       await call('opener:reveal_item_in_dir', { path: args[0] }),
     ];`,
    [victim],
  );
  assert.deepEqual(r, [{ err: UNCHOSEN }, { err: UNCHOSEN }, { err: `File not found: ${victim}` }]);
  assert.equal(readFileSync(victim, 'utf8'), 'keep me');
});

it('reaches configured services only, every redirect hop included, and sends no injected header', async () => {
  const r = await inPage(
    `const fetchNative = async (url, init = {}) => {
       const made = await call('http:fetch', { url, headers: [], ...init });
       if ('err' in made) return made.err;
       const head = await call('http:send', { rid: made.ok });
       return 'err' in head ? head.err : head.ok.status;
     };
     return [
       await fetchNative(args[0] + '/echo'),
       await fetchNative('https://example.com/'),
       await fetchNative(args[1] + '/echo'),
       await fetchNative('http://localhost:' + args[0].split(':')[2] + '/echo'),
       await fetchNative(args[0] + '/redirect?to=' + encodeURIComponent(args[1] + '/echo')),
       await fetchNative(args[0] + '/echo', { headers: [['X-A', '1\\r\\nX-Injected: yes']] }),
       await fetchNative(args[0] + '/echo', { method: 'GET /admin HTTP/1.1\\r\\nHost: x\\r\\n\\r\\nGET' }),
       await fetchNative(args[0] + '/echo', { proxy: 'http://127.0.0.1:1' }),
     ];`,
    [base, `http://127.0.0.1:${outside.port}`],
  );
  assert.deepEqual(r, [
    200,
    'URL not allowed: https://example.com/',
    `URL not allowed: http://127.0.0.1:${outside.port}/echo`,
    `URL not allowed: http://localhost:${server.port}/echo`,
    `Redirect to http://127.0.0.1:${outside.port}/echo not allowed`,
    'Invalid value for header X-A',
    'Invalid request method',
    'Unsupported proxy: http://127.0.0.1:1',
  ]);
});

it('opens no other program and saves no file for a script-made click', async () => {
  const r = await inPage(
    `const events = [];
     const emit = window.__vantrelEmit;
     window.__vantrelEmit = (name, payload) => { events.push([name, payload?.message ?? null]); emit?.(name, payload); };
     const a = document.createElement('a');
     a.href = URL.createObjectURL(new Blob(['secret'], { type: 'text/plain' }));
     a.download = 'planted.txt';
     document.body.append(a); a.click(); a.remove();
     const link = document.createElement('a');
     link.href = 'mailto:x@example.com?attach=/etc/passwd'; link.target = '_blank'; link.textContent = 'x';
     document.body.append(link); link.click(); link.remove();
     const opened = await call('opener:open_url', { url: 'https://example.com/' });
     for (let i = 0; i < 100 && !events.length; i++) await new Promise((res) => setTimeout(res, 50));
     window.__vantrelEmit = emit;
     return { opened, events };`,
  );
  // refused before any save dialog is shown
  assert.deepEqual(r, { opened: { err: NEEDS_INPUT }, events: [['download-failed', NEEDS_INPUT]] });
});

it('gives script no clipboard and refuses a deeply nested message, answering the next one', async () => {
  const r = await inPage(
    `const clipboard = await navigator.clipboard.readText().then(() => 'read', (e) => e.name);
     let deep = [];
     for (let i = 0; i < 20000; i++) deep = [deep];
     const nested = await call('event:emit', { event: 'x', payload: deep });
     const after = await call('app:version', {});
     return { clipboard, nested, after };`,
  );
  assert.equal(r.clipboard, 'NotAllowedError');
  assert.deepEqual(r.nested, { err: 'Malformed command message' });
  assert.deepEqual(r.after, { ok: '0.6.2' });
});

it("keeps the app's files and folders to the user", async () => {
  await inPage(
    `return call('store_save', { json: JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: '2026-01-02T03:04:05.006Z', data: {} }) });`,
  );
  const mode = (p) => (statSync(p).mode & 0o777).toString(8);
  const id = 'app.vantrelbtc.desktop';
  assert.deepEqual(
    [
      join(home, 'data', id),
      join(home, 'data', id, 'webview'),
      join(home, 'cache', id),
      join(home, 'data', id, 'vantrel-store.enc'),
    ].map(mode),
    ['700', '700', '700', '600'],
  );
});

/** The processes under `root` (its children, theirs, ...), by pid with their names. */
function descendants(root) {
  const parent = new Map(),
    name = new Map();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      name.set(Number(pid), stat.slice(stat.indexOf('(') + 1, close));
      parent.set(Number(pid), Number(stat.slice(close + 2).split(' ')[1]));
    } catch {
      /* gone meanwhile */
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  return [...name].filter(([pid]) => pid !== root && under(pid));
}

it('runs the page in a sandbox: the web process has namespaces of its own', () => {
  const web = descendants(app.driverPid).filter(([, n]) => n.startsWith('WebKitWebProces'));
  assert.ok(web.length > 0, 'a web process under the app');
  const ns = (pid, kind) => readlinkSync(`/proc/${pid}/ns/${kind}`);
  for (const [pid] of web) {
    // (bubblewrap run as root needs no user namespace of its own)
    for (const kind of ['pid', 'mnt', 'net'])
      assert.notEqual(ns(pid, kind), ns(process.pid, kind), `${kind} namespace of ${pid}`);
  }
});
