import { setMaxListeners } from 'node:events';
import { get } from 'node:http';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { startEsplora, fixtureAddresses, stats, FIXTURES, type FakeEsplora } from '../../../testkit/esplora/server.mjs';
import { provider, ready } from '../../data/cache';
import { setFetchTransport, type CoreResponse } from '../../market/fetch';
import { setBtcPrice } from '../../market/spot';
import { LOOKUP_TIMING } from '../../wallet/esplora';
import { keyFacts } from '../../wallet/keyPreview';
import { parseDescriptor } from '../../wallet/descriptor';
import { descriptorAddressBook } from '../../wallet/descriptorAddresses';
import { BIP84_ZPUB, DESC_XPUB_A, DESC_XPUB_B } from '../../wallet/vectors.fixture';
import { WalletDialogBody, type WalletDialogBodyProps } from './WalletDialog';
import { balanceOf, ringFraction } from './rules';

setMaxListeners(0);
vi.setConfig({ testTimeout: 30_000 });
// scans make real requests; a busy machine can take seconds
configure({ asyncUtilTimeout: 15_000 });

// jsdom's AbortSignal is not one Node's fetch accepts; this transport speaks
// plain HTTP to the local fake instead, as the desktop shell's facility would.
function httpTransport(url: string, init: { signal?: AbortSignal }): Promise<CoreResponse> {
  return new Promise((resolve, reject) => {
    const req = get(url, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d: string) => (text += d));
      res.on('end', () => {
        const status = res.statusCode ?? 0;
        resolve({
          status,
          ok: status >= 200 && status < 300,
          text: async () => text,
          json: async () => JSON.parse(text),
        });
      });
      res.on('error', reject);
    });
    req.on('error', reject);
    if (init.signal?.aborted) req.destroy(new Error('cancelled'));
    init.signal?.addEventListener('abort', () => req.destroy(new Error('cancelled')), { once: true });
  });
}

let es: FakeEsplora;

