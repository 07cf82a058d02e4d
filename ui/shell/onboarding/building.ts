// The building step: chips made from the answers and when each lights up.
import { amountOf, type Answers } from './answers';
import { DENOM_CHIPS, JOURNEYS, STACKING, findChoice } from './options';

export function buildingChips(a: Answers): string[] {
  const chips: string[] = [];
  if (a.denom) chips.push(DENOM_CHIPS[a.denom]);
  const leak = a.wastefulName.trim();
  if (leak) chips.push(`${leak} leak`);
  if (a.goal.type && amountOf(a.goal.target) > 0 && a.goal.name) chips.push(`${a.goal.name} goal`);
  if (a.stacking && a.stacking !== 'not_yet') {
    const st = findChoice(STACKING, a.stacking);
    if (st) chips.push(st.title);
  }
  const journey = findChoice(JOURNEYS, a.journey);
  if (journey?.chip) chips.push(journey.chip);
  return chips.slice(0, 4);
}

export function chipLightsAt(i: number): number {
  return 520 + 950 * i;
}

export function buildingDuration(chipCount: number): number {
  return Math.max(3600, 900 + 950 * chipCount + 1400);
}

/** "Building Ada's Vantrel" or "Building your Vantrel". */
export function buildingTitle(name: string): string {
  const n = name.trim();
  return `Building ${n ? `${n}'s` : 'your'} Vantrel`;
}
