import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCache } from '../../hooks/useCache';
import { cache, provider, ready } from '../../data/cache';
import { setActiveCurrency } from '../../market/currency';
import { getBtcPrice, resetBtcPrice, setBtcPrice } from '../../market/spot';
import type { UserSummary } from '../context';
import { makeShell, WithShell } from '../transactions/shell.fixture';
import { GoalEditor } from './GoalEditor';
import { AddGoalDialog, DELETE_FALLBACK, GoalsScreen } from './GoalsScreen';
import { goalsView } from './progress';

// rendering whole screens in jsdom is slow on a busy machine
vi.setConfig({ testTimeout: 20_000 });

beforeAll(() => ready());
beforeEach(async () => {
  await provider.wipe();
  setBtcPrice({ usd: 60_000 });
});
afterEach(() => {
  cleanup();
  resetBtcPrice();
  setActiveCurrency('USD');
  vi.restoreAllMocks();
});

const summary: Partial<UserSummary> = {
  wastefulName: 'Dining',
  spend: { necessary: 0, discretionary: 0, wasteful: 300, bitcoin: 0 },
};

/** The screen over the page's cache, as the frame hands it the goals view. */
function Screen({ openModal = vi.fn() }: { openModal?: () => void }) {
  const { loading, data } = useCache();
  const goalsData = goalsView(data.goals, getBtcPrice(), loading);
  return (
    <WithShell shell={makeShell([], { goalsData, openModal, route: 'goals' }, summary)}>
      <GoalsScreen />
    </WithShell>
  );
}

const goals = () => provider.goals.list();

async function seed() {
  await provider.goals.create({ name: 'Stack 1 BTC', unit: 'btc', target: 1, saved: 0.25, monthly: 0.01 });
  await provider.goals.create({ name: 'Japan trip', unit: 'usd', target: 5000, saved: 3500, monthly: 400 });
  // the cache refreshes shortly after a change; draw once it holds these two goals
  const ids = (await goals()).map((g) => g.id);
  await waitFor(() => expect(cache.data.goals.map((g) => g.id)).toEqual(ids));
  render(<Screen />);
  return {
    btc: await screen.findByRole('article', { name: 'Stack 1 BTC' }),
    usd: screen.getByRole('article', { name: 'Japan trip' }),
  };
}

const text = (el: HTMLElement) => el.textContent?.replace(/\s+/g, ' ') ?? '';

