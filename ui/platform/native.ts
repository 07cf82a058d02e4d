// Lowest layer of the page side: the desktop shell's reply-capable message
// handler. Every reply is an envelope, `{ ok: value }` or `{ err: message }`, so
// a failure arrives as the plain message text the command produced.

interface ReplyHandler {
  postMessage(message: { cmd: string; args: Record<string, unknown> }): Promise<unknown>;
}

/** Name under which the host registers its message handler. */
export const HANDLER_NAME = 'vantrel';

function handler(): ReplyHandler | undefined {
  const w = globalThis as { webkit?: { messageHandlers?: Record<string, ReplyHandler | undefined> } };
  return w.webkit?.messageHandlers?.[HANDLER_NAME];
}

/** True when the page runs inside the desktop shell (the native handler is present). */
export function isDesktopShell(): boolean {
  return handler() !== undefined;
}

type Envelope = { ok: unknown } | { err: string };

/**
 * Sends one command to the host. Resolves with its JSON value; rejects with the
 * host's message as a plain string (the command's own error text).
 */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const h = handler();
  if (!h) throw `${cmd} is only available in the desktop app`;
  return settleReply<T>(cmd, () => h.postMessage({ cmd, args }));
}

/**
 * The outcome of a command already posted to the host (by `invoke`, or by a
 * script of the host's own), as `invoke` gives it.
 */
export async function settleReply<T>(cmd: string, posted: () => PromiseLike<unknown>): Promise<T> {
  let reply: unknown;
  try {
    reply = await posted();
  } catch (e) {
    throw e instanceof Error ? e.message : String(e);
  }
  const env = reply as Envelope | null;
  if (env && typeof env === 'object' && 'err' in env) throw String(env.err);
  if (env && typeof env === 'object' && 'ok' in env) return env.ok as T;
  throw `${cmd}: malformed reply from the host`;
}

/** The text of a rejection from `invoke` or any other failure. */
export function errorMessage(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}
