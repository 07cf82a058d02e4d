import { afterEach, describe, expect, it, vi } from 'vitest';
import { setActiveCurrency } from '../../market/currency';
import { amountsOf, canSave, initialForm, plainNumber, saveGoalForm, type GoalForm } from './editor';

afterEach(() => setActiveCurrency('USD'));

const form = (over: Partial<GoalForm>): GoalForm => ({
  unit: 'usd',
  name: 'Trip',
  target: '',
  monthly: '',
  saved: '',
  isPrimary: false,
  ...over,
});

describe('goal editor form', () => {
  it('fills a dollar goal in the display currency to two decimals and a bitcoin goal as stored', () => {
    setActiveCurrency('EUR'); // fallback rate 0.87
    expect(
      initialForm(
        { id: 'a', name: 'Trip', unit: 'usd', isPrimary: true, target: 5000, saved: 1234.5678, monthly: undefined },
        false,
      ),
    ).toEqual({ unit: 'usd', name: 'Trip', target: '4350', saved: '1074.07', monthly: '', isPrimary: true });
    expect(
      initialForm(
        { id: 'b', name: 'Stack', unit: 'btc', isPrimary: false, target: 1, saved: 0.00000001, monthly: 0.01 },
        true,
      ),
    ).toEqual({ unit: 'btc', name: 'Stack', target: '1', saved: '0.00000001', monthly: '0.01', isPrimary: false });
    expect(initialForm(null, true)).toEqual({
      unit: 'usd',
      name: '',
      target: '',
      monthly: '',
      saved: '',
      isPrimary: true,
    });
    expect(plainNumber(1.5e-7)).toBe('0.00000015');
  });

  it('saves only with a name and a target above 0, and stores dollars for a savings goal', () => {
    expect(canSave(form({ name: '  ', target: '5' }))).toBe(false);
    expect(canSave(form({ target: '0' }))).toBe(false);
    expect(canSave(form({ target: '1.2.3' }))).toBe(false);
    expect(canSave(form({ target: '.5' }))).toBe(true);
    setActiveCurrency('EUR');
    expect(amountsOf(form({ target: '870', monthly: '87', saved: '' }))).toEqual({
      target: 1000,
      monthly: 100,
      saved: 0,
    });
    expect(amountsOf(form({ unit: 'btc', target: '870', monthly: '', saved: '0.5' }))).toEqual({
      target: 870,
      monthly: 0,
      saved: 0.5,
    });
  });

  it('updates a stored goal, then makes it primary only when the switch was turned on for it', async () => {
    const ops = () => ({
      create: vi.fn(async () => ({ error: null })),
      update: vi.fn(async () => ({ error: null as string | null })),
      setPrimary: vi.fn(async () => ({ error: null })),
    });
    const stored = { id: 'g', name: 'Old', unit: 'usd', isPrimary: false };
    const f = form({ name: ' New ', target: '10', isPrimary: true });

    const a = ops();
    expect(await saveGoalForm(f, stored, a)).toBeNull();
    expect(a.update).toHaveBeenCalledWith('g', { name: 'New', unit: 'usd', target: 10, saved: 0, monthly: 0 });
    expect(a.setPrimary).toHaveBeenCalledWith('g');
    expect(a.update.mock.invocationCallOrder[0]!).toBeLessThan(a.setPrimary.mock.invocationCallOrder[0]!);

    const b = ops();
    await saveGoalForm(f, { ...stored, isPrimary: true }, b);
    expect(b.setPrimary).not.toHaveBeenCalled();

    const c = ops();
    c.update.mockResolvedValueOnce({ error: 'goal not found' });
    expect(await saveGoalForm(f, stored, c)).toBe('goal not found');
    expect(c.setPrimary).not.toHaveBeenCalled();

    const d = ops();
    await saveGoalForm(form({ unit: 'btc', name: 'Stack', target: '1', monthly: '0.01', isPrimary: true }), null, d);
    expect(d.create).toHaveBeenCalledWith({
      name: 'Stack',
      unit: 'btc',
      target: 1,
      monthly: 0.01,
      saved: 0,
      isPrimary: true,
    });
  });
});
