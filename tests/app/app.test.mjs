// End-to-end tests of the real app: the window, the asset scheme, the five
// commands against the real store and keyring, the HTTP facility, the origin
// check and the flush on close. Run inside scripts/session.sh (Xvfb, D-Bus,
// keyring) with VANTREL_APP naming the executable.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startHttpServer } from '../../testkit/http/server.mjs';
import { bundlePlatformHttp, chooseSavePath, injectBundle, launchApp, userInput, writeConfig } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

const ORIGIN = 'vantrel-app://localhost/';
const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-app-test-'));
const stateFile = join(dataHome, 'app.vantrelbtc.desktop', 'vantrel-store.enc');
const env = { XDG_DATA_HOME: dataHome };

function storedKey() {
  try {
    return execFileSync('secret-tool', ['lookup', 'service', 'app.vantrelbtc.desktop', 'account', 'store-key'], {
      encoding: 'utf8',
    });
  } catch {
    return '';
  }
}

/** Runs `fn` against a fresh start of the app, which is closed afterwards. */
async function withApp(appEnv, fn) {
  const app = await launchApp(APP, appEnv);
  try {
    return await fn(app);
  } finally {
    await app.quit();
  }
}

async function waitFor(check, what, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (check()) return;
    await sleep(25);
  }
  assert.fail(`timed out waiting for ${what}`);
}

// A store text in the data layer's own envelope, so the page leaves it as it is.
const envelope = (note) =>
  JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: '2026-01-02T03:04:05.006Z', data: { note } });

describe('the main window', () => {
  let app;
  before(async () => (app = await launchApp(APP, env)));
  after(() => app?.quit());

  it('opens the entry page titled "Vantrel" at 1280 × 820', async () => {
    assert.equal(await app.title(), 'Vantrel');
    assert.ok((await app.url()).startsWith(ORIGIN));
    const inner = await app.exec('return [window.innerWidth, window.innerHeight]');
    assert.deepEqual(inner, [1280, 820]);
  });

  it('cannot be made smaller than 900 × 640', async () => {
    await app.setRect({ width: 500, height: 300 });
    await sleep(300);
    const inner = await app.exec('return [window.innerWidth, window.innerHeight]');
    assert.ok(inner[0] >= 900 && inner[1] >= 640, `inner size ${inner}`);
    await app.setRect({ width: 1280, height: 820 });
  });

  it('serves section paths, trailing slashes and unknown paths by the lookup order', async () => {
    const texts = await app.execAsync(
      `const done = arguments[0];
       Promise.all(['/goals.html', '/goals', '/goals/', '/index.html', '/', '/no/such/page', '/%67oals'].map(
         (p) => fetch(p).then((r) => r.text()))).then(done, (e) => done(String(e)));`,
    );
    const [goals, goalsBare, goalsSlash, index, root, unknown, escaped] = texts;
    assert.notEqual(goals, index);
    assert.equal(goalsBare, goals);
    assert.equal(goalsSlash, goals);
    assert.equal(escaped, goals);
    assert.equal(root, index);
    assert.equal(unknown, index);
    const types = await app.execAsync(
      `const done = arguments[0];
       Promise.all(['/goals', '/icon-davu-vorad-mark.svg'].map((p) => fetch(p).then((r) => r.headers.get('content-type'))))
         .then(done, (e) => done(String(e)));`,
    );
    assert.deepEqual(types, ['text/html; charset=utf-8', 'image/svg+xml']);
  });
});

