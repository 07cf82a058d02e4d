import { beforeEach, describe, expect, it } from 'vitest';
import { DRAFT_IDX_KEY, DRAFT_KEY, DRAFT_TS_KEY, loadDraft, writeDraftAnswers, writeDraftIndex } from './draft';
import { initialAnswers } from './answers';
import { LAST_STEP } from './steps';

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 11, 15, 12);

describe('draft', () => {
  beforeEach(() => localStorage.clear());

  function seed(ageMs: number, idx: string) {
    writeDraftAnswers(localStorage, { ...initialAnswers(), name: 'Ada', currency: 'EUR' }, NOW - ageMs);
    localStorage.setItem(DRAFT_IDX_KEY, idx);
  }

  it('resumes a draft from yesterday at its saved step', () => {
    seed(DAY, '7');
    const r = loadDraft(localStorage, NOW);
    expect(r.index).toBe(7);
    expect(r.answers.name).toBe('Ada');
    expect(r.answers.notifs.wastefulThreshold).toBe('100');
  });

  it('deletes a draft last changed three days ago and starts at the beginning', () => {
    seed(3 * DAY, '7');
    const r = loadDraft(localStorage, NOW);
    expect(r).toEqual({ answers: initialAnswers(), index: 0 });
    expect([DRAFT_KEY, DRAFT_IDX_KEY, DRAFT_TS_KEY].map((k) => localStorage.getItem(k))).toEqual([null, null, null]);
  });

  it.each([
    ['beyond the list', '99', LAST_STEP],
    ['zero', '0', 0],
    ['not a whole number', '3.5', 0],
    ['negative', '-2', 0],
  ])('a step index %s resumes at %d', (_, idx, expected) => {
    seed(DAY, idx);
    expect(loadDraft(localStorage, NOW).index).toBe(expected);
  });

  it.each(['{not json', '[1,2]', '"text"', 'null'])('ignores unreadable answers %j', (text) => {
    localStorage.setItem(DRAFT_KEY, text);
    writeDraftIndex(localStorage, 9);
    expect(loadDraft(localStorage, NOW)).toEqual({ answers: initialAnswers(), index: 0 });
  });
});
