import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { toRow } from '../transactions/row';
import { BulkEditor, type BulkEditorProps } from './BulkEditor';

// rendering whole screens in jsdom is slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });

beforeAll(() => ready());
beforeEach(() => provider.wipe());
afterEach(cleanup);

async function seed() {
  const mk = (date: string, merchant: string, category: string, icon: string) =>
    provider.transactions.create({ date, merchant, amountUsd: 10, category, icon });
  await mk('2024-05-02', 'Tuition Co', 'discretionary', 'education');
  await mk('2024-05-03', 'Tuition refund', 'income', 'refund');
  await mk('2024-04-20', 'Tuition April', 'wasteful', 'education');
  return (await provider.transactions.list()).map(toRow);
}

function open(all: ReturnType<typeof toRow>[], over: Partial<BulkEditorProps> = {}) {
  const onApplied = vi.fn();
  const onClose = vi.fn();
  render(
    <BulkEditor
      open
      onClose={onClose}
      seed="tuition"
      allRows={{ all }}
      periodRows={all.filter((r) => r.iso >= '2024-05-01')}
      periodLabel="May 2024"
      periodInSentence="May 2024"
      wastefulName="Impulse"
      onApplied={onApplied}
      {...over}
    />,
  );
  return { onApplied, onClose };
}

describe('BulkEditor', () => {
  it('keeps income apart: the both-sides note, and a category applied to spending rows only', async () => {
    const all = await seed();
    const { onApplied, onClose } = open(all);
    expect(screen.getByText(/matches both money out and money in/)).toHaveTextContent('“tuition” matches both');
    expect(screen.getByText('2 SPENDING MATCHES')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Necessary' }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply to 2 transactions' }));
    await waitFor(() => expect(onApplied).toHaveBeenCalledWith(expect.objectContaining({ count: 2 })));
    expect(onClose).toHaveBeenCalled();
    const byName = Object.fromEntries((await provider.transactions.list()).map((t) => [t.merchant, t.category]));
    expect(byName).toEqual({ 'Tuition Co': 'necessary', 'Tuition refund': 'income', 'Tuition April': 'necessary' });
  });

  it('a failed apply stays open with the reason, changes nothing and offers no undo', async () => {
    const all = await seed();
    const { onApplied, onClose } = open(all);
    // one match vanishes behind the window's back, so the all-or-nothing write refuses
    await provider.transactions.remove(all.find((r) => r.merchant === 'Tuition April')!.id);
    fireEvent.click(screen.getByRole('button', { name: 'Necessary' }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply to 2 transactions' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('transaction not found');
    expect(screen.getByRole('button', { name: 'Apply to 2 transactions' })).toBeEnabled();
    expect(onApplied).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect((await provider.transactions.list()).find((t) => t.merchant === 'Tuition Co')?.category).toBe(
      'discretionary',
    );
  });

  it('deselecting every match disables apply; typing clears picks and deselections', async () => {
    open(await seed());
    fireEvent.click(screen.getByRole('button', { name: 'Bitcoin' }));
    fireEvent.click(screen.getByRole('button', { name: 'Unselect all' }));
    expect(screen.getByRole('button', { name: 'Select transactions' })).toBeDisabled();
    fireEvent.change(screen.getByPlaceholderText('e.g. Tuition'), { target: { value: 'tuition c' } });
    expect(screen.getByRole('button', { name: 'Pick a category or icon' })).toBeDisabled();
    expect(screen.getByRole('checkbox')).toBeChecked();
  });

  it('the period scope leaves out matches outside the period', async () => {
    open(await seed());
    fireEvent.click(screen.getByRole('button', { name: 'May 2024' }));
    expect(screen.getByText('1 SPENDING MATCH')).toBeInTheDocument();
    expect(screen.queryByText('Tuition April')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /^Income/ }));
    expect(
      screen.getByText('Find transactions by merchant or note, then apply one source to all of them.'),
    ).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Pick a source' })).toBeDisabled();
  });
});
