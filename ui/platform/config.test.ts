import { afterEach, describe, expect, it } from 'vitest';
import { config, DEFAULT_CONFIG } from './config';

describe('config', () => {
  afterEach(() => { delete (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__; });
  it('gives the public defaults, with injected overrides on top', () => {
    expect(config().coingeckoBase).toBe(DEFAULT_CONFIG.coingeckoBase);
    (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { coingeckoBase: 'http://127.0.0.1:9' };
    expect(config().coingeckoBase).toBe('http://127.0.0.1:9');
    expect(config().coinbaseBase).toBe(DEFAULT_CONFIG.coinbaseBase);
  });
});
