// A fake bank-link service on 127.0.0.1, speaking the app's four POST paths:
//   /api/plaid/desktop/link-token  {}                 → {link_token, hosted_link_url}
//   /api/plaid/desktop/exchange    {link_token}       → {} until the link is finished, then {item_id, institution, sync}
//   /api/plaid/desktop/sync        {localDate, tzOffset} → a sync payload
//   /api/plaid/desktop/unlink      {item_id}          → {} or 404 {error}
// and the hosted linking page, GET /link?token=…: visiting it finishes the
// link and redirects the browser to vantrel://plaid/done (the app's return
// address), as the real page does once the user is through.
//
// In-process: `const bank = await startBankLink({ banks, payload })`; `bank.url`
// is the base address. What it answers can be changed while it runs:
//   bank.failNext(path, {status, body})   the next call of a path answers that (body: object or raw text)
//   bank.setMode('error' | 'garbage' | 'slow' | 'ok')
//       error: every call answers 500 {"error":"Bank service unavailable"}
//       garbage: every call answers 200 with a body that is not JSON
//       slow: the linking page finishes nothing (the link stays pending)
//   bank.setPayload(p)  the sync payload (added/modified/removed/accounts/items); `items` default to the linked ones
// `bank.calls` lists every request as {path, body}; `bank.exchangesFinished` counts
// the exchange answers that carried a finished link.
// Another process: `node testkit/banklink/server.mjs [--port N]` prints {"port":N,"url":…}.
import { createServer } from 'node:http';
import { randomUUID } from 'node:crypto';
import { exitOnSignal, isMain } from '../cli.mjs';

export const PATHS = {
  linkToken: '/api/plaid/desktop/link-token',
  exchange: '/api/plaid/desktop/exchange',
  sync: '/api/plaid/desktop/sync',
  unlink: '/api/plaid/desktop/unlink',
};
export const RETURN_ADDRESS = 'vantrel://plaid/done';

/** The first sync of a newly linked bank: two transactions and two accounts. */
export function firstSync(n = 1) {
  return {
    added: [
      {
        plaidTransactionId: `txn-${n}-1`,
        plaidAccountId: `acc-${n}-chk`,
        date: '2026-12-14',
        at: '2026-12-14T15:20:00.000Z',
        merchant: 'Corner Grocery',
        amountUsd: 42.18,
        category: 'necessary',
        icon: 'grocery',
      },
      {
        plaidTransactionId: `txn-${n}-2`,
        plaidAccountId: `acc-${n}-chk`,
        date: '2026-12-15',
        merchant: 'Night Owl Cinema',
        amountUsd: 18.5,
        category: 'discretionary',
        icon: 'games',
      },
    ],
    accounts: [
      {
        plaidAccountId: `acc-${n}-chk`,
        name: 'Everyday Checking',
        type: 'depository',
        balanceUsd: 2450.75,
        isLiability: false,
      },
      { plaidAccountId: `acc-${n}-card`, name: 'Rewards Card', type: 'credit', balanceUsd: 612.4, isLiability: true },
    ],
  };
}

// Pages in a browser (not the desktop app) call it across origins.
const CORS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'POST',
  'access-control-allow-headers': 'content-type',
};

const BANK_NAMES = [
  'First Harbor Bank',
  'Granite Credit Union',
  'Meridian Savings',
  'Northway Bank',
  'Orchard Trust',
  'Summit Federal',
];

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      try {
        resolve(JSON.parse(Buffer.concat(chunks).toString('utf8')));
      } catch {
        resolve(null);
      }
    });
  });
}

