import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { UNDO_FAILED, UNDO_TOAST_MS, UndoToast } from './UndoToast';

beforeEach(() => { vi.useFakeTimers(); });
afterEach(() => { cleanup(); vi.useRealTimers(); });

it('reports a failed undo and stays, with a second try, until dismissed', async () => {
  const undo = vi.fn()
    .mockResolvedValueOnce({ error: 'cannot write vantrel-store.enc: No space left on device' })
    .mockResolvedValueOnce({ error: null });
  const onDone = vi.fn();
  render(<UndoToast applied={{ id: 1, count: 3, undo }} onDone={onDone} />);
  expect(screen.getByRole('status')).toHaveTextContent('3 transactions updated');

  await act(async () => { fireEvent.click(screen.getByRole('button', { name: 'Undo' })); });
  expect(screen.getByRole('alert')).toHaveTextContent(UNDO_FAILED);
  expect(screen.getByRole('alert')).toHaveTextContent('No space left on device');
  // no longer goes away by itself
  await act(async () => { await vi.advanceTimersByTimeAsync(UNDO_TOAST_MS * 2); });
  expect(onDone).not.toHaveBeenCalled();

  await act(async () => { fireEvent.click(screen.getByRole('button', { name: 'Try again' })); });
  expect(undo).toHaveBeenCalledTimes(2);
  expect(onDone).toHaveBeenCalledTimes(1);
});

it('goes by itself after 7 seconds when untouched, and can be dismissed after a failure', async () => {
  const onDone = vi.fn();
  const { unmount } = render(<UndoToast applied={{ id: 1, count: 1, undo: async () => ({ error: 'x' }) }} onDone={onDone} />);
  await act(async () => { await vi.advanceTimersByTimeAsync(UNDO_TOAST_MS); });
  expect(onDone).toHaveBeenCalledTimes(1);
  unmount();

  const done2 = vi.fn();
  render(<UndoToast applied={{ id: 2, count: 1, undo: async () => ({ error: 'x' }) }} onDone={done2} />);
  await act(async () => { fireEvent.click(screen.getByRole('button', { name: 'Undo' })); });
  fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
  expect(done2).toHaveBeenCalledTimes(1);
});
