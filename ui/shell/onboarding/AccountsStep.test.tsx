import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { initialAnswers } from './answers';
import { AccountsStep, removeFailedText } from './AccountsStep';

beforeAll(() => ready());
beforeEach(() => provider.wipe());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('a removal that is not stored brings the row back where it was and says why', async () => {
  await provider.accounts.create({ name: 'Cash jar', type: 'Cash', balanceUsd: 50, isLiability: false });
  await provider.accounts.create({ name: 'Visa', type: 'Other', balanceUsd: 20, isLiability: true });
  render(<AccountsStep answers={initialAnswers()} update={() => {}} next={() => {}} />);
  await screen.findByText('Visa');

  vi.spyOn(console, 'error').mockImplementation(() => {});
  const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Remove Cash jar' }));
  });
  expect(screen.getByRole('alert')).toHaveTextContent(removeFailedText('Cash jar'));
  const names = () => screen.getAllByRole('listitem').map((li) => li.textContent?.split(/Cash|Liability/)[0]);
  expect(names()).toEqual(['', 'Visa']);
  expect(screen.getAllByRole('listitem')[0]).toHaveTextContent('Cash jar');
  expect((await provider.accounts.list()).map((a) => a.name)).toEqual(['Cash jar', 'Visa']);

  setItem.mockRestore();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Remove Cash jar' }));
  });
  expect(screen.queryByRole('alert')).toBeNull();
  expect(screen.getAllByRole('listitem')).toHaveLength(1);
  expect((await provider.accounts.list()).map((a) => a.name)).toEqual(['Visa']);
});
