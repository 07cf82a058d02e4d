// Many small requests through the page's fetch over the native facility, four
// at a time as the wallet scan makes them: every one must settle promptly.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startHttpServer } from '../../testkit/http/server.mjs';
import { bundlePlatformHttp, injectBundle, launchApp, writeConfig } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

const COUNT = 400;

let app, server, base;
before(async () => {
  server = await startHttpServer();
  base = `http://127.0.0.1:${server.port}`;
  const home = mkdtempSync(join(tmpdir(), 'vantrel-http-stress-'));
  // the test server is a configured service: the facility reaches no other
  app = await launchApp(APP, {
    XDG_DATA_HOME: home,
    VANTREL_CONFIG: writeConfig(join(home, 'config.json'), { bankLinkBase: base }),
  });
  const code = await bundlePlatformHttp();
  await injectBundle(app, code, '__platformHttp');
});
after(async () => {
  await app?.quit();
  await server?.close();
});

it(`settles ${COUNT} requests made four at a time, each within 3 s`, async () => {
  await app.exec(
    `const { nativeFetch } = window.__platformHttp;
     const [base, count] = arguments;
     const run = window.__stress = { failed: [], settled: 0, slowest: 0, ms: null };
     let next = 0;
     const one = async (i) => {
       const ctl = new AbortController();
       const started = performance.now();
       const timer = setTimeout(() => ctl.abort(), 3000);
       try {
         // Every third body comes in parts, so reads also wait on the host.
         const chunked = i % 3 === 0;
         const path = chunked ? '/chunks?n=3&ms=' + (1 + (i % 4)) : '/slow?ms=' + (i % 7);
         const res = await nativeFetch(base + path + '&i=' + i, { signal: ctl.signal });
         const text = await res.text();
         if (text !== (chunked ? 'part 0\\npart 1\\npart 2\\n' : 'slow')) run.failed.push(i + ': ' + text);
       } catch (e) {
         run.failed.push(i + ': ' + (e && e.message));
       } finally {
         clearTimeout(timer);
         run.slowest = Math.max(run.slowest, Math.round(performance.now() - started));
         run.settled++;
       }
     };
     const worker = async () => { while (next < count) await one(next++); };
     // Steady garbage keeps the collector busy while bodies are being read.
     const junk = setInterval(() => { let a = []; for (let k = 0; k < 5000; k++) a.push({ k, s: 'x' + k }); a = null; }, 20);
     const t0 = performance.now();
     Promise.all([worker(), worker(), worker(), worker()]).then(() => { clearInterval(junk); run.ms = Math.round(performance.now() - t0); });
     return true;`,
    [base, COUNT],
  );
  // A lost request or reply shows as a 3 s abort ("Request cancelled") or as
  // a run that never ends.
  let r;
  for (const end = Date.now() + 50_000; Date.now() < end; await sleep(250)) {
    r = await app.exec('return window.__stress');
    if (r.ms !== null) break;
  }
  assert.notEqual(r.ms, null, `${r.settled} of ${COUNT} requests settled`);
  assert.deepEqual(r.failed, []);
  console.log(`${COUNT} requests in ${r.ms} ms, slowest ${r.slowest} ms`);
});
