import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { useState } from 'react';
import { startEsplora, fixtureAddresses, FIXTURES, type FakeEsplora } from '../../../testkit/esplora/server.mjs';
import { provider, ready } from '../../data/cache';
import { setBtcPrice } from '../../market/spot';
import { ABANDON_FINGERPRINT, BIP84_ACCOUNT_XPUB } from '../../wallet/vectors.fixture';
import { initialAnswers, type Answers } from './answers';
import { WalletStep } from './WalletStep';

// real HTTP to a local fake explorer on a shared machine
vi.setConfig({ testTimeout: 30_000 });

let es: FakeEsplora;
let answers: Answers;
let moved = 0;

beforeAll(async () => {
  es = await startEsplora({ addresses: fixtureAddresses('bip84'), latencyMs: 0 });
  (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { esploraRoots: [es.root('/a/api')] };
  // a price has arrived, so a stored balance does not wait for one
  setBtcPrice({ usd: 80_000 });
  await ready();
});
afterAll(() => es.close());
afterEach(cleanup);
beforeEach(async () => {
  es.resetCounters();
  moved = 0;
  await provider.wallet.clear();
});

function Step() {
  const [a, setA] = useState(initialAnswers);
  answers = a;
  return (
    <WalletStep
      answers={a}
      update={(p) => setA((x) => ({ ...x, ...p }))}
      next={() => {
        moved++;
      }}
      slowAfterMs={150}
    />
  );
}

/** Until the abandoned scan has made its last request. */
async function scanSettled() {
  let last = -1;
  await waitFor(
    () => {
      const s = es.stats();
      const settled = s.inFlight === 0 && s.requests === last;
      last = s.requests;
      expect(settled).toBe(true);
    },
    { timeout: 20_000, interval: 250 },
  );
}

it('saves a previewed key without scanning it again and moves on', async () => {
  render(<Step />);
  fireEvent.change(screen.getByLabelText('Extended public key'), { target: { value: `  ${FIXTURES.bip84.key}\n` } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect wallet' }));
  expect(screen.getByRole('heading').textContent).toBe('Reading your wallet');
  await screen.findByRole('heading', { name: 'Found it.' }, { timeout: 20_000 });
  expect(screen.getByText('0.0016', { exact: false })).toBeTruthy();
  const scanned = es.stats().requests;

  fireEvent.click(screen.getByRole('button', { name: /Looks Right — Save & Continue/ }));
  await waitFor(() => expect(moved).toBe(1));
  expect(answers).toMatchObject({ walletConnected: true, walletBtc: 0.0016, walletManual: false });
  expect(await provider.wallet.get()).toMatchObject({ mode: 'xpub', xpub: FIXTURES.bip84.key, balanceBtc: 0.0016 });
  expect(es.stats().requests).toBe(scanned);
});

it('lets a slow scan go for a typed balance, which the late scan does not overwrite', async () => {
  const before = (await provider.wallet.listSnapshots()).length;
  es.configure({ latencyMs: 20 });
  render(<Step />);
  fireEvent.change(screen.getByLabelText('Extended public key'), { target: { value: FIXTURES.bip84.key } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect wallet' }));
  await screen.findByText(/Taking longer than usual/);
  fireEvent.click(screen.getByRole('button', { name: 'Enter balance manually' }));

  fireEvent.change(screen.getByLabelText('BTC in cold storage'), { target: { value: '0.5.2x' } });
  expect((screen.getByLabelText('BTC in cold storage') as HTMLInputElement).value).toBe('0.52');
  fireEvent.click(screen.getByRole('button', { name: 'Add balance' }));
  await screen.findByRole('heading', { name: 'Balance saved' });
  expect(screen.getByText('SAVED · MANUAL BALANCE')).toBeTruthy();

  await act(scanSettled);
  expect(screen.getByRole('heading').textContent).toBe('Balance saved');
  expect(answers).toMatchObject({ walletConnected: true, walletBtc: 0.52, walletManual: true });
  expect(await provider.wallet.get()).toMatchObject({ mode: 'manual', balanceBtc: 0.52, xpub: null });
  expect((await provider.wallet.listSnapshots()).length).toBe(before + 1);
  expect(moved).toBe(0);
  es.configure({ latencyMs: 0 });
});

it.each([
  [
    'xprv9s21ZrQH143K3QTDL4LXw2F7HEK3wJUD2nW2nRk4stbPy6cq3jPPqjiChkVvvNKmPGJxWUtg6LnF5kejMRNNU3TGtRBeJgk33yuGBxrMPHi',
    "Doesn't look like an extended public key. It should start with xpub, ypub, or zpub.",
  ],
  ['zpub6rFR7y4Q2AijBEqTUquhVz398htDFrtymD9xYYfG1m4', 'That key looks too short or too long — try copying it again.'],
])('names what is wrong with a refused key (%#) and clears it on the next edit', async (key, message) => {
  render(<Step />);
  const box = screen.getByLabelText('Extended public key');
  fireEvent.change(box, { target: { value: key } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect wallet' }));
  expect(screen.getByRole('alert').textContent).toBe(message);
  fireEvent.change(box, { target: { value: `${key}x` } });
  expect(screen.queryByRole('alert')).toBeNull();
  expect(es.stats().requests).toBe(0);
});

it('takes a descriptor from a node, shows its first addresses before saving, and stores it as given', async () => {
  const desc = `wpkh([${ABANDON_FINGERPRINT}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`;
  render(<Step />);
  fireEvent.change(screen.getByLabelText('Extended public key'), { target: { value: `${desc}#zzzzzzzz` } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect wallet' }));
  expect(screen.getByRole('alert').textContent).toMatch(/checksum/i);
  expect(es.stats().requests).toBe(0);

  fireEvent.change(screen.getByLabelText('Extended public key'), { target: { value: desc } });
  fireEvent.click(screen.getByRole('button', { name: 'Connect wallet' }));
  await screen.findByRole('heading', { name: 'Found it.' }, { timeout: 20_000 });
  expect(screen.getByText(/This descriptor has no checksum/)).toBeTruthy();
  expect(screen.getByRole('group', { name: 'Native SegWit (P2WPKH)' }).textContent).toContain(
    'bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu',
  );
  fireEvent.click(screen.getByRole('button', { name: /Looks Right — Save & Continue/ }));
  await waitFor(() => expect(moved).toBe(1));
  expect(await provider.wallet.get()).toMatchObject({ mode: 'xpub', xpub: desc, balanceBtc: 0.0016 });
});
