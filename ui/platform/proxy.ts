// The user's SOCKS5 proxy as the settings store it ("host:port"). The host
// sends every request through it, names resolved by the proxy; the host checks
// the stored text again and refuses to send anything when it is not valid.

export type ProxySetting = { ok: true; value: string | null } | { ok: false; message: string };

export const PROXY_MESSAGES = {
  form: 'Enter the proxy as host:port, for example 127.0.0.1:9050.',
  port: 'The port must be a whole number from 1 to 65535.',
  kind: 'Only SOCKS5 proxies are supported.',
  auth: 'Proxies that ask for a user name and password are not supported.',
} as const;

const LABEL = /^[A-Za-z0-9-]{1,63}$/;

function validHost(host: string): boolean {
  if (host.startsWith('[')) return /^\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\]$/.test(host);
  return host.length <= 253 && host.split('.').every((l) => LABEL.test(l));
}

/**
 * The stored form of a typed proxy: "host:port", or null when the text is
 * empty. Takes a "socks5://" or "socks5h://" prefix (names are always left to
 * the proxy) and refuses every other form with what is wrong.
 */
export function parseProxySetting(text: string): ProxySetting {
  let t = text.trim();
  if (t === '') return { ok: true, value: null };
  const scheme = /^([a-z][a-z0-9+.-]*):\/\//i.exec(t);
  if (scheme) {
    if (!/^socks5h?$/i.test(scheme[1] ?? '')) return { ok: false, message: PROXY_MESSAGES.kind };
    t = t.slice(scheme[0].length).replace(/\/+$/, '');
  }
  if (t.includes('@')) return { ok: false, message: PROXY_MESSAGES.auth };
  const colon = t.lastIndexOf(':');
  const host = colon > 0 ? t.slice(0, colon) : '';
  const port = colon > 0 ? t.slice(colon + 1) : '';
  if (!host || !validHost(host)) return { ok: false, message: PROXY_MESSAGES.form };
  if (!/^\d{1,5}$/.test(port) || Number(port) < 1 || Number(port) > 65535)
    return { ok: false, message: PROXY_MESSAGES.port };
  return { ok: true, value: `${host.toLowerCase()}:${Number(port)}` };
}

/** The host's messages about the user's proxy: shown as they stand, never retried around it. */
export function isProxyFailure(message: string): boolean {
  return message.startsWith('The proxy ');
}
