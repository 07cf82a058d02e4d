import { describe, expect, it } from 'vitest';
import { STEPS, PROGRESS_SEGMENTS, backDisabled, hasTopBar, progressSegments, stepIndex } from './steps';
import { MOTIVATIONS } from './options';
import {
  initialAnswers,
  isStepValid,
  nameError,
  isValidName,
  settleAge,
  thresholdDefault,
  toggleMotivation,
} from './answers';
import { buildingChips, buildingDuration } from './building';
import { ringFraction } from '../../features/wallet';

describe('steps', () => {
  it('has twenty steps with thirteen progress segments', () => {
    expect(STEPS.map((s) => s.key)).toEqual([
      'intro',
      'name',
      'motivations',
      'journey',
      'conviction',
      'stacking',
      'storage',
      'currency',
      'denom',
      'weak',
      'goal',
      'demographics',
      'notifs',
      'discovery',
      'building',
      'wallet',
      'btcdenom',
      'accounts',
      'reveal',
      'done',
    ]);
    expect(PROGRESS_SEGMENTS).toBe(13);
    expect(STEPS.filter((s) => s.skippable).map((s) => s.key)).toEqual([
      'goal',
      'demographics',
      'discovery',
      'wallet',
      'accounts',
    ]);
  });

  it('frames each step', () => {
    const bare = STEPS.map((_, i) => i)
      .filter((i) => !hasTopBar(i))
      .map((i) => STEPS[i]!.key);
    expect(bare).toEqual(['intro', 'building', 'done']);
    expect(backDisabled(stepIndex('intro'))).toBe(true);
    expect(backDisabled(stepIndex('wallet'))).toBe(true);
    expect(backDisabled(stepIndex('btcdenom'))).toBe(false);
    expect(progressSegments(stepIndex('name'))?.slice(0, 2)).toEqual(['current', 'todo']);
    expect(progressSegments(stepIndex('discovery'))).toEqual([...Array(12).fill('done'), 'current']);
    expect(progressSegments(stepIndex('wallet'))).toBeNull();
  });
});

describe('name rule', () => {
  it.each([
    ['Satoshi', true, null],
    ['  Ada  ', true, null],
    ["Mary-Jo O'Neil", true, null],
    ['R2D2', false, 'Letters, spaces, hyphens, apostrophes only.'],
    ['   ', false, 'Letters, spaces, hyphens, apostrophes only.'],
    ['-Jo', false, 'Letters, spaces, hyphens, apostrophes only.'],
    ['Zoë', false, 'Letters, spaces, hyphens, apostrophes only.'],
    ['', false, null],
  ])('%j valid=%s', (raw, valid, message) => {
    expect(isValidName(raw)).toBe(valid);
    expect(nameError(raw)).toBe(message);
  });
});

describe('motivations with "all"', () => {
  const ids = MOTIVATIONS.map((m) => m.id);
  it('selects everything, clears on a second choice, and drops "all" when one is changed', () => {
    const all = toggleMotivation([], 'all', ids);
    expect(all).toEqual(ids);
    expect(toggleMotivation(all, 'all', ids)).toEqual([]);
    expect(toggleMotivation(all, 'stack', ids)).toEqual(['standard', 'goal', 'where', 'break']);
    expect(toggleMotivation(['goal'], 'stack', ids)).toEqual(['goal', 'stack']);
    expect(toggleMotivation(['goal', 'stack'], 'goal', ids)).toEqual(['stack']);
  });
});

describe('alert threshold default', () => {
  it.each([
    [92, '92'],
    [1560, '1500'],
    [137, '150'],
    [100, '100'],
    [9500, '9500'],
    [16100, '16000'],
    [75, '75'],
    [87.4, '87'],
  ])('100 dollars = %d units gives %s', (units, expected) => {
    expect(thresholdDefault(units)).toBe(expected);
  });
});

describe('field rules', () => {
  it.each([
    ['', 13],
    ['5', 13],
    ['150', 99],
    ['42.6', 43],
    [30, 30],
  ])('age %j settles to %d', (typed, age) => {
    expect(settleAge(typed)).toBe(age);
  });
});

describe('step validity', () => {
  it('needs a typed category name only for "custom" and a target above 0 for a goal', () => {
    const a = initialAnswers();
    expect(isStepValid('weak', { ...a, weakSpot: 'custom', wastefulName: '  ' })).toBe(false);
    expect(isStepValid('weak', { ...a, weakSpot: 'custom', wastefulName: 'Vinyl' })).toBe(true);
    expect(isStepValid('goal', { ...a, goal: { type: 'btc', unit: 'btc', name: 'x', target: '' } })).toBe(false);
    expect(isStepValid('goal', { ...a, goal: { type: 'btc', unit: 'btc', name: 'x', target: '0.5' } })).toBe(true);
    expect(isStepValid('demographics', a)).toBe(true);
  });
});

describe('building step', () => {
  it('makes at most four chips in order, with no goal chip when the goal was skipped', () => {
    const a = {
      ...initialAnswers(),
      denom: 'sats' as const,
      wastefulName: ' Dining ',
      stacking: 'dca_week',
      journey: 'pre2017',
    };
    expect(buildingChips(a)).toEqual(['Sats-first', 'Dining leak', 'DCA every week', "Holder since before '17"]);
    const withGoal = { ...a, goal: { type: 'home', unit: 'usd' as const, name: 'Home down payment', target: '60000' } };
    expect(buildingChips(withGoal)).toEqual(['Sats-first', 'Dining leak', 'Home down payment goal', 'DCA every week']);
    expect(buildingChips({ ...initialAnswers(), stacking: 'not_yet', journey: 'not_yet' })).toEqual([]);
    expect(buildingDuration(0)).toBe(3600);
    expect(buildingDuration(4)).toBe(6100);
  });
});

it('scan ring never reads full', () => {
  expect(ringFraction(0)).toBe(0);
  expect(ringFraction(45)).toBeCloseTo(1 - Math.exp(-1));
  expect(ringFraction(1000)).toBe(0.95);
});
