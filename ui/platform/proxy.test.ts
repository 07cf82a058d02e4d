import { describe, expect, it } from 'vitest';
import { parseProxySetting, PROXY_MESSAGES } from './proxy';

describe('the proxy setting', () => {
  it.each([
    ['127.0.0.1:9050', '127.0.0.1:9050'],
    ['  127.0.0.1:9050  ', '127.0.0.1:9050'],
    ['socks5h://127.0.0.1:9150/', '127.0.0.1:9150'],
    ['SOCKS5://Tor.LAN:09050', 'tor.lan:9050'],
    ['[::1]:1080', '[::1]:1080'],
    ['', null],
    ['   ', null],
  ])('%j is stored as %j', (typed, stored) => {
    expect(parseProxySetting(typed)).toEqual({ ok: true, value: stored });
  });

  it.each([
    ['127.0.0.1', PROXY_MESSAGES.form],
    [':9050', PROXY_MESSAGES.form],
    ['tor lan:9050', PROXY_MESSAGES.form],
    ['a..b:9050', PROXY_MESSAGES.form],
    ['[::1:1080', PROXY_MESSAGES.form],
    ['127.0.0.1:0', PROXY_MESSAGES.port],
    ['127.0.0.1:65536', PROXY_MESSAGES.port],
    ['127.0.0.1:90x', PROXY_MESSAGES.port],
    ['http://127.0.0.1:8080', PROXY_MESSAGES.kind],
    ['socks4://127.0.0.1:9050', PROXY_MESSAGES.kind],
    ['user:secret@127.0.0.1:9050', PROXY_MESSAGES.auth],
  ])('%j is refused', (typed, message) => {
    expect(parseProxySetting(typed)).toEqual({ ok: false, message });
  });
});
