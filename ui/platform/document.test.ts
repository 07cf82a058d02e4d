import { afterEach, describe, expect, it, vi } from 'vitest';
import { DOCUMENT_PATH, fetchDocumentText } from './document';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('fetchDocumentText', () => {
  const answers: [string, () => Promise<Response>, string | null | { rejects: string }][] = [
    ['the stored text', async () => new Response('{"format":"vantrel-store"}', { status: 200 }), '{"format":"vantrel-store"}'],
    ['no state file yet', async () => new Response(null, { status: 204 }), null],
    ['the host\'s message when it could not read the file', async () =>
      new Response('could not decrypt store (wrong keychain key?)', { status: 500 }),
    { rejects: 'could not decrypt store (wrong keychain key?)' }],
    ['a refusal without a message', async () => new Response('', { status: 403 }),
      { rejects: 'The data file could not be read (403)' }],
    ['a failed request', async () => { throw new TypeError('Load failed'); }, { rejects: 'Load failed' }],
  ];

  it.each(answers)('%s', async (_, answer, expected) => {
    const fetch = vi.fn(answer);
    vi.stubGlobal('fetch', fetch);
    const read = fetchDocumentText();
    if (expected !== null && typeof expected === 'object') await expect(read).rejects.toBe(expected.rejects);
    else await expect(read).resolves.toBe(expected);
    expect(fetch).toHaveBeenCalledWith(DOCUMENT_PATH, { cache: 'no-store' });
  });
});
