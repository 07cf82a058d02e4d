import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRef, useState } from 'react';
import { Dialog } from './Dialog';

function Harness({ onClose, openerGoes }: { onClose?: () => void; openerGoes?: boolean }) {
  const [open, setOpen] = useState(false);
  const [opener, setOpener] = useState(true);
  const fallback = useRef<HTMLButtonElement>(null);
  return (
    <>
      {opener && <button onClick={() => setOpen(true)}>Open</button>}
      <button ref={fallback}>Next</button>
      <Dialog
        open={open}
        title="Back up Vantrel"
        fallbackFocus={fallback}
        onClose={() => {
          onClose?.();
          setOpen(false);
          if (openerGoes) setOpener(false);
        }}
      >
        <input aria-label="Passphrase" />
        <button>Go</button>
      </Dialog>
    </>
  );
}

describe('Dialog', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  function open(openerGoes = false) {
    render(<Harness openerGoes={openerGoes} />);
    const opener = screen.getByRole('button', { name: 'Open' });
    opener.focus();
    fireEvent.click(opener);
    return opener;
  }

  it('is a labelled modal dialog that takes focus and gives it back on close', () => {
    const opener = open();
    const dialog = screen.getByRole('dialog', { name: 'Back up Vantrel' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(screen.getByLabelText('Passphrase')).toHaveFocus();
    // the page behind is inert while the dialog is open
    const page = opener.closest('body > div')!;
    expect(page).toHaveAttribute('inert');

    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(page).not.toHaveAttribute('inert');
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('gives focus to its fallback when the element it came from is gone', () => {
    open(true);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(screen.queryByRole('button', { name: 'Open' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Next' })).toHaveFocus();
  });

  it('applies the open look 20 ms after mounting and stays mounted 300 ms after closing', () => {
    open();
    const backdrop = screen.getByTestId('dialog-backdrop');
    const before = backdrop.className;
    act(() => {
      vi.advanceTimersByTime(19);
    });
    expect(backdrop.className).toBe(before);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(backdrop.className).not.toBe(before);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(backdrop.className).toBe(before);
    act(() => {
      vi.advanceTimersByTime(299);
    });
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes on a backdrop click but not on a click inside the panel', () => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'Open' }));
    const dialog = screen.getByRole('dialog');
    fireEvent.mouseDown(dialog);
    fireEvent.click(dialog);
    expect(onClose).not.toHaveBeenCalled();
    // A press that starts inside and ends on the backdrop (text selection) does not close it.
    fireEvent.mouseDown(screen.getByLabelText('Passphrase'));
    fireEvent.click(screen.getByTestId('dialog-backdrop'));
    expect(onClose).not.toHaveBeenCalled();
    const backdrop = screen.getByTestId('dialog-backdrop');
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('keeps Tab inside the dialog', () => {
    open();
    const go = screen.getByRole('button', { name: 'Go' });
    const close = screen.getByRole('button', { name: 'Close' });
    go.focus();
    fireEvent.keyDown(go, { key: 'Tab' });
    expect(close).toHaveFocus();
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(go).toHaveFocus();
  });

  it('Escape closes only the innermost of two open dialogs', () => {
    const outer = vi.fn();
    const inner = vi.fn();
    render(
      <>
        <Dialog open title="Outer" onClose={outer}>
          <p>a</p>
        </Dialog>
        <Dialog open title="Inner" onClose={inner}>
          <p>b</p>
        </Dialog>
      </>,
    );
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(inner).toHaveBeenCalledTimes(1);
    expect(outer).not.toHaveBeenCalled();
  });
});
