import { describe, expect, it } from 'vitest';
import { emptyFields, fieldsReducer, type FieldsAction, type NewTransactionFields } from './newTransactionFields';

const run = (actions: FieldsAction[], from: NewTransactionFields = emptyFields('2026-03-05')) =>
  actions.reduce(fieldsReducer, from);

describe('the new-transaction fields', () => {
  it.each<{ name: string; actions: FieldsAction[]; icon: string; byHand: boolean }>([
    {
      name: 'a merchant naming a kind of shop picks its icon',
      actions: [{ type: 'merchant', merchant: 'Starbucks #12' }],
      icon: 'coffee',
      byHand: false,
    },
    {
      name: 'an unknown merchant takes the category’s icon',
      actions: [
        { type: 'category', code: 'b' },
        { type: 'merchant', merchant: 'Zzyzx' },
      ],
      icon: 'bitcoin',
      byHand: false,
    },
    {
      name: 'a known merchant wins over the category',
      actions: [
        { type: 'merchant', merchant: 'Shell 55' },
        { type: 'category', code: 'd' },
      ],
      icon: 'fuel',
      byHand: false,
    },
    {
      name: 'an icon picked by hand stays through merchant and category changes',
      actions: [
        { type: 'pickIcon', icon: 'gift' },
        { type: 'merchant', merchant: 'Starbucks' },
        { type: 'category', code: 'b' },
      ],
      icon: 'gift',
      byHand: true,
    },
    {
      name: 'closing the list without a pick keeps the icon but counts as the user’s choice',
      actions: [{ type: 'toggleIcons' }, { type: 'pickIcon', icon: null }, { type: 'merchant', merchant: 'Starbucks' }],
      icon: 'home',
      byHand: true,
    },
  ])('$name', ({ actions, icon, byHand }) => {
    const s = run(actions);
    expect([s.icon, s.iconByHand, s.iconListOpen]).toEqual([icon, byHand, false]);
  });

  it('the income category is no spending choice: picking it changes nothing', () => {
    const s = run([{ type: 'category', code: 'd' }]);
    expect(fieldsReducer(s, { type: 'category', code: 'i' })).toBe(s);
  });

  it('typing a merchant clears the missing-merchant hint; a failed save ends the price wait and keeps its reason until the next save', () => {
    expect(run([{ type: 'merchantMissing' }]).merchantHint).toBe(true);
    expect(run([{ type: 'merchantMissing' }, { type: 'merchant', merchant: 'A' }]).merchantHint).toBe(false);
    const failed = run([
      { type: 'saving' },
      { type: 'gettingPrice', on: true },
      { type: 'failed', detail: 'disk full' },
    ]);
    expect([failed.save, failed.detail, failed.gettingPrice]).toEqual(['error', 'disk full', false]);
    expect([run([{ type: 'saving' }], failed).save, run([{ type: 'saving' }], failed).detail]).toEqual([
      'saving',
      null,
    ]);
  });

  it('a reset brings back every field, on the given day', () => {
    const s = run([
      { type: 'kind', kind: 'income' },
      { type: 'amount', amount: '12' },
      { type: 'pickIcon', icon: 'gift' },
      { type: 'saved' },
      { type: 'reset', today: '2026-04-01' },
    ]);
    expect(s).toEqual(emptyFields('2026-04-01'));
  });
});
