import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { UNDO_FAILED, UNDO_TOAST_MS, UndoToast } from './UndoToast';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

const toast = () => screen.getByRole('group', { name: 'Bulk edit' });
/** What the page's live region says once its short settling delay has passed. */
async function spoken(urgency: 'polite' | 'assertive') {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(100);
  });
  return document.querySelector(`[data-live-region] [aria-live="${urgency}"]`)?.textContent;
}

it('reports a failed undo and stays, with a second try, until dismissed', async () => {
  const undo = vi
    .fn()
    .mockResolvedValueOnce({ error: 'cannot write vantrel-store.enc: No space left on device' })
    .mockResolvedValueOnce({ error: null });
  const onDone = vi.fn();
  render(<UndoToast applied={{ id: 1, count: 3, undo }} onDone={onDone} />);
  expect(toast()).toHaveTextContent('3 transactions updated');
  expect(await spoken('polite')).toContain('3 transactions updated');

  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
  });
  expect(toast()).toHaveTextContent(UNDO_FAILED);
  expect(toast()).toHaveTextContent('No space left on device');
  expect(await spoken('assertive')).toContain('No space left on device');
  // no longer goes away by itself
  await act(async () => {
    await vi.advanceTimersByTimeAsync(UNDO_TOAST_MS * 2);
  });
  expect(onDone).not.toHaveBeenCalled();

  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
  });
  expect(undo).toHaveBeenCalledTimes(2);
  expect(onDone).toHaveBeenCalledTimes(1);
});

it('goes by itself after 7 seconds when untouched, and can be dismissed after a failure', async () => {
  const onDone = vi.fn();
  const { unmount } = render(
    <UndoToast applied={{ id: 1, count: 1, undo: async () => ({ error: 'x' }) }} onDone={onDone} />,
  );
  await act(async () => {
    await vi.advanceTimersByTimeAsync(UNDO_TOAST_MS);
  });
  expect(onDone).toHaveBeenCalledTimes(1);
  unmount();

  const done2 = vi.fn();
  render(<UndoToast applied={{ id: 2, count: 1, undo: async () => ({ error: 'x' }) }} onDone={done2} />);
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
  });
  fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
  expect(done2).toHaveBeenCalledTimes(1);
});

it.each([
  ['the pointer', (el: HTMLElement) => fireEvent.mouseEnter(el), (el: HTMLElement) => fireEvent.mouseLeave(el)],
  [
    'the focus',
    (el: HTMLElement) => fireEvent.focus(el),
    (el: HTMLElement) => fireEvent.blur(el, { relatedTarget: document.body }),
  ],
])('waits while it holds %s and then runs out the time that was left', async (_what, enter, leave) => {
  const onDone = vi.fn();
  render(<UndoToast applied={{ id: 1, count: 2, undo: async () => ({ error: null }) }} onDone={onDone} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(5000);
  });
  enter(toast());
  await act(async () => {
    await vi.advanceTimersByTimeAsync(UNDO_TOAST_MS * 3);
  });
  expect(onDone).not.toHaveBeenCalled();
  leave(toast());
  await act(async () => {
    await vi.advanceTimersByTimeAsync(1900);
  });
  expect(onDone).not.toHaveBeenCalled();
  await act(async () => {
    await vi.advanceTimersByTimeAsync(200);
  });
  expect(onDone).toHaveBeenCalledTimes(1);
});

it('gives the focus back to where the keyboard came from when it goes while holding it', async () => {
  const before = document.createElement('button');
  before.textContent = 'Bulk Edit';
  document.body.appendChild(before);
  const onDone = vi.fn();
  render(<UndoToast applied={{ id: 1, count: 2, undo: async () => ({ error: null }) }} onDone={onDone} />);
  before.focus();
  const undo = screen.getByRole('button', { name: 'Undo' });
  undo.focus();
  fireEvent.focus(toast(), { relatedTarget: before });
  await act(async () => {
    fireEvent.click(undo);
  });
  expect(onDone).toHaveBeenCalledTimes(1);
  expect(before).toHaveFocus();
});
