import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DOCUMENT_PATH,
  EARLY_READ_GLOBAL,
  KEEP_COPY_HEADER,
  PATCH_HEADER,
  storeDocumentBytes,
  storeDocumentPatch,
  takeEarlyRead,
} from './document';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('storeDocumentBytes', () => {
  const body = new TextEncoder().encode('{"format":"vantrel-store"}');
  const answers: [string, boolean, () => Promise<Response>, unknown][] = [
    ['stored', false, async () => new Response('null', { status: 200 }), null],
    [
      'stored after keeping a copy of the damaged file',
      true,
      async () => new Response('"/data/vantrel-store.enc.damaged-1"', { status: 200 }),
      '/data/vantrel-store.enc.damaged-1',
    ],
    [
      "the host's message when it could not write",
      false,
      async () => new Response('cannot create vantrel-store.enc.tmp: No space left on device', { status: 500 }),
      { rejects: 'cannot create vantrel-store.enc.tmp: No space left on device' },
    ],
    [
      'a refusal without a message',
      false,
      async () => new Response('', { status: 405 }),
      { rejects: 'The data file could not be saved (405)' },
    ],
    [
      'a failed request',
      false,
      async () => {
        throw new TypeError('Load failed');
      },
      { rejects: 'Load failed' },
    ],
  ];

  it.each(answers)('%s', async (_, keepCopy, answer, expected) => {
    const fetch = vi.fn(answer);
    vi.stubGlobal('fetch', fetch);
    const stored = storeDocumentBytes(body, keepCopy);
    if (expected !== null && typeof expected === 'object')
      await expect(stored).rejects.toBe((expected as { rejects: string }).rejects);
    else await expect(stored).resolves.toBe(expected);
    expect(fetch).toHaveBeenCalledWith(DOCUMENT_PATH, {
      method: 'POST',
      body,
      cache: 'no-store',
      ...(keepCopy ? { headers: { [KEEP_COPY_HEADER]: '1' } } : {}),
    });
  });
});

describe('storeDocumentPatch', () => {
  it('sends the splices, size and CRC in its header and the inserted bytes as the body', async () => {
    const fetch = vi.fn(async () => new Response('null', { status: 200 }));
    vi.stubGlobal('fetch', fetch);
    const inserted = new TextEncoder().encode('"2"{"b":9}');
    await expect(
      storeDocumentPatch({
        splices: [
          [6, 3, 3],
          [31, 7, 7],
        ],
        inserted,
        size: 50,
        crc: 4_000_000_000,
      }),
    ).resolves.toBeNull();
    expect(fetch).toHaveBeenCalledWith(DOCUMENT_PATH, {
      method: 'POST',
      body: inserted,
      cache: 'no-store',
      headers: { [PATCH_HEADER]: '{"splices":[[6,3,3],[31,7,7]],"size":50,"crc":4000000000}' },
    });
  });
});

describe('takeEarlyRead', () => {
  afterEach(() => {
    delete (globalThis as Record<string, unknown>)[EARLY_READ_GLOBAL];
  });

  it.each([
    [
      "the host's reply",
      () => Promise.resolve({ ok: '{"format":"vantrel-store"}' }),
      { resolves: '{"format":"vantrel-store"}' },
    ],
    ['no state file yet', () => Promise.resolve({ ok: null }), { resolves: null }],
    [
      "the host's message",
      () => Promise.resolve({ err: 'The store key is missing' }),
      { rejects: 'The store key is missing' },
    ],
    ['a failed message', () => Promise.reject(new Error('The page went away')), { rejects: 'The page went away' }],
  ] as const)('settles with %s as invoke would, once', async (_, reply, expected) => {
    (globalThis as Record<string, unknown>)[EARLY_READ_GLOBAL] = reply();
    const read = takeEarlyRead();
    expect(EARLY_READ_GLOBAL in globalThis).toBe(false);
    expect(takeEarlyRead()).toBeNull();
    if ('resolves' in expected) await expect(read).resolves.toBe(expected.resolves);
    else await expect(read).rejects.toBe(expected.rejects);
  });

  it('is null where the host began no read', () => {
    expect(takeEarlyRead()).toBeNull();
  });
});
