// A fake release service on 127.0.0.1, with keys and signatures made at test
// time by Debian's minisign tool:
//   GET /releases/latest.json   {"version","notes","pub_date","platforms":{"<platform>":{"url","signature"}}}
//   GET /downloads/<file>       the bundle the manifest names (its length announced unless asked not to)
// What it answers is set with `set({...})`: any version (the running one for
// "no update"), the bundle and its signature, the platform the entry is for,
// and the faults: a changed bundle, a manifest that is not JSON, a download cut
// short, a download without a length.
//
// In-process: `const r = await startReleases({ version, bundle, signature })`;
// `r.url` is the release service's base address.
// Another process: `node testkit/releases/server.mjs --bundle FILE --version V`
// makes a key pair, signs FILE and prints {"port","url","publicKey"}.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { exitOnSignal, isMain } from '../cli.mjs';

export const PLATFORM = 'linux-x86_64';

function minisign(args) {
  const r = spawnSync('minisign', args, { encoding: 'utf8', input: '' });
  if (r.status !== 0) throw new Error(`minisign ${args.join(' ')}: ${r.stderr || r.error}`);
  return r.stdout;
}

/**
 * A new minisign key pair in `dir`: the files, and `publicKey`, the base64 of
 * the two-line public-key file, as the app is configured with it.
 */
export function makeKeyPair(dir = mkdtempSync(join(tmpdir(), 'vantrel-release-key-'))) {
  const pub = join(dir, 'release.pub');
  const sec = join(dir, 'release.key');
  minisign(['-G', '-f', '-W', '-p', pub, '-s', sec]);
  const text = readFileSync(pub);
  const keyId = /minisign public key ([0-9A-F]+)/.exec(text.toString('utf8'))?.[1];
  return { pub, sec, keyId, publicKey: text.toString('base64') };
}

/**
 * The manifest's "signature" of `file`: the base64 of its minisign signature
 * file, prehashed unless `legacy`.
 */
export function signFile(file, key, { legacy = false, trusted = 'timestamp:0\tfile:bundle.tar.gz' } = {}) {
  const sig = `${file}.minisig`;
  minisign(['-S', ...(legacy ? ['-l'] : []), '-s', key.sec, '-m', file, '-x', sig, '-t', trusted]);
  return readFileSync(sig).toString('base64');
}

/**
 * @param {object} o
 * @param {string} o.version        the manifest's version
 * @param {Buffer} [o.bundle]       the bundle served for download
 * @param {string} [o.signature]    its signature, as signFile gives it
 */
export async function startReleases(o) {
  let state = {
    version: o.version,
    notes: 'Faster start-up and a clearer settings screen.',
    pubDate: '2026-12-10T09:00:00Z',
    platform: PLATFORM,
    bundle: o.bundle ?? Buffer.alloc(0),
    signature: o.signature ?? '',
    /** "ok" | "tampered" (one byte changed) | "truncated" (half, then the connection drops) | "no-length" */
    download: 'ok',
    /** "ok" | "garbage" (not JSON) */
    manifest: 'ok',
  };
  const counts = { manifest: 0, download: 0 };
  let base = '';

  const server = createServer((req, res) => {
    const path = new URL(req.url ?? '/', 'http://127.0.0.1').pathname;
    if (req.method === 'GET' && path === '/releases/latest.json') {
      counts.manifest += 1;
      if (state.manifest === 'garbage') {
        res.writeHead(200, { 'content-type': 'text/html' }).end('<html><body>Service unavailable</body></html>');
        return;
      }
      const manifest = {
        version: state.version,
        notes: state.notes,
        pub_date: state.pubDate,
        platforms: {
          [state.platform]: {
            url: `${base}/downloads/vantrel-${state.version}-${state.platform}.tar.gz`,
            signature: state.signature,
          },
        },
      };
      res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(manifest));
      return;
    }
    if (req.method === 'GET' && path.startsWith('/downloads/')) {
      counts.download += 1;
      let body = state.bundle;
      if (state.download === 'tampered') {
        body = Buffer.from(body);
        body[body.length >> 1] ^= 0x01;
      }
      if (state.download === 'no-length') {
        // Chunked: no length is announced.
        res.writeHead(200, { 'content-type': 'application/gzip' });
        for (let i = 0; i < body.length; i += 65536) res.write(body.subarray(i, i + 65536));
        res.end();
        return;
      }
      res.writeHead(200, { 'content-type': 'application/gzip', 'content-length': body.length });
      if (state.download === 'truncated') {
        res.write(body.subarray(0, body.length >> 1), () => res.destroy());
        return;
      }
      res.end(body);
      return;
    }
    res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
  });

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = server.address().port;
  base = `http://127.0.0.1:${port}`;
  return {
    port,
    url: base,
    counts,
    /** Changes what the service answers from the next request on. */
    set(changes) {
      state = { ...state, ...changes };
    },
    async close() {
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

if (isMain(import.meta.url)) {
  const arg = (name) => {
    const i = process.argv.indexOf(name);
    return i >= 0 ? process.argv[i + 1] : undefined;
  };
  const file = arg('--bundle');
  const version = arg('--version');
  if (!file || !version) {
    console.error('usage: node testkit/releases/server.mjs --bundle FILE --version VERSION');
    process.exit(2);
  }
  const key = makeKeyPair();
  const r = await startReleases({ version, bundle: readFileSync(file), signature: signFile(file, key) });
  console.log(JSON.stringify({ port: r.port, url: r.url, publicKey: key.publicKey }));
  exitOnSignal(() => r.close());
}
