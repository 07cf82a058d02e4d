// Fake Esplora block explorer on 127.0.0.1: GET <root>/address/<address> answers
// { address, chain_stats, mempool_stats } like the public API, and
// GET <root>/blocks/tip/height the chain's height as plain text. Any path prefix
// before "/address/" is a root, so one server can stand in for several services
// ("/a/api", "/b/api") and tests can tell attempts apart by root.
//
// Knobs: latency per request, rules that answer a status (429, 500, …) or never
// answer (time-outs) for matching roots/addresses a number of times, and
// counters: total requests, requests in flight and their maximum, a request log.
//
// In-process: `const es = await startEsplora({ latencyMs: 50 })`.
// Another process: `node testkit/esplora/server.mjs [--fixture bip84] [--latency 50]`
// prints {"port":N,"url":"http://127.0.0.1:N/api"} and takes control requests:
// POST /__control {latencyMs?, addresses?, rules?, tipHeight?, reset?}, GET /__control/stats.
import { createServer } from 'node:http';
import { exitOnSignal, isMain } from '../cli.mjs';

/** The published test-vector wallets with balances on some of their addresses. */
import fixtures from './fixtures.json' with { type: 'json' };

export const FIXTURES = fixtures;

/** Stats of an address: chain (confirmed) and mempool (unconfirmed) funded/spent sums and counts. */
export function stats({ funded = 0, spent = 0, txs, mempoolFunded = 0, mempoolSpent = 0, mempoolTxs } = {}) {
  return {
    chain_stats: {
      funded_txo_count: 0,
      funded_txo_sum: funded,
      spent_txo_count: 0,
      spent_txo_sum: spent,
      tx_count: txs ?? (funded || spent ? 1 : 0),
    },
    mempool_stats: {
      funded_txo_count: 0,
      funded_txo_sum: mempoolFunded,
      spent_txo_count: 0,
      spent_txo_sum: mempoolSpent,
      tx_count: mempoolTxs ?? (mempoolFunded || mempoolSpent ? 1 : 0),
    },
  };
}

const EMPTY = stats();

/** The height the tip endpoint answers unless told otherwise. */
export const TIP_HEIGHT = 875_000;

