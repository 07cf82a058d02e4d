import { describe, expect, it } from 'vitest';
import { learnChoices, proposeCategory } from './categorize';

describe('proposeCategory', () => {
  it("follows the user's latest choice for the merchant, then keyword rules, then a plain default", () => {
    const learned = learnChoices([
      { merchant: 'Starbucks 12', category: 'necessary', icon: 'coffee', date: '2025-01-01' },
      { merchant: 'STARBUCKS #9', category: 'discretionary', icon: 'coffee', date: '2025-06-01' },
      { merchant: 'Starbucks', category: 'income', icon: 'refund', date: '2025-07-01' },
    ]);
    expect(proposeCategory('Starbucks #4411', false, learned)).toEqual({ code: 'd', icon: 'coffee', from: 'history' });
    expect(proposeCategory('Starbucks', true, learned)).toEqual({ code: 'i', icon: 'refund', from: 'history' });
    expect(proposeCategory('SHELL OIL 5531', false, learned)).toEqual({ code: 'n', icon: 'fuel', from: 'rule' });
    expect(proposeCategory('Coinbase', false, learned)).toMatchObject({ code: 'b', icon: 'bitcoin' });
    expect(proposeCategory('PAYROLL ACME', true, learned)).toMatchObject({ code: 'i', icon: 'salary' });
    expect(proposeCategory('Zzyzx Ltd', false, learned)).toEqual({ code: 'd', icon: 'other', from: 'default' });
  });
});