describe('the five commands', () => {
  it('saves, survives a fresh start, and wipes file and key', async () => {
    const text = envelope('first ✓ — ünïcødé');
    await withApp(env, async (app) => {
      assert.deepEqual(await app.invoke('store_save', { json: text }), { ok: null });
      assert.equal(statSync(stateFile).size, 12 + Buffer.byteLength(text) + 16);
    });
    await withApp(env, async (app) => {
      assert.deepEqual(await app.invoke('store_load'), { ok: text });
      assert.notEqual(storedKey(), '');
      assert.deepEqual(await app.invoke('store_wipe'), { ok: null });
      assert.equal(existsSync(stateFile), false);
      assert.equal(storedKey(), '');
      assert.deepEqual(await app.invoke('store_load'), { ok: null });
    });
  });

  it('carries a text of megabytes both ways with every character intact, and refuses a message without a name', async () => {
    // long texts cross the bridge as page strings, not as JSON text; astral, accented and escaped characters must survive
    const big = envelope(`🪙 ünïcødé \\u0000 "quoted" ${'x'.repeat(3_000_000)} ✓`);
    await withApp(env, async (app) => {
      assert.deepEqual(await app.invoke('store_save', { json: big }), { ok: null });
      assert.equal(statSync(stateFile).size, 12 + Buffer.byteLength(big) + 16);
      const back = await app.execAsync(
        `const done = arguments[arguments.length - 1];
         window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_load' })
           .then((r) => done({ same: r.ok === arguments[0], length: r.ok.length }));`,
        [big],
      );
      assert.deepEqual(back, { same: true, length: big.length });
      const unnamed = await app.execAsync(
        `const done = arguments[arguments.length - 1];
         const h = window.webkit.messageHandlers.vantrel;
         Promise.all([h.postMessage({ cmd: 42 }), h.postMessage('store_load')]).then(done);`,
      );
      assert.deepEqual(unnamed, [{ err: 'Malformed command message' }, { err: 'Malformed command message' }]);
    });
  });

  it('runs two saves sent back to back in order, refuses bad arguments and other names', async () => {
    await withApp(env, async (app) => {
      const [a, b] = [envelope('one'), envelope('two')];
      const both = await app.execAsync(
        `const done = arguments[arguments.length - 1];
         const h = window.webkit.messageHandlers.vantrel;
         Promise.all([h.postMessage({ cmd: 'store_save', args: { json: arguments[0] } }),
                      h.postMessage({ cmd: 'store_save', args: { json: arguments[1] } })]).then(done);`,
        [a, b],
      );
      assert.deepEqual(both, [{ ok: null }, { ok: null }]);
      assert.deepEqual(await app.invoke('store_load'), { ok: b });

      const missing = await app.invoke('store_save', {});
      assert.match(missing.err, /store_save/);
      assert.match(missing.err, /json/);
      const mistyped = await app.invoke('backup_export', { path: '/tmp/x.vantrel', passphrase: 12345678, json: '{}' });
      assert.match(mistyped.err, /backup_export.*passphrase/);
      assert.deepEqual(await app.invoke('store_load'), { ok: b }, 'a refused save writes nothing');

      assert.deepEqual(await app.invoke('Store_Load'), { err: 'Command Store_Load not found' });
      assert.deepEqual(await app.invoke('app:version'), { ok: '0.6.2' });
      await chooseSavePath(app, join(dataHome, 'b.vantrel'));
      const short = await app.invoke('backup_export', {
        path: join(dataHome, 'b.vantrel'),
        passphrase: 'seven77',
        json: '{}',
      });
      assert.deepEqual(short, { err: 'Passphrase must be at least 8 characters.' });
      assert.equal(existsSync(join(dataHome, 'b.vantrel')), false);
    });
  });
});

