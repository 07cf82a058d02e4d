import { act, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { provider, ready } from '../../data/cache';
import { setActiveCurrency } from '../../market/currency';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { TodayPriceHint } from './TodayPriceHint';

afterEach(() => {
  setActiveCurrency('USD');
  resetBtcPrice();
});

const text = (el: HTMLElement) => el.firstElementChild?.textContent;

describe('TodayPriceHint', () => {
  it.each([
    [{ amount: '' }, ' '],
    [{ amount: 0 }, ' '],
    [{ amount: 'abc' }, ' '],
    [{ amount: '', always: true }, "≈ 0 sats at today's price"],
    [{ amount: '640' }, "≈ 1,000,000 sats at today's price"],
    [{ amount: 640, unit: 'btc' }, "≈ 0.0100 BTC at today's price"],
    [{ amount: 640, unit: 'anything' }, "≈ 0.0100 BTC at today's price"],
  ])('%j → %j', (props, want) => {
    const { container } = render(<TodayPriceHint {...props} />);
    expect(text(container)).toBe(want);
  });

  it('converts from the active currency, emphasises the figure and follows the live price', () => {
    setActiveCurrency('EUR');
    const { container } = render(<TodayPriceHint amount="87" />);
    expect(text(container)).toBe("≈ 156,250 sats at today's price");
    expect(container.querySelector('strong')?.textContent).toBe('156,250 sats');
    act(() => setBtcPrice({ usd: 100_000 }));
    expect(text(container)).toBe("≈ 100,000 sats at today's price");
  });

  it("uses the user's denomination once the Document is loaded", async () => {
    await ready();
    await act(async () => {
      await provider.settings.patch({ denomination: 'btc' });
      await new Promise((r) => setTimeout(r, 5));
    });
    const { container } = render(<TodayPriceHint amount="640" />);
    expect(text(container)).toBe("≈ 0.0100 BTC at today's price");
  });
});
