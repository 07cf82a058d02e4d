import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const runImportBackup = vi.fn();
const eraseAll = vi.fn();
vi.mock('../backupDeps', () => ({ runImportBackup: (...a: unknown[]) => runImportBackup(...a) }));
// the erase hook's own ask and wipe run: the browser's confirm box and the provider
vi.mock('../../data/cache', () => ({ provider: { wipe: () => eraseAll() } }));

const { StartupFailure } = await import('./StartupFailure');

const KEY_MISSING = 'The key that unlocks your Vantrel data is missing from the system keyring.';
const KEPT = '/home/ada/.local/share/app.vantrelbtc.desktop/vantrel-store.enc.unreadable-20260201-120000';

const assign = vi.fn();
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

function renderScreen() {
  Object.defineProperty(window, 'location', {
    value: { ...window.location, assign, reload: vi.fn() },
    configurable: true,
  });
  vi.spyOn(window, 'confirm').mockReturnValue(true);
  render(<StartupFailure message={KEY_MISSING} />);
}

describe('start-up failure screen', () => {
  it('after an erase, says where the unreadable file was kept before going on', async () => {
    eraseAll.mockResolvedValue({ keptAside: KEPT });
    renderScreen();
    expect(screen.getByTestId('startup-message')).toHaveTextContent(KEY_MISSING);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Erase & Start Over' }));
    });
    expect(screen.getByTestId('kept-aside-path')).toHaveTextContent(KEPT);
    expect(assign).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(assign).toHaveBeenCalledWith('/onboarding');
  });

  it('restores with the unreadable file set aside, and goes straight on when nothing was kept', async () => {
    runImportBackup.mockResolvedValue({ transactions: 1, goals: 0, accounts: 0, keptAside: null });
    renderScreen();
    fireEvent.click(screen.getByRole('button', { name: 'Restore from backup' }));
    fireEvent.change(screen.getByLabelText('Backup passphrase'), { target: { value: 'correct horse' } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Choose backup file' }));
    });
    expect(runImportBackup).toHaveBeenCalledWith('correct horse', { replaceUnreadable: true });
    expect(assign).toHaveBeenCalledWith('/overview');
  });
});
