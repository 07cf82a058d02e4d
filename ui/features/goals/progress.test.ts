import { describe, expect, it } from 'vitest';
import type { Goal } from '../../data/schema';
import { daysSlower, goalProgress, goalsView, goalView, paceText, percentShown } from './progress';

function goal(over: Partial<Goal>): Goal {
  return {
    id: 'g',
    name: 'Goal',
    unit: 'usd',
    type: 'custom',
    target: 0,
    saved: 0,
    monthly: 0,
    isPrimary: false,
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

describe('goal progress, pace and days slower', () => {
  const cases: {
    name: string;
    g: Partial<Goal>;
    price: number;
    wasteful: number;
    percent: number;
    pace: string;
    days: number;
    monthlyUsd: number;
  }[] = [
    {
      name: 'savings goal 5,000 / 3,500 / 400',
      g: { target: 5000, saved: 3500, monthly: 400 },
      price: 60_000,
      wasteful: 0,
      percent: 70,
      pace: '3.8 months away',
      days: 0,
      monthlyUsd: 400,
    },
    {
      name: '120 months away',
      g: { target: 12_000, saved: 0, monthly: 100 },
      price: 60_000,
      wasteful: 0,
      percent: 0,
      pace: '10.0 years away',
      days: 0,
      monthlyUsd: 100,
    },
    {
      name: 'exactly 18 months away',
      g: { target: 1800, saved: 0, monthly: 100 },
      price: 60_000,
      wasteful: 0,
      percent: 0,
      pace: '1.5 years away',
      days: 0,
      monthlyUsd: 100,
    },
    {
      name: '17.9 months away',
      g: { target: 1790, saved: 0, monthly: 100 },
      price: 60_000,
      wasteful: 0,
      percent: 0,
      pace: '17.9 months away',
      days: 0,
      monthlyUsd: 100,
    },
    {
      name: 'reached and beyond',
      g: { target: 1000, saved: 1250, monthly: 100 },
      price: 60_000,
      wasteful: 50,
      percent: 125,
      pace: 'Set a monthly pace',
      days: 15,
      monthlyUsd: 100,
    },
    {
      name: 'bitcoin goal 1 BTC / 0.25 / 0.01 at 60,000',
      g: { unit: 'btc', target: 1, saved: 0.25, monthly: 0.01 },
      price: 60_000,
      wasteful: 300,
      percent: 25,
      pace: '6.3 years away',
      days: 15,
      monthlyUsd: 600,
    },
    {
      name: 'no monthly pace',
      g: { target: 1000, saved: 100, monthly: 0 },
      price: 60_000,
      wasteful: 300,
      percent: 10,
      pace: 'Set a monthly pace',
      days: 0,
      monthlyUsd: 0,
    },
    {
      name: 'target of 0 (a foreign file)',
      g: { target: 0, saved: 5, monthly: 1 },
      price: 60_000,
      wasteful: 0,
      percent: 0,
      pace: 'Set a monthly pace',
      days: 0,
      monthlyUsd: 1,
    },
  ];
  it.each(cases)('$name', ({ g, price, wasteful, percent, pace, days, monthlyUsd }) => {
    const v = goalView(goal(g), price);
    const p = goalProgress(v);
    expect(percentShown(p.pct)).toBe(percent);
    expect(paceText(p.months)).toBe(pace);
    expect(v.monthlyUsd).toBeCloseTo(monthlyUsd, 9);
    expect(daysSlower(v, wasteful)).toBe(days);
  });

  it('says "Set a monthly pace" for a missing or non-finite month count', () => {
    for (const m of [undefined, null, NaN, Infinity, -Infinity, 0, -2]) expect(paceText(m)).toBe('Set a monthly pace');
  });
});

describe('goal view and goals view', () => {
  it('converts each goal both ways at the spot price, and gives 0 in BTC when the price is 0 or less', () => {
    expect(goalView(goal({ unit: 'usd', target: 6000, saved: 1200, monthly: 300 }), 60_000)).toMatchObject({
      kind: 'fiat',
      targetUsd: 6000,
      targetBtc: 0.1,
      savedBtc: 0.02,
      monthlyBtc: 0.005,
    });
    expect(goalView(goal({ unit: 'btc', target: 0.5, saved: 0.1, monthly: 0.01 }), 40_000)).toMatchObject({
      kind: 'btc',
      targetBtc: 0.5,
      targetUsd: 20_000,
      savedUsd: 4000,
      monthlyUsd: 400,
    });
    for (const price of [0, -1]) {
      expect(goalView(goal({ unit: 'usd', target: 6000 }), price)).toMatchObject({ targetBtc: 0, targetUsd: 6000 });
      expect(goalView(goal({ unit: 'btc', target: 1 }), price)).toMatchObject({ targetBtc: 1, targetUsd: 0 });
    }
  });

  it('takes the primary goal as marked, else the first, else none; keeps storage order', () => {
    const a = goal({ id: 'a' });
    const b = goal({ id: 'b', isPrimary: true });
    const c = goal({ id: 'c' });
    const view = goalsView([a, b, c], 60_000, false);
    expect(view.goals.map((g) => g.id)).toEqual(['a', 'b', 'c']);
    expect(view.primary?.id).toBe('b');
    expect(goalsView([a, c], 60_000, false).primary?.id).toBe('a');
    expect(goalsView([], 60_000, true)).toMatchObject({
      goals: [],
      primary: null,
      hasAny: false,
      loading: true,
    });
  });
});