describe('the native HTTP facility', () => {
  let app, server, base;
  before(async () => {
    server = await startHttpServer();
    base = `http://127.0.0.1:${server.port}`;
    // The facility reaches configured services only: the test server is one.
    app = await launchApp(APP, {
      ...env,
      VANTREL_CONFIG: writeConfig(join(dataHome, 'http.json'), { bankLinkBase: base }),
    });
  });
  after(async () => {
    await app?.quit();
    await server?.close();
  });

  // Fetch, send and read the whole body through the bridge, as the page client does.
  const request = (url, init = {}) =>
    app.execAsync(
      `const done = arguments[arguments.length - 1];
       const h = window.webkit.messageHandlers.vantrel;
       const call = (cmd, args) => h.postMessage({ cmd, args }).then((r) => {
         if ('err' in r) throw r.err; return r.ok; });
       (async () => {
         const rid = await call('http:fetch', { url: arguments[0], headers: [], ...arguments[1] });
         const head = await call('http:send', { rid });
         let body = '', chunks = 0;
         for (;;) {
           const c = await call('http:read_body', { rid });
           if (c.data) { body += atob(c.data); chunks++; }
           if (c.done) break;
         }
         return { ...head, body, chunks };
       })().then(done, (e) => done({ error: String(e) }));`,
      [url, init],
    );

  it('returns status, status text, final URL, headers and body', async () => {
    const r = await request(`${base}/redirect`, {
      method: 'POST',
      headers: [['x-from', 'app']],
      data: Buffer.from('hi there').toString('base64'),
    });
    assert.equal(r.status, 200);
    assert.equal(r.statusText, 'OK');
    assert.equal(r.url, `${base}/echo`);
    assert.ok(r.headers.some(([k, v]) => k.toLowerCase() === 'x-test' && v === 'yes'));
    const echo = JSON.parse(r.body);
    assert.equal(echo.headers['x-from'], 'app');
    // a 302 turns a POST into a GET, as browsers do
    assert.equal(echo.method, 'GET');
  });

  it('delivers a slow body in several chunks and an empty body for 204', async () => {
    const r = await request(`${base}/chunks?n=3&ms=150`);
    assert.equal(r.body, 'part 0\npart 1\npart 2\n');
    assert.ok(r.chunks >= 2, `${r.chunks} chunks`);
    const empty = await request(`${base}/status/204`);
    assert.equal(empty.status, 204);
    assert.equal(empty.body, '');
    const missing = await request(`${base}/status/404`);
    assert.deepEqual([missing.status, missing.statusText, missing.body], [404, 'Not Found', 'status 404']);
  });

  it('refuses other schemes', async () => {
    assert.deepEqual(await request('ftp://127.0.0.1/file'), { error: 'URL not allowed: ftp://127.0.0.1/file' });
    assert.deepEqual(await request('file:///etc/passwd'), { error: 'URL not allowed: file:///etc/passwd' });
  });

  it('answers "Request cancelled" when cancelled while waiting and while reading the body', async () => {
    const r = await app.execAsync(
      `const done = arguments[arguments.length - 1];
       const h = window.webkit.messageHandlers.vantrel;
       const call = (cmd, args) => h.postMessage({ cmd, args }).then((r) => { if ('err' in r) throw r.err; return r.ok; });
       (async () => {
         const out = [];
         const slow = await call('http:fetch', { url: arguments[0] + '/slow?ms=3000', headers: [] });
         const pending = call('http:send', { rid: slow }).then(() => 'sent', (e) => e);
         await new Promise((r) => setTimeout(r, 100));
         await call('http:cancel', { rid: slow });
         out.push(await pending);
         const stall = await call('http:fetch', { url: arguments[0] + '/stall', headers: [] });
         await call('http:send', { rid: stall });
         const first = await call('http:read_body', { rid: stall });
         out.push(atob(first.data));
         const next = call('http:read_body', { rid: stall }).then(() => 'read', (e) => e);
         await call('http:cancel_body', { rid: stall });
         out.push(await next);
         return out;
       })().then(done, (e) => done(String(e)));`,
      [base],
    );
    assert.deepEqual(r, ['Request cancelled', 'first\n', 'Request cancelled']);
  });
});

