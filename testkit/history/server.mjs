// Fake price-history sources on 127.0.0.1, one server for both:
//   GET /api/v1/historical-price?currency=USD   → {"prices":[{"time":s,"USD":p},…]}   (mempool-style)
//   GET /charts/market-price?timespan=all&format=json&sampled=false → {"values":[{"x":s,"y":p},…]}
// Either source can be made to answer a status instead (`status: 503`).
// Counts requests per source so tests can tell a cached answer from a fetch.
//
// In-process: `const h = await startHistory({ mempool: pts, charts: pts })`, where
// pts are [ms, usd] pairs; `h.url` is the base for both sources.
// Another process: `node testkit/history/server.mjs [--days 400]` prints {"port":N,"url":…}
// and serves a generated series ending now.
import { createServer } from 'node:http';
import { exitOnSignal, isMain } from '../cli.mjs';

const DAY = 86_400_000;

/** A daily series of `days` points ending at `endMs`, gently rising from `from` usd. */
export function dailySeries(days, endMs = Date.now(), from = 20_000) {
  const out = [];
  for (let i = days - 1; i >= 0; i--) out.push([endMs - i * DAY, Math.round(from + (days - i) * 97.5)]);
  return out;
}

export async function startHistory({ mempool = [], charts = [], port = 0 } = {}) {
  const state = {
    mempool: { points: mempool, status: 200 },
    charts: { points: charts, status: 200 },
  };
  const counts = { mempool: 0, charts: 0 };

  const server = createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    let source = null;
    if (
      req.method === 'GET' &&
      url.pathname === '/api/v1/historical-price' &&
      url.searchParams.get('currency') === 'USD'
    ) {
      source = 'mempool';
    } else if (
      req.method === 'GET' &&
      url.pathname === '/charts/market-price' &&
      url.searchParams.get('timespan') === 'all' &&
      url.searchParams.get('format') === 'json' &&
      url.searchParams.get('sampled') === 'false'
    ) {
      source = 'charts';
    }
    const headers = { 'content-type': 'application/json', 'access-control-allow-origin': '*' };
    if (!source) {
      res.writeHead(404, headers).end('{"error":"not found"}');
      return;
    }
    counts[source] += 1;
    const s = state[source];
    if (s.status !== 200) {
      res.writeHead(s.status, headers).end('{}');
      return;
    }
    const body =
      source === 'mempool'
        ? { prices: s.points.map(([t, usd]) => ({ time: Math.floor(t / 1000), USD: usd })) }
        : { values: s.points.map(([t, y]) => ({ x: Math.floor(t / 1000), y })) };
    res.writeHead(200, headers).end(JSON.stringify(body));
  });

  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const actual = server.address().port;
  return {
    port: actual,
    url: `http://127.0.0.1:${actual}`,
    counts,
    /** Replace a source's points ([ms, usd] pairs) and/or its answer status. */
    set(source, { points, status } = {}) {
      if (points) state[source].points = points;
      if (status) state[source].status = status;
    },
    async close() {
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

if (isMain(import.meta.url)) {
  const args = process.argv.slice(2);
  const i = args.indexOf('--days');
  const days = i >= 0 ? Number(args[i + 1]) : 400;
  const all = dailySeries(days);
  const h = await startHistory({ charts: all, mempool: all.slice(-40) });
  process.stdout.write(JSON.stringify({ port: h.port, url: h.url }) + '\n');
  exitOnSignal(() => h.close());
}
