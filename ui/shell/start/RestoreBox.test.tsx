import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const runImportBackup = vi.fn();
vi.mock('../backupDeps', () => ({ runImportBackup: (...a: unknown[]) => runImportBackup(...a) }));

const { RestoreBox } = await import('./RestoreBox');

afterEach(() => {
  cleanup();
  runImportBackup.mockReset();
});

function setup(onRestored = vi.fn()) {
  render(<RestoreBox onCancel={() => {}} onRestored={onRestored} />);
  const field = screen.getByLabelText('Backup passphrase');
  const submit = () => fireEvent.click(screen.getByRole('button', { name: /Choose backup file|Restoring…/ }));
  return { field, submit, onRestored };
}

describe('welcome restore box', () => {
  it('refuses a 7-character passphrase before any dialog opens; 8 characters go on, and a cancelled dialog shows nothing', async () => {
    const { field, submit } = setup();
    expect(field).toHaveAttribute('type', 'password');
    fireEvent.change(field, { target: { value: '1234567' } });
    submit();
    expect(await screen.findByRole('alert')).toHaveTextContent('Passphrase must be at least 8 characters.');
    expect(runImportBackup).not.toHaveBeenCalled();

    runImportBackup.mockResolvedValue(null);
    fireEvent.change(field, { target: { value: '12345678' } });
    submit();
    expect(runImportBackup).toHaveBeenCalledWith('12345678', { replaceUnreadable: false });
    // Only once the dialog's answer is handled can an alert have appeared.
    await waitFor(() => expect(screen.getByRole('button', { name: 'Choose backup file' })).toBeEnabled());
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows "Restoring…" while busy, a failure as it comes with the button usable again', async () => {
    let fail!: (e: unknown) => void;
    runImportBackup.mockReturnValue(
      new Promise((_, reject) => {
        fail = reject;
      }),
    );
    const { field, submit, onRestored } = setup();
    fireEvent.change(field, { target: { value: 'correct horse' } });
    submit();
    const busy = screen.getByRole('button', { name: 'Restoring…' });
    expect(busy).toBeDisabled();
    fail('Wrong passphrase or corrupted backup');
    expect(await screen.findByRole('alert')).toHaveTextContent('Wrong passphrase or corrupted backup');
    expect(screen.getByRole('button', { name: 'Choose backup file' })).toBeEnabled();
    expect(field).toHaveValue('correct horse');
    expect(onRestored).not.toHaveBeenCalled();
  });

  it('moves on once the backup has been restored', async () => {
    runImportBackup.mockResolvedValue({ transactions: 3, goals: 1, accounts: 2 });
    const { field, submit, onRestored } = setup();
    fireEvent.change(field, { target: { value: 'correct horse' } });
    submit();
    await vi.waitFor(() => expect(onRestored).toHaveBeenCalledTimes(1));
  });
});
