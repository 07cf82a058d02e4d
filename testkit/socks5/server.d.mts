export const REPLY: {
  succeeded: 0;
  notAllowed: 2;
  hostUnreachable: 4;
  refused: 5;
  commandNotSupported: 7;
  addressNotSupported: 8;
};
export interface ConnectEntry {
  /** The target as the client named it: a domain name stays a name. */
  host: string;
  port: number;
  type: 'domain' | 'ipv4' | 'ipv6';
  /** The RFC 1928 reply the proxy gave. */
  reply: number;
}
export interface Socks5Server {
  port: number;
  /** "127.0.0.1:port", as the app's proxy setting takes it. */
  address: string;
  log: ConnectEntry[];
  /** Domain names the proxy resolves from now on (name → loopback address). */
  name(host: string, ip?: string): void;
  close(): Promise<void>;
}
export function startSocks5(o?: {
  names?: Record<string, string>;
  port?: number;
  onConnect?: (e: ConnectEntry) => void;
}): Promise<Socks5Server>;