export async function startEsplora({
  latencyMs = 0,
  addresses = {},
  rules = [],
  port = 0,
  tipHeight = TIP_HEIGHT,
} = {}) {
  const state = {
    latencyMs,
    tipHeight,
    addresses: new Map(Object.entries(addresses)),
    rules: rules.map((r) => ({ ...r })),
  };
  const counters = { requests: 0, inFlight: 0, maxInFlight: 0, log: [], tips: 0 };
  const hanging = new Set();

  function setAddresses(map) {
    for (const [a, s] of Object.entries(map)) state.addresses.set(a, s);
  }
  function configure(c) {
    if (c.reset) reset();
    if (typeof c.latencyMs === 'number') state.latencyMs = c.latencyMs;
    if (c.addresses) setAddresses(c.addresses);
    if (c.rules) state.rules.push(...c.rules.map((r) => ({ ...r })));
    if (typeof c.tipHeight === 'number') state.tipHeight = c.tipHeight;
  }
  function reset() {
    state.addresses.clear();
    state.rules = [];
    state.latencyMs = 0;
    state.tipHeight = TIP_HEIGHT;
    resetCounters();
  }
  function resetCounters() {
    counters.requests = 0;
    counters.tips = 0;
    counters.maxInFlight = counters.inFlight;
    counters.log = [];
  }
  function matchRule(root, address) {
    for (const r of state.rules) {
      if ((r.times ?? Infinity) <= 0) continue;
      if (r.root !== undefined && r.root !== root) continue;
      if (r.address !== undefined && r.address !== address) continue;
      if (r.times !== undefined) r.times--;
      return r;
    }
    return null;
  }
  function send(res, status, body) {
    res.writeHead(status, {
      'content-type': 'application/json',
      'access-control-allow-origin': '*',
      'cache-control': 'no-store',
    });
    res.end(typeof body === 'string' ? body : JSON.stringify(body));
  }

  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'access-control-allow-origin': '*',
        'access-control-allow-methods': 'GET',
        'access-control-allow-headers': '*',
      });
      return res.end();
    }
    if (url.pathname === '/__control/stats') return send(res, 200, snapshot());
    if (url.pathname === '/__control' && req.method === 'POST') {
      let text = '';
      req.on('data', (d) => (text += d));
      req.on('end', () => {
        try {
          configure(JSON.parse(text || '{}'));
          send(res, 200, { ok: true });
        } catch (e) {
          send(res, 400, { error: String(e) });
        }
      });
      return;
    }
    const tip = /^(.*)\/blocks\/tip\/height$/.exec(url.pathname);
    if (req.method === 'GET' && tip) {
      // rules name the tip by the address "tip"
      counters.tips++;
      const rule = matchRule(tip[1], 'tip');
      if (rule?.hang) {
        hanging.add(res);
        res.on('close', () => hanging.delete(res));
        return;
      }
      const answer = () => {
        res.writeHead(rule?.status ?? 200, {
          'content-type': 'text/plain',
          'access-control-allow-origin': '*',
          'cache-control': 'no-store',
        });
        res.end(rule?.status ? (rule.body ?? `status ${rule.status}`) : String(state.tipHeight));
      };
      if (state.latencyMs > 0) setTimeout(answer, state.latencyMs);
      else answer();
      return;
    }
    const m = /^(.*)\/address\/([^/]+)$/.exec(url.pathname);
    if (req.method !== 'GET' || !m) return send(res, 404, 'Not found');
    const root = m[1];
    const address = decodeURIComponent(m[2]);
    counters.requests++;
    counters.inFlight++;
    counters.maxInFlight = Math.max(counters.maxInFlight, counters.inFlight);
    counters.log.push({ root, address, at: Date.now() });
    let finished = false;
    const finish = () => {
      if (finished) return;
      finished = true;
      counters.inFlight--;
    };
    res.on('close', finish);
    const rule = matchRule(root, address);
    if (rule?.hang) {
      hanging.add(res);
      res.on('close', () => hanging.delete(res));
      return;
    }
    const answer = () => {
      if (rule?.status) send(res, rule.status, rule.body ?? `status ${rule.status}`);
      else send(res, 200, { address, ...(state.addresses.get(address) ?? EMPTY) });
      finish();
    };
    if (state.latencyMs > 0) setTimeout(answer, state.latencyMs);
    else answer();
  });
  server.keepAliveTimeout = 30_000;

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const actualPort = server.address().port;

  function snapshot() {
    return {
      requests: counters.requests,
      inFlight: counters.inFlight,
      maxInFlight: counters.maxInFlight,
      log: counters.log.slice(),
      tipRequests: counters.tips,
    };
  }

  return {
    port: actualPort,
    /** The API root for a path prefix, e.g. root('/a/api'). */
    root: (prefix = '/api') => `http://127.0.0.1:${actualPort}${prefix}`,
    get tipHeight() {
      return state.tipHeight;
    },
    set tipHeight(h) {
      state.tipHeight = h;
    },
    get latencyMs() {
      return state.latencyMs;
    },
    set latencyMs(ms) {
      state.latencyMs = ms;
    },
    setAddresses,
    /** Answers `status` (or hangs with `hang: true`) for matching requests, `times` times (default: always). */
    addRule: (rule) => state.rules.push({ ...rule }),
    clearRules: () => (state.rules = []),
    configure,
    reset,
    resetCounters,
    stats: snapshot,
    async close() {
      for (const res of hanging) res.destroy();
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

/** Address → stats of a fixture wallet from fixtures.json. */
export function fixtureAddresses(name) {
  const f = FIXTURES[name];
  if (!f) throw new Error(`unknown fixture ${name}`);
  return Object.fromEntries(Object.entries(f.balances).map(([a, s]) => [a, stats(s)]));
}

if (isMain(import.meta.url)) {
  const args = process.argv.slice(2);
  const opt = (name) => {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : undefined;
  };
  const fixtures = args.flatMap((a, i) => (args[i - 1] === '--fixture' ? [a] : []));
  const addresses = Object.assign({}, ...fixtures.map(fixtureAddresses));
  const es = await startEsplora({
    latencyMs: Number(opt('--latency') ?? 0),
    addresses,
    port: Number(opt('--port') ?? 0),
  });
  process.stdout.write(JSON.stringify({ port: es.port, url: es.root('/api') }) + '\n');
  exitOnSignal(() => es.close());
}
