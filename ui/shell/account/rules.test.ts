import { describe, expect, it, vi } from 'vitest';
import { deleteConfirmed, hasChanges, saveAccount } from './rules';

const start = { name: 'Ada', email: '' };

describe('account details', () => {
  it.each([
    ['DELETE', true],
    ['  DELETE  ', true],
    ['delete', false],
    ['DELETE!', false],
    ['', false],
  ])('typed %j enables deletion: %s', (typed, ok) => {
    expect(deleteConfirmed(typed)).toBe(ok);
  });

  it.each([
    [{ name: 'Ada', email: '' }, false],
    [{ name: '  Ada ', email: ' ' }, false],
    [{ name: 'Ada L', email: '' }, true],
    [{ name: 'Ada', email: 'ada@example.com' }, true],
  ])('%j is a change: %s', (now, changed) => {
    expect(hasChanges(start, now)).toBe(changed);
  });

  it('stores only a changed, trimmed name and notes it', async () => {
    const store = vi.fn().mockResolvedValue({ error: null });
    expect(await saveAccount(start, { name: ' Grace ', email: '' }, store)).toEqual({
      notes: ['Name updated.'],
      failure: null,
      savedName: 'Grace',
    });
    expect(store).toHaveBeenCalledWith('Grace');

    store.mockClear();
    expect(await saveAccount(start, { name: 'Ada', email: 'ada@example.com' }, store)).toEqual({
      notes: [],
      failure: 'Email: Email is not used in the desktop app',
      savedName: null,
    });
    expect(store).not.toHaveBeenCalled();
  });

  it('keeps a saved name when the e-mail is then refused, and stops at a failed name', async () => {
    const ok = vi.fn().mockResolvedValue({ error: null });
    expect(await saveAccount(start, { name: 'Grace', email: 'g@example.com' }, ok)).toEqual({
      notes: ['Name updated.'],
      failure: 'Email: Email is not used in the desktop app',
      savedName: 'Grace',
    });
    const fails = vi.fn().mockResolvedValue({ error: 'disk full' });
    expect(await saveAccount(start, { name: 'Grace', email: 'g@example.com' }, fails)).toEqual({
      notes: [],
      failure: 'Name: disk full',
      savedName: null,
    });
    const silent = vi.fn().mockResolvedValue({ error: '' });
    expect((await saveAccount(start, { name: 'Grace', email: '' }, silent)).failure).toBe("Couldn't save changes.");
  });
});
