// A fetch-compatible transport over the host's native HTTP facility. Requests
// are made by the host, so the web view's cross-origin rules do not apply; the
// host's URL scope does (http and https only).
import { invoke } from './native';

export interface NativeFetchOptions {
  /** Connection time-out in milliseconds. */
  connectTimeout?: number;
  /** Redirects followed at most; 0 turns redirects off. */
  maxRedirections?: number;
  /** Proxy address, e.g. "http://127.0.0.1:8080" or "socks5://host:1080". */
  proxy?: string;
}

interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
}

interface BodyChunk {
  /** Base64 of the next bytes; absent at the end of the body. */
  data?: string;
  done: boolean;
}

/** Statuses whose responses never carry a body. */
export const NULL_BODY_STATUSES: readonly number[] = [101, 103, 204, 205, 304];

export const CANCELLED = 'Request cancelled';

// A response dropped without its body being read or cancelled would leave the
// host holding the rest of it; when such a response is collected, drop it there.
const unreadBodies = new FinalizationRegistry<number>((rid) => {
  void invoke('http:cancel_body', { rid }).catch(() => {});
});

function cancelled(): Error {
  return new Error(CANCELLED);
}

export function bytesToBase64(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(s);
}

export function base64ToBytes(b64: string): Uint8Array {
  const s = atob(b64);
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}

/** Settles with `p`, or with "Request cancelled" as soon as `signal` fires; `onLate` gets a value that comes after. */
function abortable<T>(p: Promise<T>, signal: AbortSignal | undefined, onLate: (value: T) => void): Promise<T> {
  if (!signal) return p;
  return new Promise<T>((resolve, reject) => {
    let aborted = false;
    const onAbort = () => {
      aborted = true;
      reject(cancelled());
    };
    signal.addEventListener('abort', onAbort, { once: true });
    p.then(
      (value) => {
        signal.removeEventListener('abort', onAbort);
        if (aborted) onLate(value);
        else resolve(value);
      },
      (e: unknown) => {
        signal.removeEventListener('abort', onAbort);
        reject(e);
      },
    );
  });
}

function rejectOnHost(e: unknown): never {
  if (e === CANCELLED) throw cancelled();
  throw new TypeError(typeof e === 'string' ? e : e instanceof Error ? e.message : String(e));
}

/** Builds a Response; `new Response` refuses 1xx statuses, so those are set afterwards. */
function makeResponse(head: ResponseHead, body: ReadableStream<Uint8Array> | null): Response {
  const headers = new Headers();
  for (const [k, v] of head.headers) {
    try {
      headers.append(k, v);
    } catch {
      // a header value the page's Headers refuses is left out
    }
  }
  const constructible = head.status >= 200 && head.status <= 599;
  const res = new Response(body, { status: constructible ? head.status : 200, statusText: head.statusText, headers });
  if (!constructible) Object.defineProperty(res, 'status', { value: head.status });
  Object.defineProperty(res, 'url', { value: head.url });
  return res;
}

/**
 * Like `fetch`, over the native HTTP facility. Aborting `init.signal` before
 * sending, while waiting for the response or while reading the body fails with
 * "Request cancelled" and tells the host to drop the request.
 */
export async function nativeFetch(
  input: string | URL | Request,
  init: RequestInit & NativeFetchOptions = {},
): Promise<Response> {
  const signal = init.signal ?? (input instanceof Request ? input.signal : undefined);
  if (signal?.aborted) throw cancelled();

  const req = new Request(input, init);
  const headers = new Headers(input instanceof Request ? input.headers : undefined);
  new Headers(init.headers).forEach((v, k) => headers.set(k, v));
  const ctype = req.headers.get('content-type');
  if (ctype && !headers.has('content-type')) headers.set('content-type', ctype);
  const bytes = req.body ? new Uint8Array(await req.arrayBuffer()) : null;
  if (signal?.aborted) throw cancelled();

  const created = invoke<number>('http:fetch', {
    method: req.method,
    url: req.url,
    headers: [...headers],
    data: bytes ? bytesToBase64(bytes) : null,
    connectTimeout: init.connectTimeout ?? null,
    maxRedirections: init.maxRedirections ?? null,
    proxy: init.proxy ?? null,
  }).catch(rejectOnHost);
  // An abort settles the call at once, even if the host has not answered yet;
  // a request id that arrives after that is dropped on the host.
  const rid = await abortable(created, signal, (late) => void invoke('http:cancel', { rid: late }).catch(() => {}));

  let bodyDone = false;
  let wasCancelled = false;
  let onBodyAbort: (() => void) | null = null;
  const abort = () => {
    if (onBodyAbort) onBodyAbort();
    else void invoke('http:cancel', { rid }).catch(() => {});
  };
  if (signal?.aborted) {
    abort();
    throw cancelled();
  }
  signal?.addEventListener('abort', abort, { once: true });

  let head: ResponseHead;
  try {
    head = await abortable(invoke<ResponseHead>('http:send', { rid }).catch(rejectOnHost), signal, () => {});
  } catch (e) {
    signal?.removeEventListener('abort', abort);
    throw e;
  }

  if (NULL_BODY_STATUSES.includes(head.status)) {
    signal?.removeEventListener('abort', abort);
    void invoke('http:cancel_body', { rid }).catch(() => {});
    return makeResponse(head, null);
  }

  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const unregisterToken = {};
  const finish = () => {
    bodyDone = true;
    signal?.removeEventListener('abort', abort);
    unreadBodies.unregister(unregisterToken);
  };
  onBodyAbort = () => {
    if (bodyDone) return;
    wasCancelled = true;
    finish();
    void invoke('http:cancel_body', { rid }).catch(() => {});
    controller.error(cancelled());
  };
  const body = new ReadableStream<Uint8Array>({
    start(c) {
      controller = c;
    },
    async pull(c) {
      // A pull that enqueues nothing is not repeated, so read until bytes or the end.
      for (;;) {
        let chunk: BodyChunk;
        try {
          chunk = await invoke<BodyChunk>('http:read_body', { rid });
        } catch (e) {
          if (bodyDone) return;
          finish();
          wasCancelled = e === CANCELLED;
          c.error(wasCancelled ? cancelled() : new TypeError(String(e)));
          return;
        }
        if (bodyDone) return;
        if (chunk.data) c.enqueue(base64ToBytes(chunk.data));
        if (chunk.done) {
          finish();
          c.close();
        }
        if (chunk.data || chunk.done) return;
      }
    },
    cancel() {
      if (bodyDone) return;
      finish();
      void invoke('http:cancel_body', { rid }).catch(() => {});
    },
  });
  const res = makeResponse(head, body);
  unreadBodies.register(res, rid, unregisterToken);
  // The web view reports a stream error to body readers under its own wording;
  // a cancelled body reads as "Request cancelled" like every other stage.
  for (const m of ['text', 'json', 'arrayBuffer', 'blob', 'bytes', 'formData'] as const) {
    const read = (res as unknown as Record<string, (() => Promise<unknown>) | undefined>)[m];
    if (typeof read !== 'function') continue;
    Object.defineProperty(res, m, {
      value: () =>
        read.call(res).catch((e: unknown) => {
          throw wasCancelled ? cancelled() : e;
        }),
    });
  }
  return res;
}
