import { afterEach, describe, expect, it } from 'vitest';
import { config, DEFAULT_CONFIG, productSite, productUrl } from './config';

describe('config', () => {
  afterEach(() => {
    delete (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__;
  });
  it('gives the public defaults, with injected overrides on top', () => {
    expect(config().coingeckoBase).toBe(DEFAULT_CONFIG.coingeckoBase);
    (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { coingeckoBase: 'http://127.0.0.1:9' };
    expect(config().coingeckoBase).toBe('http://127.0.0.1:9');
    expect(config().coinbaseBase).toBe(DEFAULT_CONFIG.coinbaseBase);
  });
});

describe('product address', () => {
  afterEach(() => {
    delete (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__;
  });
  it.each([
    ['https://vantrelbtc.app', 'https://vantrelbtc.app/help', 'vantrelbtc.app'],
    ['http://127.0.0.1:8080/site/', 'http://127.0.0.1:8080/site/help', '127.0.0.1:8080/site'],
  ])('%s gives its pages and its printed form', (base, help, site) => {
    (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { productBase: base };
    expect(productUrl('/help')).toBe(help);
    expect(productSite()).toBe(site);
  });
});
