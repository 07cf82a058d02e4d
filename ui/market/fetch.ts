// The interface's one operation for outbound HTTP requests (prices, history,
// block explorers). Its transport is the web view's fetch by default and the
// desktop shell's native HTTP facility inside the shell.

export interface CoreFetchOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
  /** Cache lifetime hint in seconds; no transport caches on it, every call reaches the network. */
  revalidate?: number;
}

export interface CoreResponse {
  status: number;
  /** Status 200 to 299. */
  ok: boolean;
  json(): Promise<unknown>;
  text(): Promise<string>;
}

export type FetchTransport = (url: string, init: CoreFetchOptions) => Promise<CoreResponse>;

/** Request options for a fetch-compatible function: the `revalidate` hint removed, nothing cached. */
export function toRequestInit(init: CoreFetchOptions): RequestInit {
  const { revalidate: _hint, ...rest } = init;
  void _hint;
  return { ...rest, cache: 'no-store' };
}

/** The web view's own HTTP client. */
export const webTransport: FetchTransport = (url, init) => globalThis.fetch(url, toRequestInit(init));

let transport: FetchTransport = webTransport;

/** Replaces the transport of `coreFetch`; null goes back to the web view's client. */
export function setFetchTransport(t: FetchTransport | null): void {
  transport = t ?? webTransport;
}

/** Sends one request; no time-out and no retry of its own. */
export function coreFetch(url: string, init: CoreFetchOptions = {}): Promise<CoreResponse> {
  return transport(url, init);
}
