// The questionnaire's steps in order, and what the frame of each one shows.

export type StepKind = 'bare' | 'progress' | 'plain';

export interface Step {
  key: StepKey;
  kind: StepKind;
  skippable: boolean;
}

export type StepKey =
  | 'intro'
  | 'name'
  | 'motivations'
  | 'journey'
  | 'conviction'
  | 'stacking'
  | 'storage'
  | 'currency'
  | 'denom'
  | 'weak'
  | 'goal'
  | 'demographics'
  | 'notifs'
  | 'discovery'
  | 'building'
  | 'wallet'
  | 'btcdenom'
  | 'accounts'
  | 'reveal'
  | 'done';

const s = (key: StepKey, kind: StepKind, skippable = false): Step => ({ key, kind, skippable });

const INTRO = s('intro', 'bare');

export const STEPS: readonly Step[] = [
  INTRO,
  s('name', 'progress'),
  s('motivations', 'progress'),
  s('journey', 'progress'),
  s('conviction', 'progress'),
  s('stacking', 'progress'),
  s('storage', 'progress'),
  s('currency', 'progress'),
  s('denom', 'progress'),
  s('weak', 'progress'),
  s('goal', 'progress', true),
  s('demographics', 'progress', true),
  s('notifs', 'progress'),
  s('discovery', 'progress', true),
  s('building', 'bare'),
  s('wallet', 'plain', true),
  s('btcdenom', 'plain'),
  s('accounts', 'plain', true),
  s('reveal', 'plain'),
  s('done', 'bare'),
];

export const LAST_STEP = STEPS.length - 1;

export const PROGRESS_SEGMENTS = STEPS.filter((st) => st.kind === 'progress').length;

export function stepIndex(key: StepKey): number {
  return STEPS.findIndex((st) => st.key === key);
}

/** The step at `index`, held to the steps there are. */
export function stepAt(index: number): Step {
  return STEPS[Math.min(Math.max(index, 0), LAST_STEP)] ?? INTRO;
}

export function hasTopBar(index: number): boolean {
  return STEPS[index]?.kind !== 'bare';
}

/** The wallet step writes real data, so it cannot be re-entered from behind. */
export function backDisabled(index: number): boolean {
  return index <= 0 || STEPS[index]?.key === 'wallet';
}

export type SegmentState = 'done' | 'current' | 'todo';

/** Segments of the progress bar for a step, or null when the step shows none. */
export function progressSegments(index: number): SegmentState[] | null {
  if (STEPS[index]?.kind !== 'progress') return null;
  const pos = STEPS.slice(0, index).filter((st) => st.kind === 'progress').length;
  return Array.from({ length: PROGRESS_SEGMENTS }, (_, i) => (i < pos ? 'done' : i === pos ? 'current' : 'todo'));
}