export async function startBankLink({ port = 0, payload = null } = {}) {
  let mode = 'ok';
  let syncPayload = payload;
  /** link_token → {finished, itemId} */
  const tokens = new Map();
  /** item_id → {institution, n} */
  const items = new Map();
  const failures = new Map();
  const calls = [];
  let linked = 0;
  /** Exchange answers that carried a finished link. */
  const finished = { count: 0 };
  let base = '';

  const send = (res, status, body) => {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    res.writeHead(status, { 'content-type': 'application/json', ...CORS }).end(text);
  };

  const accountsOfLinked = () => [...items.values()].flatMap((it) => firstSync(it.n).accounts);

  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (req.method === 'GET' && url.pathname === '/link') {
      const token = url.searchParams.get('token') ?? '';
      calls.push({ path: '/link', body: { token } });
      const t = tokens.get(token);
      if (!t) {
        res.writeHead(404, { 'content-type': 'text/html' }).end('<p>This link has expired.</p>');
        return;
      }
      if (mode !== 'slow' && !t.finished) {
        linked += 1;
        const itemId = `item-${linked}`;
        items.set(itemId, { institution: BANK_NAMES[(linked - 1) % BANK_NAMES.length], n: linked });
        t.finished = true;
        t.itemId = itemId;
      }
      res
        .writeHead(302, { location: RETURN_ADDRESS, 'content-type': 'text/html' })
        .end(`<p>All set — return to Vantrel.</p><script>location.href = ${JSON.stringify(RETURN_ADDRESS)}</script>`);
      return;
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, CORS).end();
      return;
    }
    if (req.method !== 'POST' || !Object.values(PATHS).includes(url.pathname)) {
      send(res, 404, { error: 'not found' });
      return;
    }
    const body = await readBody(req);
    calls.push({ path: url.pathname, body });
    const failure = failures.get(url.pathname);
    if (failure) {
      failures.delete(url.pathname);
      send(res, failure.status, failure.body ?? {});
      return;
    }
    if (mode === 'error') return send(res, 500, { error: 'Bank service unavailable' });
    if (mode === 'garbage') return send(res, 200, '<html>not json');
    if (!body || typeof body !== 'object') return send(res, 400, { error: 'Body must be a JSON object' });

    switch (url.pathname) {
      case PATHS.linkToken: {
        const token = `link-sandbox-${randomUUID()}`;
        tokens.set(token, { finished: false, itemId: null });
        return send(res, 200, {
          link_token: token,
          hosted_link_url: `${base}/link?token=${encodeURIComponent(token)}`,
        });
      }
      case PATHS.exchange: {
        const t = tokens.get(body.link_token);
        if (!t) return send(res, 400, { error: 'Unknown link token' });
        if (!t.finished) return send(res, 200, {});
        const it = items.get(t.itemId);
        if (!it) return send(res, 400, { error: 'Link no longer valid' });
        finished.count += 1;
        return send(res, 200, {
          item_id: t.itemId,
          institution: it.institution,
          sync: {
            ...firstSync(it.n),
            accounts: accountsOfLinked(),
            items: [{ itemId: t.itemId, loginRequired: false }],
          },
        });
      }
      case PATHS.sync: {
        if (
          typeof body.localDate !== 'string' ||
          !/^\d{4}-\d{2}-\d{2}$/.test(body.localDate) ||
          typeof body.tzOffset !== 'number'
        ) {
          return send(res, 400, { error: 'localDate and tzOffset are required' });
        }
        const p = syncPayload ?? { accounts: accountsOfLinked() };
        return send(res, 200, {
          ...p,
          items: p.items ?? [...items.keys()].map((itemId) => ({ itemId, loginRequired: false })),
        });
      }
      case PATHS.unlink: {
        if (!items.delete(body.item_id)) return send(res, 404, { error: 'Item not found' });
        return send(res, 200, {});
      }
    }
  });

  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const actual = server.address().port;
  base = `http://127.0.0.1:${actual}`;
  return {
    port: actual,
    url: base,
    calls,
    items,
    get exchangesFinished() {
      return finished.count;
    },
    setMode(m) {
      mode = m;
    },
    setPayload(p) {
      syncPayload = p;
    },
    failNext(path, answer) {
      failures.set(path, answer);
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

if (isMain(import.meta.url)) {
  const i = process.argv.indexOf('--port');
  const bank = await startBankLink({ port: i > 0 ? Number(process.argv[i + 1]) : 0 });
  console.log(JSON.stringify({ port: bank.port, url: bank.url }));
  exitOnSignal(bank.close);
}
