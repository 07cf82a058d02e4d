import { afterEach, describe, expect, it, vi } from 'vitest';
import { DOCUMENT_PATH, KEEP_COPY_HEADER, storeDocumentBytes } from './document';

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