describe('goal cards', () => {
  it('show each goal both ways with its share, pace, days slower and monthly pace', async () => {
    const { btc, usd } = await seed();
    expect(within(btc).getByText('PRIMARY')).toBeInTheDocument();
    expect(within(usd).queryByText('PRIMARY')).toBeNull();
    const b = text(btc);
    for (const s of [
      '1 BTC · $60,000',
      '25%',
      '0.2500 BTC of 1 BTC',
      'At your current pace6.3 years away',
      "This month's Dining spending15 days slower",
      'Monthly pace0.01 BTC/mo',
    ])
      expect(b).toContain(s);
    expect(within(btc).getByText('Dining').tagName).toBe('STRONG');
    const u = text(usd);
    for (const s of [
      '$5,000 · 0.0833 BTC',
      '70%',
      '$3,500 of $5,000',
      '3.8 months away',
      '23 days slower',
      '$400/mo',
    ]) {
      expect(u).toContain(s);
    }
  });

  it('opens the menu by keyboard, closes it on Escape or a press elsewhere, and makes a goal primary', async () => {
    const { usd } = await seed();
    const button = within(usd).getByRole('button', { name: 'Goal options' });
    fireEvent.click(button);
    const menu = within(usd).getByRole('menu');
    const items = within(menu).getAllByRole('menuitem');
    expect(items.map((i) => i.textContent)).toEqual(['Edit', 'Make primary', 'Delete']);
    expect(items[0]).toHaveFocus();
    fireEvent.keyDown(items[0]!, { key: 'ArrowDown' });
    expect(items[1]!).toHaveFocus();
    fireEvent.keyDown(items[1]!, { key: 'End' });
    expect(items[2]).toHaveFocus();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(within(usd).queryByRole('menu')).toBeNull();
    expect(button).toHaveFocus();

    fireEvent.click(button);
    fireEvent.mouseDown(document.body);
    expect(within(usd).queryByRole('menu')).toBeNull();

    // the primary goal's menu has no "Make primary"
    fireEvent.click(screen.getByRole('article', { name: 'Stack 1 BTC' }).querySelector('button')!);
    expect(screen.queryByRole('menuitem', { name: 'Make primary' })).toBeNull();

    let release = () => {};
    const gate = new Promise<void>((r) => {
      release = r;
    });
    const real = provider.goals.setPrimary.bind(provider.goals);
    vi.spyOn(provider.goals, 'setPrimary').mockImplementation(async (id) => {
      await gate;
      return real(id);
    });
    fireEvent.click(button);
    fireEvent.click(within(usd).getByRole('menuitem', { name: 'Make primary' }));
    expect(within(usd).getByRole('menuitem', { name: 'Setting…' })).toBeInTheDocument();
    await act(async () => release());
    await waitFor(() => expect(within(usd).getByText('PRIMARY')).toBeInTheDocument());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(within(usd).queryByRole('menu')).toBeNull();
    expect((await goals()).map((g) => [g.name, g.isPrimary])).toEqual([
      ['Stack 1 BTC', false],
      ['Japan trip', true],
    ]);
  });

  it('says so when making a goal primary fails, and keeps the stored primary', async () => {
    const { usd } = await seed();
    vi.spyOn(provider.goals, 'setPrimary').mockRejectedValueOnce(new Error('The disk is full.'));
    fireEvent.click(within(usd).getByRole('button', { name: 'Goal options' }));
    fireEvent.click(within(usd).getByRole('menuitem', { name: 'Make primary' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('The disk is full.');
    expect(within(usd).queryByText('PRIMARY')).toBeNull();
    expect((await goals()).map((g) => g.isPrimary)).toEqual([true, false]);
  });

  it('deletes the primary goal after confirmation, and the other becomes primary', async () => {
    const { btc } = await seed();
    fireEvent.click(within(btc).getByRole('button', { name: 'Goal options' }));
    fireEvent.click(within(btc).getByRole('menuitem', { name: 'Delete' }));
    const dialog = screen.getByRole('dialog', { name: 'Delete goal?' });
    expect(text(dialog)).toContain("Remove Stack 1 BTC. This can't be undone.");
    expect(within(dialog).getByText('Stack 1 BTC').tagName).toBe('STRONG');

    // a failed delete keeps the goal and the dialog, and says so
    vi.spyOn(provider.goals, 'remove').mockRejectedValueOnce(new Error(''));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(await within(dialog).findByRole('alert')).toHaveTextContent(DELETE_FALLBACK);
    expect(screen.getByRole('article', { name: 'Stack 1 BTC' })).toBeInTheDocument();
    expect(await goals()).toHaveLength(2);

    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(within(dialog).getByRole('button', { name: 'Deleting…' })).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole('article', { name: 'Stack 1 BTC' })).toBeNull());
    expect(within(screen.getByRole('article', { name: 'Japan trip' })).getByText('PRIMARY')).toBeInTheDocument();
    expect((await goals()).map((g) => [g.name, g.isPrimary])).toEqual([['Japan trip', true]]);
  });

  it('shows only the placeholder on the Budget tab', async () => {
    await seed();
    fireEvent.click(screen.getByRole('tab', { name: 'Budget' }));
    const panel = screen.getByRole('tabpanel');
    expect(text(panel)).toBe(
      'Budgets are coming soon' +
        'Set a monthly ceiling per category and watch it in sats. Keep setting goals in the meantime.',
    );
    expect(screen.queryByRole('button', { name: '+ Add goal' })).toBeNull();
  });
});

describe('goal editor', () => {
  const field = (name: string | RegExp) => screen.getByLabelText(name) as HTMLInputElement;
  const type = (name: string | RegExp, value: string) => fireEvent.change(field(name), { target: { value } });

  it('creates a savings goal in the display currency; switching type keeps the numbers', async () => {
    setActiveCurrency('EUR'); // fallback rate 0.87
    const onClose = vi.fn();
    render(
      <WithShell shell={makeShell([])}>
        <AddGoalDialog open onClose={onClose} />
      </WithShell>,
    );
    const dialog = screen.getByRole('dialog', { name: 'Set a goal' });
    expect(screen.getByRole('switch', { name: 'Primary goal' })).toHaveAttribute('aria-checked', 'true');
    expect(field('What are you saving for?')).toHaveAttribute('placeholder', 'e.g. Japan trip');
    expect(field('Target amount')).toHaveAttribute('placeholder', '5,000');
    const create = within(dialog).getByRole('button', { name: 'Create goal' });
    expect(create).toBeDisabled();

    type('What are you saving for?', '  Japan trip ');
    type('Target amount', '€4,3a50');
    expect(field('Target amount')).toHaveValue('4350');
    type('Monthly pace · optional', '348');
    expect(create).toBeEnabled();
    expect(text(dialog)).toContain("≈ 8,333,333 sats at today's price"); // 4,350 € is 5,000 $ at 60,000 $ a bitcoin

    fireEvent.click(within(dialog).getByRole('button', { name: /Bitcoin goal/ }));
    expect(field('Target amount')).toHaveValue('4350');
    expect(field('What are you saving for?')).toHaveAttribute('placeholder', 'e.g. Stack 1 BTC');
    expect(field('Monthly pace · optional')).toHaveAttribute('placeholder', '0.01');
    type('Target amount', '0.5');
    expect(text(dialog)).toContain("≈ €26,100 at today's price");
    fireEvent.click(within(dialog).getByRole('button', { name: /Savings goal/ }));
    type('Target amount', '4350');

    fireEvent.click(create);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const [g] = await goals();
    expect(g).toMatchObject({ name: 'Japan trip', unit: 'usd', saved: 0, isPrimary: true });
    expect(g!.target).toBeCloseTo(5000, 6);
    expect(g!.monthly).toBeCloseTo(400, 6);
  });

  it("keeps the primary goal's switch on, and shows the fallback text for a failure without a message", async () => {
    const g = await provider.goals.create({ name: 'Stack', unit: 'btc', target: 1, saved: 0.25, monthly: 0.01 });
    render(
      <WithShell shell={makeShell([])}>
        <GoalEditor open onClose={vi.fn()} goal={g} isPrimaryGoal />
      </WithShell>,
    );
    screen.getByRole('dialog', { name: 'Edit goal' });
    expect(field('Target amount')).toHaveValue('1');
    expect(field('Already saved · optional')).toHaveValue('0.25');
    const sw = screen.getByRole('switch', { name: 'Primary goal' });
    expect(sw).toHaveAttribute('aria-checked', 'true');
    expect(sw).toBeDisabled();

    vi.spyOn(provider.goals, 'update').mockRejectedValueOnce(new Error(''));
    type('What are you saving for?', 'Stack more');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(await screen.findByRole('alert')).toHaveTextContent("Couldn't save — try again.");
    expect(field('What are you saving for?')).toHaveValue('Stack more');
  });
});
