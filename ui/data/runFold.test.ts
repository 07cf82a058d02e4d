import { describe, expect, it } from 'vitest';
import { createRunFold, FOLD_RUN } from './runFold';

interface Rec {
  id: number;
  v: number;
}

const list = (n: number): Rec[] => Array.from({ length: n }, (_, id) => ({ id, v: id % 7 }));

/** A fold that sums `v` per run and notes the first id of every run it folds. */
function counting() {
  const folded: number[] = [];
  const fold = createRunFold((run: readonly Rec[], [bonus]: readonly [number]) => {
    folded.push(run[0]!.id);
    return run.reduce((s, r) => s + r.v, bonus);
  });
  return { fold, folded };
}

const N = FOLD_RUN * 3 + 10;

describe('createRunFold', () => {
  it.each<[string, (l: Rec[]) => Rec[], number[]]>([
    ['nothing changed', (l) => l.slice(), []],
    ['one record replaced', (l) => l.map((r, i) => (i === FOLD_RUN + 5 ? { ...r, v: 100 } : r)), [FOLD_RUN]],
    ['one record appended', (l) => [...l, { id: N, v: 3 }], [FOLD_RUN * 3]],
    ['a run filled up and a new one begun', (l) => [...l, ...list(FOLD_RUN)], [FOLD_RUN * 3, FOLD_RUN - 10]],
    ['the last record removed', (l) => l.slice(0, -1), [FOLD_RUN * 3]],
    [
      'a record removed in the second run',
      (l) => l.filter((_, i) => i !== FOLD_RUN + 1),
      [FOLD_RUN, 2 * FOLD_RUN + 1, 3 * FOLD_RUN + 1],
    ],
    ['every record a new object', (l) => l.map((r) => ({ ...r })), [0, FOLD_RUN, FOLD_RUN * 2, FOLD_RUN * 3]],
  ])('%s: refolds only the runs whose records changed, to what a fresh fold gives', (_, change, refolded) => {
    const before = list(N);
    const { fold, folded } = counting();
    fold(before, [0]);
    folded.length = 0;
    const after = change(before);
    const parts = fold(after, [0]);
    expect(folded).toEqual(refolded);
    expect(parts).toEqual(counting().fold(after, [0]));
  });

  it('refolds everything for another key, and a list changed in place is still seen', () => {
    const l = list(N);
    const { fold, folded } = counting();
    fold(l, [0]);
    folded.length = 0;
    expect(fold(l, [1])).toEqual(counting().fold(l, [1]));
    expect(folded).toHaveLength(4);
    folded.length = 0;
    l[2] = { id: 2, v: 50 };
    expect(fold(l, [1])).toEqual(counting().fold(l, [1]));
    expect(folded).toEqual([0]);
    expect(fold([], [1])).toEqual([]);
  });
});
