// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { CANCELLED, nativeFetch } from './http';

type Msg = { cmd: string; args: Record<string, unknown> };
type W = { webkit?: unknown };

/**
 * A host that answers every command at once except `silent`, which it never
 * answers until `late()` is called. Records what the page sent.
 */
function fakeHost(silent: string) {
  const sent: Msg[] = [];
  const held: Array<() => void> = [];
  const answer = (m: Msg): unknown => {
    switch (m.cmd) {
      case 'http:fetch':
        return { ok: 7 };
      case 'http:send':
        return { ok: { status: 200, statusText: 'OK', url: 'http://127.0.0.1/x', headers: [] } };
      case 'http:read_body':
        return { ok: { data: btoa('{"a":1}'), done: true } };
      default:
        return { ok: null };
    }
  };
  (globalThis as W).webkit = {
    messageHandlers: {
      vantrel: {
        postMessage(m: Msg) {
          sent.push(m);
          if (m.cmd !== silent) return Promise.resolve(answer(m));
          return new Promise((resolve) => held.push(() => resolve(answer(m))));
        },
      },
    },
  };
  const flush = () => new Promise((r) => setTimeout(r, 0));
  return {
    sent,
    commands: () => sent.map((m) => m.cmd),
    /** Waits until the page has sent the command the host holds back. */
    async waitHeld() {
      for (let i = 0; i < 50 && held.length === 0; i++) await flush();
      expect(held.length).toBeGreaterThan(0);
    },
    async late() {
      held.splice(0).forEach((f) => f());
      await flush();
    },
  };
}

afterEach(() => {
  delete (globalThis as W).webkit;
});

describe('nativeFetch cancellation', () => {
  it('reads a body over the host', async () => {
    const host = fakeHost('none');
    const res = await nativeFetch('http://127.0.0.1/x');
    await expect(res.json()).resolves.toEqual({ a: 1 });
    expect(host.commands()).toEqual(['http:fetch', 'http:send', 'http:read_body']);
  });

  // Whatever stage the host leaves unanswered, an abort settles the request at
  // once and the host is told to drop it, so no caller waits on the host.
  it.each([
    ['creating the request', 'http:fetch'],
    ['waiting for the response head', 'http:send'],
    ['reading the body', 'http:read_body'],
  ])('settles on abort while %s, without a host answer', async (_stage, silent) => {
    const host = fakeHost(silent);
    const ctl = new AbortController();
    const outcome = nativeFetch('http://127.0.0.1/x', { signal: ctl.signal }).then((res) => res.text());
    await host.waitHeld();
    ctl.abort();
    await expect(outcome).rejects.toThrow(CANCELLED);

    // a request id the host hands out only now is dropped all the same
    await host.late();
    const cancels = host.sent.filter((m) => m.cmd === 'http:cancel' || m.cmd === 'http:cancel_body');
    expect(cancels.length).toBeGreaterThan(0);
    expect(cancels.every((m) => m.args.rid === 7)).toBe(true);
  });
});
