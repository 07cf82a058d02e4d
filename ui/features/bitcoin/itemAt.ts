// Index reads that the caller's loop or search keeps in range: a read outside
// it is a fault in that code, reported where it happens rather than as a NaN
// or an undefined further on.

export function itemAt<T>(list: ArrayLike<T>, i: number): T {
  const v = list[i];
  if (v === undefined) throw new RangeError(`index ${i} outside a list of ${list.length}`);
  return v;
}