describe("the page's fetch over the native facility", () => {
  let app, server, base;
  before(async () => {
    server = await startHttpServer();
    base = `http://127.0.0.1:${server.port}`;
    // The facility reaches configured services only: the test server is one.
    app = await launchApp(APP, {
      ...env,
      VANTREL_CONFIG: writeConfig(join(dataHome, 'http.json'), { bankLinkBase: base }),
    });
    const code = await bundlePlatformHttp();
    await injectBundle(app, code, '__platformHttp');
  });
  after(async () => {
    await app?.quit();
    await server?.close();
  });

  const inPage = (body, args = []) =>
    app.execAsync(
      `const done = arguments[arguments.length - 1];
       const { nativeFetch } = window.__platformHttp;
       (async () => { ${body} })().then(done, (e) => done({ thrown: e instanceof Error ? e.constructor.name + ': ' + e.message : String(e) }));`,
      args,
    );

  it('behaves like fetch: request options, response fields, text and JSON bodies', async () => {
    const r = await inPage(
      `const res = await nativeFetch(arguments[0] + '/redirect', { headers: { 'X-From': 'page' } });
       const put = await nativeFetch(new Request(arguments[0] + '/echo', { method: 'PUT', body: JSON.stringify({ a: 1 }),
         headers: { 'content-type': 'application/json' } }));
       return { status: res.status, ok: res.ok, statusText: res.statusText, url: res.url,
                test: res.headers.get('x-test'), echo: await res.json(), put: await put.json() };`,
      [base],
    );
    assert.equal(r.status, 200);
    assert.equal(r.ok, true);
    assert.equal(r.statusText, 'OK');
    assert.equal(r.url, `${base}/echo`);
    assert.equal(r.test, 'yes');
    assert.equal(r.echo.headers['x-from'], 'page');
    assert.equal(r.put.method, 'PUT');
    assert.equal(r.put.body, '{"a":1}');
    assert.equal(r.put.headers['content-type'], 'application/json');
  });

  it('streams the body, gives 204 no body and refuses ftp', async () => {
    const r = await inPage(
      `const res = await nativeFetch(arguments[0] + '/chunks?n=3&ms=150');
       const reader = res.body.getReader(); const parts = [];
       for (;;) { const { value, done } = await reader.read(); if (done) break; parts.push(new TextDecoder().decode(value)); }
       const empty = await nativeFetch(arguments[0] + '/status/204');
       let refused = null;
       try { await nativeFetch('ftp://127.0.0.1/x'); } catch (e) { refused = e.constructor.name + ': ' + e.message; }
       return { parts, emptyStatus: empty.status, emptyBody: empty.body, text: await empty.text(), refused };`,
      [base],
    );
    assert.equal(r.parts.join(''), 'part 0\npart 1\npart 2\n');
    assert.ok(r.parts.length >= 2);
    assert.deepEqual([r.emptyStatus, r.emptyBody, r.text], [204, null, '']);
    assert.equal(r.refused, 'TypeError: URL not allowed: ftp://127.0.0.1/x');
  });

  it('fails with "Request cancelled" when aborted before sending, while waiting and while reading', async () => {
    const r = await inPage(
      `const out = [];
       const attempt = async (fn) => { try { await fn(); out.push('no error'); } catch (e) { out.push(e.message); } };
       const early = new AbortController(); early.abort();
       await attempt(() => nativeFetch(arguments[0] + '/echo', { signal: early.signal }));
       const waiting = new AbortController(); setTimeout(() => waiting.abort(), 100);
       await attempt(() => nativeFetch(arguments[0] + '/slow?ms=3000', { signal: waiting.signal }));
       const reading = new AbortController();
       const res = await nativeFetch(arguments[0] + '/stall', { signal: reading.signal });
       setTimeout(() => reading.abort(), 100);
       await attempt(() => res.text());
       return out;`,
      [base],
    );
    assert.deepEqual(r, ['Request cancelled', 'Request cancelled', 'Request cancelled']);
  });
});

describe('the bridge from other pages', () => {
  it('refuses a command from a page outside the app and runs nothing', async () => {
    await withApp(env, async (app) => {
      const text = envelope('kept');
      assert.deepEqual(await app.invoke('store_save', { json: text }), { ok: null });
      await app.navigate('about:blank');
      assert.equal(await app.url(), 'about:blank');
      const refused = await app.invoke('store_save', { json: envelope('from elsewhere') });
      assert.deepEqual(refused, { err: "Commands are accepted only from the app's own pages" });
      assert.equal(statSync(stateFile).size, 12 + Buffer.byteLength(text) + 16);
      // a page script cannot take the window to a web page
      await app.navigate(`${ORIGIN}index.html`);
      await app.exec(`location.href = 'https://example.com/'`);
      await sleep(300);
      assert.ok((await app.url()).startsWith(ORIGIN));
    });
  });
});

