import { act, cleanup, configure, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// whole screens in jsdom: slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });
configure({ asyncUtilTimeout: 5000 });

const runExportBackup = vi.fn();
const runImportBackup = vi.fn();
vi.mock('../backupDeps', () => ({
  runExportBackup: (p: string) => runExportBackup(p),
  runImportBackup: (p: string) => runImportBackup(p),
}));

const { BackupDialog, BACKUP_SAVED } = await import('./BackupDialog');

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  runExportBackup.mockReset();
  runImportBackup.mockReset();
});

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('backup dialog', () => {
  it('checks the passphrases before the save dialog, then writes and says what to keep', async () => {
    render(<BackupDialog mode="backup" open onClose={() => {}} />);
    expect(screen.getByRole('dialog', { name: 'Back up Vantrel' })).toBeInTheDocument();
    type('Passphrase (min 8 characters)', '1234567');
    type('Confirm passphrase', '1234567');
    press('Choose where to save');
    expect(await screen.findByRole('alert')).toHaveTextContent('Passphrase must be at least 8 characters.');
    type('Passphrase (min 8 characters)', '12345678');
    press('Choose where to save');
    expect(await screen.findByRole('alert')).toHaveTextContent("Passphrases don't match.");
    expect(runExportBackup).not.toHaveBeenCalled();

    // a cancelled save dialog changes nothing
    runExportBackup.mockResolvedValueOnce(false);
    type('Confirm passphrase', '12345678');
    press('Choose where to save');
    await vi.waitFor(() => expect(screen.getByRole('button', { name: 'Choose where to save' })).toBeEnabled(), {
      timeout: 5000,
    });
    expect(screen.queryByRole('alert')).toBeNull();

    let finish!: (v: boolean) => void;
    runExportBackup.mockReturnValueOnce(
      new Promise((r) => {
        finish = r;
      }),
    );
    press('Choose where to save');
    expect(screen.getByRole('button', { name: 'Encrypting…' })).toBeDisabled();
    finish(true);
    expect(await screen.findByText(BACKUP_SAVED)).toBeInTheDocument();
    expect(screen.queryByLabelText('Passphrase (min 8 characters)')).toBeNull();
    expect(runExportBackup).toHaveBeenLastCalledWith('12345678');
  });

  it('restore: a failure keeps the field filled; success shows the counts and reloads 1,400 ms later', async () => {
    const reload = vi.fn();
    render(<BackupDialog mode="restore" open onClose={() => {}} reload={reload} />);
    expect(screen.queryByLabelText('Confirm passphrase')).toBeNull();
    runImportBackup.mockRejectedValueOnce('Wrong passphrase (or the file is corrupted).');
    type('Passphrase (min 8 characters)', 'correct horse');
    press('Choose backup file');
    expect(await screen.findByRole('alert')).toHaveTextContent('Wrong passphrase (or the file is corrupted).');
    expect(screen.getByLabelText('Passphrase (min 8 characters)')).toHaveValue('correct horse');

    vi.useFakeTimers();
    runImportBackup.mockResolvedValueOnce({ transactions: 3, goals: 1, accounts: 2 });
    press('Choose backup file');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText('Restored 3 transactions, 1 goals, 2 accounts. Reloading…')).toBeInTheDocument();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1399);
    });
    expect(reload).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
