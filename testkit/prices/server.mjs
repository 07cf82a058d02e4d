// Fake spot price providers on 127.0.0.1, one server for all four:
//   GET /api/v3/simple/price?ids=bitcoin&vs_currencies=usd,…&include_24hr_change=true   (CoinGecko simple price)
//   GET /ticker                     (Blockchain ticker)
//   GET /api/v1/prices              (mempool-style prices)
//   GET /v2/prices/BTC-USD/spot     (Coinbase spot)
// Each provider answers from a price map in its own format, or fails with a
// status (`{ status: 503 }`), or answers garbage (`{ garbage: true }`: a 200
// whose body is not JSON). Requests are counted per provider, and each one's
// Origin header is kept: a request made by the host's HTTP facility has none,
// one made by the web view's own fetch carries the page's origin.
//
// In-process: `const s = await startPrices({ prices: { USD: 100000, EUR: 92000 }, change24h: 1.5 })`;
// `s.url` is the base for all four providers.
// Another process: `node testkit/prices/server.mjs [--usd 100000]` prints {"port":N,"url":…}.
import { createServer } from 'node:http';
import { exitOnSignal, isMain } from '../cli.mjs';

export const PROVIDERS = ['coingecko', 'blockchain', 'mempool', 'coinbase'];
export const CODES = ['USD', 'CAD', 'AUD', 'EUR', 'GBP', 'INR', 'JPY', 'CHF'];

/** Per-code prices in the proportions of the app's fallback rates, for a given US-dollar price. */
export function fullPrices(usd) {
  const fx = { USD: 1, CAD: 1.42, AUD: 1.44, EUR: 0.87, GBP: 0.75, INR: 95, JPY: 161, CHF: 0.8 };
  return Object.fromEntries(CODES.map((c) => [c, Math.round(usd * fx[c] * 100) / 100]));
}

/** The body each provider sends, in that provider's own format. */
export function bodyFor(provider, prices, change24h = 0) {
  const present = CODES.filter((c) => prices[c] !== undefined);
  switch (provider) {
    case 'coingecko': {
      const bitcoin = {};
      for (const c of present) bitcoin[c.toLowerCase()] = prices[c];
      for (const c of present) bitcoin[`${c.toLowerCase()}_24h_change`] = change24h;
      return { bitcoin };
    }
    case 'blockchain': {
      const out = {};
      for (const c of present) {
        const p = prices[c];
        out[c] = { '15m': p, last: p, buy: p, sell: p, symbol: c };
      }
      return out;
    }
    case 'mempool': {
      const out = { time: Math.floor(Date.now() / 1000) };
      for (const c of present) out[c] = prices[c];
      return out;
    }
    case 'coinbase':
      return { data: { amount: String(prices.USD), base: 'BTC', currency: 'USD' } };
    default:
      throw new Error(`unknown provider ${provider}`);
  }
}

const VS = 'usd,cad,aud,eur,gbp,inr,jpy,chf';

function route(req) {
  const url = new URL(req.url ?? '/', 'http://127.0.0.1');
  if (req.method !== 'GET') return null;
  if (
    url.pathname === '/api/v3/simple/price' &&
    url.searchParams.get('ids') === 'bitcoin' &&
    url.searchParams.get('vs_currencies') === VS &&
    url.searchParams.get('include_24hr_change') === 'true'
  )
    return 'coingecko';
  if (url.pathname === '/ticker') return 'blockchain';
  if (url.pathname === '/api/v1/prices') return 'mempool';
  if (url.pathname === '/v2/prices/BTC-USD/spot') return 'coinbase';
  return null;
}

/**
 * @param {{ prices?: Record<string, number>, change24h?: number, port?: number }} o
 */
export async function startPrices({ prices = fullPrices(100_000), change24h = 0, port = 0 } = {}) {
  const state = Object.fromEntries(
    PROVIDERS.map((p) => [p, { prices, change24h, status: 200, garbage: false, body: undefined }]),
  );
  const counts = Object.fromEntries(PROVIDERS.map((p) => [p, 0]));
  const requests = [];

  const server = createServer((req, res) => {
    const provider = route(req);
    const headers = {
      'content-type': 'application/json',
      'access-control-allow-origin': '*',
      'cache-control': 'no-store',
    };
    if (!provider) {
      res.writeHead(404, headers).end('{"error":"not found"}');
      return;
    }
    counts[provider] += 1;
    requests.push({ provider, origin: req.headers.origin ?? null });
    const s = state[provider];
    if (s.status !== 200) {
      res.writeHead(s.status, headers).end(JSON.stringify({ error: `status ${s.status}` }));
      return;
    }
    if (s.garbage) {
      res.writeHead(200, { ...headers, 'content-type': 'text/html' }).end('<html>rate limited</html>');
      return;
    }
    const body = s.body !== undefined ? s.body : bodyFor(provider, s.prices, s.change24h);
    res.writeHead(200, headers).end(JSON.stringify(body));
  });

  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const actual = server.address().port;
  const url = `http://127.0.0.1:${actual}`;
  return {
    port: actual,
    url,
    counts,
    requests,
    /** Base addresses for the app's configuration, all four pointing here. */
    config: { coingeckoBase: url, blockchainTickerBase: url, mempoolPriceBase: url, coinbaseBase: url },
    /**
     * Changes what one provider (or all, with '*') answers: new prices or change,
     * a failing status, garbage, or a raw JSON body; `{ status: 200 }` answers normally again.
     */
    set(provider, o = {}) {
      for (const p of provider === '*' ? PROVIDERS : [provider]) {
        const s = state[p];
        if (o.prices) s.prices = o.prices;
        if (o.change24h !== undefined) s.change24h = o.change24h;
        if (o.status !== undefined) s.status = o.status;
        if (o.garbage !== undefined) s.garbage = o.garbage;
        if ('body' in o) s.body = o.body;
      }
    },
    async close() {
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

if (isMain(import.meta.url)) {
  const args = process.argv.slice(2);
  const i = args.indexOf('--usd');
  const usd = i >= 0 ? Number(args[i + 1]) : 100_000;
  const s = await startPrices({ prices: fullPrices(usd), change24h: 1.25 });
  process.stdout.write(JSON.stringify({ port: s.port, url: s.url, config: s.config }) + '\n');
  exitOnSignal(() => s.close());
}