describe('closing the window', () => {
  it('keeps a change saved 50 ms before closing', async () => {
    const text = envelope(`closing ${Date.now()}`);
    await withApp(env, async (app) => {
      // Stands in for the data layer: a save debounced by 300 ms, flushed when the host asks
      // before closing (the page's own hook takes the place of the hide events).
      await app.exec(
        `const h = window.webkit.messageHandlers.vantrel;
         let pending = null, timer = 0;
         const flush = () => { if (pending === null) return; clearTimeout(timer);
           h.postMessage({ cmd: 'store_save', args: { json: pending } }); pending = null; };
         window.__vantrelBeforeClose = async () => { flush(); return null; };
         pending = arguments[0];
         timer = setTimeout(flush, 300);
         setTimeout(() => window.close(), 50);`,
        [text],
      );
      await waitFor(
        () => existsSync(stateFile) && statSync(stateFile).size === 12 + Buffer.byteLength(text) + 16,
        'the flushed save',
      );
    });
    await withApp(env, async (app) => {
      assert.deepEqual(await app.invoke('store_load'), { ok: text });
    });
  });
});

describe('native dialogs', () => {
  // The reply the page stored in window.__answer once the dialog closed.
  const answerOf = async (app) => {
    for (let i = 0; i < 200; i++) {
      const answer = await app.exec('return window.__answer ?? null');
      if (answer) return answer;
      await sleep(25);
    }
    assert.fail('the dialog did not answer');
  };

  it('answer with the index of the button pressed, or null when dismissed', async () => {
    await withApp(env, async (app) => {
      const ask = async (key) => {
        await app.exec(
          `window.__answer = undefined;
           window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'dialog:message', args: {
             message: 'Erase all data? This cannot be undone.', title: 'Erase everything', kind: 'warning',
             buttons: ['Cancel', 'Erase'] } }).then((r) => { window.__answer = r; });`,
        );
        execFileSync('xdotool', [
          'search',
          '--sync',
          '--onlyvisible',
          '--name',
          '^Erase everything$',
          'windowfocus',
          '--sync',
        ]);
        execFileSync('xdotool', ['key', key]);
        return answerOf(app);
      };
      assert.deepEqual(await ask('Return'), { ok: 1 }, 'Return presses the last button');
      assert.deepEqual(await ask('Escape'), { ok: null });
    });
  });

  it('save dialog proposes the default name in the home folder and answers the chosen path', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vantrel-home-'));
    await withApp({ ...env, HOME: home }, async (app) => {
      await app.exec(
        `window.__answer = undefined;
         window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'dialog:save', args: { title: 'Save backup',
           defaultPath: 'vantrel-backup-20260102.vantrel', filters: [{ name: 'Vantrel backup', extensions: ['vantrel'] }] } })
           .then((r) => { window.__answer = r; });`,
      );
      execFileSync('xdotool', [
        'search',
        '--sync',
        '--onlyvisible',
        '--name',
        '^Save backup$',
        'windowfocus',
        '--sync',
      ]);
      execFileSync('xdotool', ['key', 'Return']);
      assert.deepEqual(await answerOf(app), { ok: join(home, 'vantrel-backup-20260102.vantrel') });
    });
  });
});

