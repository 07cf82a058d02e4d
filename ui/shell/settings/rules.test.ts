import { describe, expect, it } from 'vitest';
import {
  bankSyncSub,
  diagnosticLines,
  financesValue,
  footerText,
  normalizeEndpoint,
  notificationPrefs,
  tipCheckText,
  walletRow,
  type DiagnosticFacts,
} from './rules';
import type { TipCheck } from '../../wallet';

const NOW = Date.UTC(2026, 2, 10, 12);

const full: DiagnosticFacts = {
  version: '0.6.2',
  platform: 'Linux x86_64',
  desktop: true,
  storage: 'json-file',
  counts: { transactions: 12, goals: 2, accounts: 3, snapshots: 40 },
  walletMode: 'xpub',
  endpoint: 'https://node.local/api',
  lastBackupAt: '2026-03-07T00:00:00.000Z',
  nowMs: NOW,
};

describe('diagnostic info', () => {
  it('gives the seven lines with every fact present', () => {
    expect(diagnosticLines(full).join('\n')).toBe(
      [
        'Vantrel Desktop 0.6.2 (beta)',
        'Platform: Linux x86_64 · desktop',
        'Storage: json-file',
        'Rows: 12 txns · 2 goals · 3 accounts · 40 snapshots',
        'Wallet: xpub',
        'Endpoint: https://node.local/api',
        'Last backup: 4d ago',
      ].join('\n'),
    );
  });

  it('names what is absent', () => {
    const lines = diagnosticLines({
      ...full,
      version: null,
      desktop: false,
      storage: 'local-storage',
      counts: { transactions: 0, goals: 0, accounts: 0, snapshots: 0 },
      walletMode: null,
      endpoint: null,
      lastBackupAt: null,
    });
    expect(lines).toEqual([
      'Vantrel Desktop unknown (beta)',
      'Platform: Linux x86_64 · browser',
      'Storage: local-storage',
      'Rows: 0 txns · 0 goals · 0 accounts · 0 snapshots',
      'Wallet: none',
      'Endpoint: default',
      'Last backup: never',
    ]);
  });

  it.each([
    ['2026-03-10T00:00:00.000Z', '1d ago'], // 12 hours rounds up
    ['2026-03-10T06:00:01.000Z', '0d ago'],
    ['not a time', 'never'],
  ])('last backup %s reads %s', (at, text) => {
    expect(diagnosticLines({ ...full, lastBackupAt: at })[6]).toBe(`Last backup: ${text}`);
  });
});

describe('settings texts', () => {
  it.each([
    ['  https://x.example//  ', 'https://x.example'],
    ['https://node.local/api', 'https://node.local/api'],
    ['   ', null],
    ['', null],
    ['///', null],
  ])('endpoint %j is stored as %j', (typed, stored) => {
    expect(normalizeEndpoint(typed)).toBe(stored);
  });

  const NODE = 'http://umbrel.local:3002/api';
  it.each<[TipCheck, 'ok' | 'error', string]>([
    [{ ok: true, height: 875_123 }, 'ok', 'umbrel.local:3002 answers — latest block 875,123.'],
    [
      { ok: false, reason: 'status', status: 404 },
      'error',
      'umbrel.local:3002 answered with status 404. That is not the block-explorer API: its address usually ends in /api.',
    ],
    [
      { ok: false, reason: 'status', status: 503 },
      'error',
      'umbrel.local:3002 answered with status 503. It has a problem of its own; try again later.',
    ],
    [
      { ok: false, reason: 'format' },
      'error',
      'umbrel.local:3002 answered, but not with a block height. That is not the block-explorer API: its address usually ends in /api.',
    ],
    [{ ok: false, reason: 'timeout' }, 'error', 'No answer from umbrel.local:3002 within 10 seconds.'],
    [
      { ok: false, reason: 'network', message: 'Failed to connect to umbrel.local port 3002' },
      'error',
      'No answer from umbrel.local:3002: Failed to connect to umbrel.local port 3002',
    ],
    // the host's own words about the user's proxy stand alone
    [
      { ok: false, reason: 'network', message: 'The proxy at 127.0.0.1:9050 does not answer.' },
      'error',
      'The proxy at 127.0.0.1:9050 does not answer.',
    ],
  ])('endpoint check %j', (r, tone, text) => {
    expect(tipCheckText(NODE, r, 10_000)).toEqual({ tone, text });
  });

  it.each([
    [0, 'Connect your bank — transactions sync automatically, stored on this device'],
    [1, '1 bank connected — auto-sync on'],
    [2, '2 banks connected — auto-sync on'],
  ])('%i linked banks → %s', (n, text) => {
    expect(bankSyncSub(n)).toBe(text);
  });

  it.each([
    [2, true, '3 accounts'],
    [2, false, '2 accounts'],
    [0, true, '1 accounts'],
  ])('%i accounts, wallet %s → %s', (n, wallet, text) => {
    expect(financesValue(n, wallet)).toBe(text);
  });

  it.each([
    [null, 0, { title: 'Connected Wallet', sub: 'Not connected — tap to add', value: null }],
    ['xpub', 0.12345, { title: 'Connected Wallet', sub: '0.1235 BTC tracked', value: 'Edit Wallet' }],
    ['manual', 2, { title: 'Bitcoin Balance', sub: '2.0000 BTC tracked · manual', value: 'Update Balance' }],
  ] as const)('wallet row for mode %s', (mode, balance, row) => {
    expect(walletRow(mode, balance)).toEqual(row);
  });

  it('prints the version in the footer only when it is known', () => {
    expect(footerText('0.6.2')).toBe('Vantrel v0.6.2 · Desktop beta · Your data never leaves this computer');
    expect(footerText(null)).toBe('Vantrel · Desktop beta · Your data never leaves this computer');
  });

  it('reads the stored notification switches over their defaults', () => {
    expect(notificationPrefs(undefined)).toEqual({ weekly: true, wasteful: true, milestone: false, balance: false });
    expect(notificationPrefs({ weekly: false, milestone: true, balance: 'yes' })).toEqual({
      weekly: false,
      wasteful: true,
      milestone: true,
      balance: false,
    });
  });
});
