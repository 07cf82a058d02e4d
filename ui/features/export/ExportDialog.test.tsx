import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setNow } from '../../data/clock';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import * as download from '../../platform/download';
import { makeShell, record, WithShell } from '../transactions/shell.fixture';
import { CLOSE_AFTER_DOWNLOAD_MS, ExportDialog } from './ExportDialog';

vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  setNow(new Date('2026-03-04T23:30:00.000Z'));
  setBtcPrice({ usd: 50_000 });
});
afterEach(() => {
  cleanup();
  setNow(null);
  resetBtcPrice();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function openExport(kind: 'transactions' | 'networth', records = [record('2026-03-01', 'Cafe', 5)]) {
  const onClose = vi.fn();
  render(
    <WithShell shell={makeShell(records)}>
      <ExportDialog kind={kind} open onClose={onClose} />
    </WithShell>,
  );
  return onClose;
}

describe('ExportDialog', () => {
  it('saves the CSV under the dated name, says "Downloaded" and closes 1.5 s later', async () => {
    const save = vi.spyOn(download, 'downloadText').mockResolvedValue({ status: 'saved', fileName: 'mine.csv' });
    const onClose = openExport('transactions');
    expect(screen.getByRole('heading', { name: 'Export your spending' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Google Sheets/ })).toBeDisabled();
    expect(screen.getByRole('button', { name: /Excel/ })).toBeDisabled();
    vi.useFakeTimers();
    const csv = screen.getByRole('button', { name: /^CSV/ });
    expect(csv).toHaveAccessibleDescription('vantrel_transactions_2026-03-04.csv');
    await act(async () => {
      fireEvent.click(csv);
    });
    expect(save).toHaveBeenCalledWith(
      'vantrel_transactions_2026-03-04.csv',
      expect.stringMatching(/^Date,Merchant,/),
      'text/csv;charset=utf-8;',
    );
    expect(screen.getByRole('status')).toHaveTextContent('Downloadedmine.csv');
    act(() => {
      vi.advanceTimersByTime(CLOSE_AFTER_DOWNLOAD_MS - 1);
    });
    expect(onClose).not.toHaveBeenCalled();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('claims nothing when the save dialog is cancelled, and shows a failure with the host message', async () => {
    const save = vi
      .spyOn(download, 'downloadText')
      .mockResolvedValueOnce({ status: 'cancelled' })
      .mockRejectedValueOnce(new Error('Permission denied'));
    const onClose = openExport('transactions');
    const csv = screen.getByRole('button', { name: /^CSV/ });
    await act(async () => {
      fireEvent.click(csv);
    });
    expect(screen.queryByText('Downloaded')).toBeNull();
    expect(csv).toBeEnabled();
    await act(async () => {
      fireEvent.click(csv);
    });
    expect(screen.getByRole('alert')).toHaveTextContent('Permission denied');
    expect(save).toHaveBeenCalledTimes(2);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('disables CSV and says so when there is nothing to export', () => {
    openExport('networth', []);
    expect(screen.getByRole('heading', { name: 'Export your net worth' })).toBeInTheDocument();
    expect(
      screen.getByText(/the same numbers you see here\. Nothing to export yet — add some data first\.$/),
    ).toBeInTheDocument();
    const csv = screen.getByRole('button', { name: /^CSV/ });
    expect(csv).toHaveAccessibleDescription('vantrel_networth_2026-03-04.csv');
    expect(csv).toBeDisabled();
  });
});
