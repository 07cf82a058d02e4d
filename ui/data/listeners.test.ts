import { afterEach, expect, it, vi } from 'vitest';
import { createListeners } from './listeners';

afterEach(() => vi.restoreAllMocks());

it('keeps each registration apart and runs the rest when one throws', () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => {});
  const set = createListeners('test listener');
  let n = 0;
  const count = () => {
    n++;
  };
  const off = set.subscribe(count);
  set.subscribe(count);
  set.subscribe(() => {
    throw new Error('bad');
  });
  set.notify();
  expect(n).toBe(2);
  off();
  off();
  set.notify();
  expect(n).toBe(3);
  expect(error).toHaveBeenCalledWith('[data] test listener failed:', expect.any(Error));
});
