import { act, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { setFetchTransport } from '../market/fetch';
import { getBtcPrice } from '../market/price';
import { fail, HOST, recordedPriceProviders, respond } from '../market/priceProviders.fixture';
import { useBtcPrice } from './usePrice';

const net = recordedPriceProviders();

function Price() {
  const price = useBtcPrice();
  return <span>{price}</span>;
}

describe('useBtcPrice', () => {
  it('fetches at once and every 60 s while shown; failures keep the price; nothing is stored after close', async () => {
    vi.useFakeTimers();
    try {
      const view = render(<Price />);
      expect(screen.getByText('64000')).toBeInTheDocument();
      await act(() => vi.advanceTimersByTimeAsync(0));
      expect(screen.getByText('97012')).toBeInTheDocument();
      expect(net.requests).toHaveLength(1);

      net.answers = { coingecko: fail(), blockchain: fail(), mempool: fail(), coinbase: fail() };
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(net.requests).toHaveLength(5);
      expect(screen.getByText('97012')).toBeInTheDocument();

      net.answers = { coingecko: { body: { bitcoin: { usd: 99_000 } } } };
      await act(() => vi.advanceTimersByTimeAsync(59_999));
      expect(net.requests).toHaveLength(5);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(screen.getByText('99000')).toBeInTheDocument();

      // an answer that arrives after the screen closed is dropped
      let release!: () => void;
      setFetchTransport(
        (url) =>
          new Promise((resolve) => {
            release = () => resolve(respond({ body: { bitcoin: { usd: 123 } } }, HOST[new URL(url).host]));
          }),
      );
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      view.unmount();
      release();
      await vi.advanceTimersByTimeAsync(0);
      expect(getBtcPrice()).toBe(99_000);
      const n = net.requests.length;
      await vi.advanceTimersByTimeAsync(120_000);
      expect(net.requests.length).toBe(n);
    } finally {
      vi.useRealTimers();
    }
  });
});