beforeAll(async () => {
  setFetchTransport(httpTransport);
  es = await startEsplora({ addresses: fixtureAddresses('bip84') });
  await ready();
});
afterAll(async () => {
  setFetchTransport(null);
  await es.close();
});
beforeEach(async () => {
  es.resetCounters();
  es.clearRules();
  es.latencyMs = 0;
  await provider.wipe();
  await provider.settings.patch({ btcEndpoint: es.root('/api') });
  setBtcPrice({ usd: 100_000 });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function open(over: Partial<WalletDialogBodyProps> = {}) {
  const onClose = vi.fn();
  const onChanged = vi.fn();
  const props = { open: true, onClose, onChanged, hasWallet: false, mode: null, balanceBtc: 0, ...over };
  render(<WalletDialogBody {...props} />);
  return { onClose, onChanged };
}

const keyField = () => screen.getByLabelText('Extended public key');

describe('rules', () => {
  it('reads a balance answer that is not a number as nothing', () => {
    expect([0.5, '0.00160000', 'n/a', undefined, Number.NaN].map(balanceOf)).toEqual([0.5, 0.0016, 0, 0, 0]);
  });
  it('fills the ring towards 95 % and no further', () => {
    expect(ringFraction(0)).toBe(0);
    expect(ringFraction(45)).toBeCloseTo(1 - Math.exp(-1));
    expect(ringFraction(10_000)).toBe(0.95);
  });
});

describe('wallet dialog', () => {
  it('names a pasted recovery phrase, sends nothing, and clears the message on the next edit', async () => {
    const user = userEvent.setup();
    open();
    await user.click(keyField());
    await user.paste('abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about');
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    expect(screen.getByRole('alert')).toHaveTextContent(
      'That looks like a recovery phrase. Never paste seed words. Vantrel only needs your extended PUBLIC key (xpub/zpub).',
    );
    expect(es.stats().requests).toBe(0);
    await user.type(keyField(), ' ');
    expect(screen.getByRole('alert')).toHaveTextContent('');
  });

  it('previews, confirms and saves a wallet with one snapshot, then closes', async () => {
    const user = userEvent.setup();
    es.latencyMs = 5;
    const { onClose, onChanged } = open();
    expect(screen.getByRole('button', { name: 'Confirm balance' })).toBeDisabled();
    await user.click(keyField());
    await user.paste(`  ${BIP84_ZPUB}\n`);
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    expect(
      await screen.findByText(/Live query — this could take a while\.|Scanned \d+ addresses…/),
    ).toBeInTheDocument();
    await screen.findByText(/Scanned \d+ addresses…/);
    expect(screen.getByText(/^Now at Native SegWit \(P2WPKH\) (receive|change) address #\d+$/)).toBeInTheDocument();
    await screen.findByRole('heading', { name: 'Confirm your wallet' });
    expect(screen.getByText('PREVIEW BALANCE · READ-ONLY').parentElement).toHaveTextContent('0.0016 BTC≈ $160');
    expect(await provider.wallet.listSnapshots()).toHaveLength(0);

    await user.click(screen.getByRole('button', { name: 'Looks right — save wallet' }));
    await screen.findByRole('button', { name: 'Saved ✓' });
    expect(screen.getByRole('button', { name: 'Use a different key' })).toBeDisabled();
    expect(onChanged).toHaveBeenCalledOnce();
    expect(await provider.wallet.get()).toMatchObject({ mode: 'xpub', xpub: BIP84_ZPUB, balanceBtc: 0.0016 });
    expect(await provider.wallet.listSnapshots()).toMatchObject([
      { balanceSats: FIXTURES.bip84.balanceSats, priceUsd: 100_000 },
    ]);
    expect(onClose).not.toHaveBeenCalled();
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce(), { timeout: 2000 });
  });

  it('shows the key and its first receive addresses, folded, before saving', async () => {
    const user = userEvent.setup();
    open();
    await user.click(keyField());
    await user.paste(BIP84_ZPUB);
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    await screen.findByRole('heading', { name: 'Confirm your wallet' });
    const details = screen.getByText('Key details and first addresses');
    expect(screen.getByRole('group', { name: 'Native SegWit (P2WPKH)' })).not.toBeVisible();
    await user.click(details);
    const group = screen.getByRole('group', { name: 'Native SegWit (P2WPKH)' });
    expect(group).toBeVisible();
    const shown = within(group)
      .getAllByRole('listitem')
      .map((li) => li.textContent);
    expect(shown).toHaveLength(3);
    expect(shown.slice(0, 2)).toEqual([
      'bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu',
      'bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g',
    ]);
    const facts = screen.getByRole('group', { name: 'Key' });
    expect(facts).toHaveTextContent(`Key fingerprint${keyFacts(BIP84_ZPUB).fingerprint}`);
    expect(facts).toHaveTextContent('Depth3');
    expect(await provider.wallet.get()).toMatchObject({ mode: null });
  });

  it('takes a 2-of-3 multisig descriptor: a private key in it is named, an accepted one is previewed with its keys and saved as given', async () => {
    const user = userEvent.setup();
    const xprv =
      'xprv9s21ZrQH143K3QTDL4LXw2F7HEK3wJUD2nW2nRk4stbPy6cq3jPPqjiChkVvvNKmPGJxWUtg6LnF5kejMRNNU3TGtRBeJgk33yuGBxrMPHi';
    const multi = (third: string) =>
      `wsh(sortedmulti(2,${DESC_XPUB_A}/<0;1>/*,${DESC_XPUB_B}/<0;1>/*,${third}/<0;1>/*))`;
    open();
    await user.click(keyField());
    await user.paste(multi(xprv));
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    expect(screen.getByRole('alert')).toHaveTextContent('That descriptor holds a private key.');
    expect(screen.getByRole('alert').textContent).not.toContain(xprv.slice(4, 20));
    expect(es.stats().requests).toBe(0);

    await user.clear(keyField());
    await user.paste(multi(BIP84_ZPUB));
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    await screen.findByRole('heading', { name: 'Confirm your wallet' });
    // no checksum: the fold is open and says why the addresses matter
    expect(screen.getByText(/This descriptor has no checksum/)).toBeVisible();
    expect(screen.getByText('2 of 3 keys sign.')).toBeVisible();
    expect(screen.getAllByRole('group', { name: /^Key \d$/ })).toHaveLength(3);
    expect(
      within(screen.getByRole('group', { name: 'Multisig (P2WSH)' })).getAllByRole('listitem')[0]!.textContent,
    ).toMatch(/^bc1q.{58}$/);
    await user.click(screen.getByRole('button', { name: 'Looks right — save wallet' }));
    await screen.findByRole('button', { name: 'Saved ✓' });
    expect(await provider.wallet.get()).toMatchObject({ mode: 'xpub', xpub: multi(BIP84_ZPUB), balanceBtc: 0 });
  });

  it('stores nothing when the user takes a different key after a preview', async () => {
    const user = userEvent.setup();
    open();
    await user.click(keyField());
    await user.paste(BIP84_ZPUB);
    await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
    await user.click(await screen.findByRole('button', { name: 'Use a different key' }));
    expect(keyField()).toHaveValue(BIP84_ZPUB);
    expect(await provider.wallet.get()).toMatchObject({ mode: null });
    expect(await provider.wallet.listSnapshots()).toHaveLength(0);
  });

  it('shows a failed preview on the input screen with the key kept', async () => {
    const user = userEvent.setup();
    es.addRule({ status: 503 });
    await provider.settings.patch({ btcEndpoint: es.root('/api') });
    const before = { ...LOOKUP_TIMING };
    LOOKUP_TIMING.backoffBaseMs = 1;
    try {
      open();
      await user.click(keyField());
      await user.paste(BIP84_ZPUB);
      await user.click(screen.getByRole('button', { name: 'Confirm balance' }));
      expect(await screen.findByText(/^esplora 503 from .* for bc1q/)).toBeInTheDocument();
      expect(keyField()).toHaveValue(BIP84_ZPUB);
    } finally {
      Object.assign(LOOKUP_TIMING, before);
    }
  });

  it('offers a typed balance after 90 s; the abandoned preview finishing later changes nothing', async () => {
    const user = userEvent.setup();
    const before = { ...LOOKUP_TIMING };
    LOOKUP_TIMING.attemptTimeoutMs = 600_000;
    try {
      open();
      await user.click(keyField());
      await user.paste(BIP84_ZPUB);
      // from here the dialog's timers and the fake server's answers run on one fake clock
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      es.latencyMs = 100_000;
      fireEvent.click(screen.getByRole('button', { name: 'Confirm balance' }));
      await act(() => vi.advanceTimersByTimeAsync(89_000));
      expect(screen.getByText('Live query — this could take a while.')).toBeInTheDocument();
      expect(screen.queryByRole('button', { name: 'Enter balance manually' })).toBeNull();
      await act(() => vi.advanceTimersByTimeAsync(1_000));
      fireEvent.click(screen.getByRole('button', { name: 'Enter balance manually' }));
      expect(screen.getByRole('heading', { name: 'Enter your balance' })).toBeInTheDocument();
      fireEvent.change(screen.getByLabelText('BITCOIN YOU HOLD'), { target: { value: '0.5' } });
      expect(screen.getByText("≈ $50,000 at today's price")).toBeInTheDocument();
      fireEvent.click(screen.getByRole('button', { name: 'Save balance' }));
      await act(() => vi.advanceTimersByTimeAsync(10));
      expect(screen.getByRole('button', { name: 'Saved ✓' })).toBeInTheDocument();
      expect(await provider.wallet.get()).toMatchObject({ mode: 'manual', balanceBtc: 0.5 });

      // let the old preview run to its end
      es.latencyMs = 0;
      for (let i = 0; i < 30 && es.stats().requests < 203; i++) await act(() => vi.advanceTimersByTimeAsync(20_000));
      vi.useRealTimers();
      await vi.waitFor(() => expect(es.stats()).toMatchObject({ inFlight: 0, requests: 203 }));
      expect(await provider.wallet.get()).toMatchObject({ mode: 'manual', xpub: null, balanceBtc: 0.5 });
      expect(await provider.wallet.listSnapshots()).toHaveLength(1);
    } finally {
      Object.assign(LOOKUP_TIMING, before);
    }
  });
});

describe('wallet view', () => {
  it('re-syncs a watched wallet with the addresses scanned so far, then shows "Updated ✓"', async () => {
    const user = userEvent.setup();
    await provider.wallet.saveXpub(BIP84_ZPUB, 0.3);
    const { onChanged } = open({ hasWallet: true, mode: 'xpub', balanceBtc: 0.3 });
    expect(screen.getByRole('heading', { name: 'Bitcoin wallet' })).toBeInTheDocument();
    expect(screen.getByText('COLD STORAGE BALANCE').parentElement).toHaveTextContent(
      '0.3000 BTC≈ $30,000 · 30,000,000 sats',
    );
    // slow enough lookups that the count shows between batches
    es.latencyMs = 120;
    await user.click(screen.getByRole('button', { name: 'Re-sync balance' }));
    expect(await screen.findByRole('status')).toHaveTextContent(/^Scanned \d+ addresses…$/);
    expect(screen.getByRole('button', { name: 'Syncing…' })).toBeDisabled();
    await screen.findByRole('button', { name: 'Updated ✓' });
    expect(screen.queryByText(/^Scanned \d+ addresses…$/)).toBeNull();
    expect(onChanged).toHaveBeenCalled();
    expect((await provider.wallet.get()).balanceBtc).toBe(0.0016);
  });

  it('keeps a gap limit per wallet and scans further once', async () => {
    const user = userEvent.setup();
    // the wallet's only use is at receive index 35, past the default gap of 20
    const far = `wpkh(${DESC_XPUB_A}/<0;1>/*)`;
    const parsed = parseDescriptor(far);
    if (!parsed.ok) throw new Error(parsed.message);
    es.setAddresses({ [descriptorAddressBook(parsed.descriptor)(0, 35)]: stats({ funded: 50_000 }) });
    await provider.wallet.saveXpub(far, 0);
    open({ hasWallet: true, mode: 'xpub', balanceBtc: 0 });
    const gap = screen.getByLabelText('Gap limit');
    await waitFor(() => expect(gap).toHaveValue('20'));

    await user.clear(gap);
    await user.type(gap, '0{Enter}');
    expect(screen.getByRole('alert')).toHaveTextContent('Enter a gap limit from 1 to 1000.');
    await user.clear(gap);
    await user.type(gap, '4x0');
    await user.tab();
    await waitFor(async () => expect((await provider.wallet.get()).gapLimit).toBe(40));
    expect(gap).toHaveValue('40');

    await provider.wallet.setGapLimit(null);
    await user.click(screen.getByRole('button', { name: 'Scan further' }));
    await screen.findByRole('button', { name: 'Updated ✓' });
    expect(await provider.wallet.get()).toMatchObject({ balanceBtc: 0.0005 });
    expect((await provider.wallet.get()).gapLimit).toBeUndefined();
  });

  it('fills the amount from a manual balance and disconnects only after confirming', async () => {
    const user = userEvent.setup();
    await provider.wallet.setManualBalance(0.25);
    await provider.wallet.addSnapshot({ ts: '2026-01-01T00:00:00.000Z', balanceSats: 25_000_000, priceUsd: 1 });
    const { onClose } = open({ hasWallet: true, mode: 'manual', balanceBtc: 0.25 });
    await user.click(screen.getByRole('button', { name: 'Update amount' }));
    expect(screen.getByLabelText('BITCOIN YOU HOLD')).toHaveValue('0.25');
    await user.click(screen.getByRole('button', { name: 'Back' }));
    await user.click(screen.getByRole('button', { name: 'Remove balance' }));
    expect(screen.getByText(/Remove this balance\?/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect((await provider.wallet.get()).mode).toBe('manual');
    await user.click(screen.getByRole('button', { name: 'Remove balance' }));
    await user.click(screen.getByRole('button', { name: 'Remove' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
    expect(await provider.wallet.get()).toMatchObject({ mode: null, balanceBtc: 0 });
    expect(await provider.wallet.listSnapshots()).toHaveLength(1);
  });
});
