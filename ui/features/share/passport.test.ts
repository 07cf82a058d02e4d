import { afterEach, describe, expect, it, vi } from 'vitest';
import { shareOrCopy } from './passport';

const nav = navigator as { share?: unknown; clipboard?: unknown };

afterEach(() => {
  delete nav.share;
  vi.restoreAllMocks();
});

describe('shareOrCopy', () => {
  const cases: [
    string,
    (() => Promise<void>) | undefined,
    boolean,
    Awaited<ReturnType<typeof shareOrCopy>>,
    boolean,
  ][] = [
    // what, share facility, clipboard takes it, outcome, copied
    ['shares through the system where it can', async () => {}, true, 'shared', false],
    [
      'says nothing when the user closes the share sheet',
      () => Promise.reject(new DOMException('closed', 'AbortError')),
      true,
      null,
      false,
    ],
    [
      'copies when the share facility fails',
      () => Promise.reject(new DOMException('no', 'NotAllowedError')),
      true,
      'copied',
      true,
    ],
    ['copies where there is no share facility', undefined, true, 'copied', true],
    ['reports a refused copy', undefined, false, 'failed', true],
  ];
  it.each(cases)('%s', async (_what, share, clipboardOk, outcome, copied) => {
    if (share) nav.share = vi.fn(share);
    const writeText = vi.fn(() => (clipboardOk ? Promise.resolve() : Promise.reject(new Error('denied'))));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    document.execCommand = vi.fn(() => false); // the older way refuses too
    expect(await shareOrCopy('hello vantrel.example')).toBe(outcome);
    expect(writeText.mock.calls.length > 0).toBe(copied);
    if (copied) expect(writeText).toHaveBeenCalledWith('hello vantrel.example');
  });
});
