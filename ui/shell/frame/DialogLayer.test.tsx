import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { makeShell, WithShell } from '../../features/transactions/shell.fixture';
import { FADE_OUT_MS } from '../../features/ui';
import type { ModalKey } from '../../features/context';
import { DialogLayer } from './DialogLayer';

afterEach(() => vi.useRealTimers());

describe('DialogLayer', () => {
  it('mounts each opening’s window once, also on reopening after the fade-out', async () => {
    vi.useFakeTimers();
    const mounted: Element[] = [];
    const watch = new MutationObserver((records) => {
      for (const r of records)
        for (const n of r.addedNodes) {
          if (n instanceof Element)
            mounted.push(...(n.matches('[role="dialog"]') ? [n] : n.querySelectorAll('[role="dialog"]')));
        }
    });
    watch.observe(document.body, { childList: true, subtree: true });
    const at = (modal: ModalKey | null) => (
      <WithShell shell={makeShell([], { modal })}>
        <DialogLayer />
      </WithShell>
    );
    const view = render(at('addtxn'));
    await act(async () => {
      await vi.runAllTimersAsync();
    });
    view.rerender(at(null));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FADE_OUT_MS + 50);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    view.rerender(at('addtxn'));
    await act(async () => {
      await vi.runAllTimersAsync();
    });
    watch.disconnect();
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(mounted).toHaveLength(2);
  });
});