describe('external links', () => {
  it('sends a _blank web link to the system handler and keeps the window on its page', async () => {
    await withApp(env, async (app) => {
      const start = await app.url();
      const r = await app.execAsync(
        `const done = arguments[arguments.length - 1];
         const h = window.webkit.messageHandlers.vantrel;
         const sent = [];
         const post = h.postMessage.bind(h);
         h.postMessage = (m) => { sent.push(m.cmd + ' ' + (m.args.url ?? '')); return post(m); };
         const click = (href, target, init = {}) => {
           const a = document.createElement('a');
           a.href = href; a.target = target; a.textContent = 'x';
           document.body.append(a);
           const e = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
           a.dispatchEvent(e);
           a.remove();
           return e.defaultPrevented;
         };
         const prevented = [
           click('https://example.com/help', '_blank'),
           click('mailto:support@example.com', '_blank'),
           click('https://example.com/ctrl', '', { ctrlKey: true }),
           click('https://example.com/alt', '_blank', { altKey: true }),
         ];
         setTimeout(() => done({ prevented, sent }), 300);`,
      );
      assert.deepEqual(r.prevented, [true, true, true, false]);
      assert.deepEqual(
        r.sent.filter((c) => c.startsWith('opener:')),
        [
          'opener:open_url https://example.com/help',
          'opener:open_url mailto:support@example.com',
          'opener:open_url https://example.com/ctrl',
        ],
      );
      await sleep(300);
      assert.equal(await app.url(), start);
    });
  });
});

describe('downloads from the page', () => {
  it('asks where to save a blob link, proposing its download name, and tells the page', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vantrel-home-'));
    await withApp({ ...env, HOME: home }, async (app) => {
      userInput(); // the user's click that starts the save
      await app.exec(
        `window.__answer = undefined;
         window.__vantrelEmit = (name, payload) => { window.__answer = { name, payload }; };
         const a = document.createElement('a');
         a.href = URL.createObjectURL(new Blob(['date,amount\\r\\n2026-01-02,25'], { type: 'text/csv' }));
         a.download = 'vantrel_transactions_2026-01-02.csv';
         document.body.append(a); a.click(); a.remove();`,
      );
      execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Save file$', 'windowfocus', '--sync']);
      execFileSync('xdotool', ['key', 'Return']);
      const file = join(home, 'vantrel_transactions_2026-01-02.csv');
      await waitFor(() => existsSync(file), 'the saved file');
      assert.equal(readFileSync(file, 'utf8'), 'date,amount\r\n2026-01-02,25');
      let answer = null;
      for (let i = 0; i < 200 && !answer; i++) {
        answer = await app.exec('return window.__answer ?? null');
        if (!answer) await sleep(25);
      }
      assert.deepEqual(answer, {
        name: 'download-finished',
        payload: { name: 'vantrel_transactions_2026-01-02.csv', path: file },
      });
      assert.ok((await app.url()).startsWith(ORIGIN), 'the window stays on its page');
    });
  });
});

describe('one instance per session', () => {
  it('hands a second start to the running app, and closes cleanly when asked to end', async () => {
    const first = spawn(APP, [], {
      env: { ...process.env, ...env, VANTREL_TRACE_LOAD: '1' },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const exited = new Promise((r) => first.once('exit', (code, signal) => r({ code, signal })));
    try {
      await new Promise((resolve, reject) => {
        let out = '';
        first.stdout.on('data', (d) => (out += d).includes('load-finished') && resolve());
        setTimeout(() => reject(new Error('the first instance did not load')), 60000);
      });
      const second = spawnSync(APP, ['--from-second-start'], { env: { ...process.env, ...env }, timeout: 30000 });
      assert.equal(second.status, 0);
      assert.equal(first.exitCode, null, 'the first instance keeps running');
    } finally {
      first.kill('SIGTERM');
    }
    assert.deepEqual(await exited, { code: 0, signal: null });
  });
});

describe('test configuration', () => {
  it('injects the VANTREL_CONFIG object into the page before its scripts run', async () => {
    const file = join(dataHome, 'config.json');
    writeFileSync(file, JSON.stringify({ coingeckoBase: 'http://127.0.0.1:9/</script>' }));
    await withApp({ ...env, VANTREL_CONFIG: file }, async (app) => {
      assert.deepEqual(await app.exec('return window.__VANTREL_CONFIG__'), {
        coingeckoBase: 'http://127.0.0.1:9/</script>',
      });
    });
  });
});

describe('the screenshot', () => {
  it('shows the window', async () => {
    await withApp(env, async (app) => {
      const png = Buffer.from(await app.screenshot(), 'base64');
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      if (process.env.VANTREL_SHOT) writeFileSync(process.env.VANTREL_SHOT, png);
    });
  });
});
