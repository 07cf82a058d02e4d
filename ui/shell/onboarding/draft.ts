// The questionnaire's draft: answers, step index and the time of the last
// answer change. A draft older than two days is dropped. It holds personal
// answers (name, age, balance) and so lives in session storage, which the web
// view keeps in memory only: it survives a reload of the page, never a quit.
// Local storage is written to disk in the clear; a draft an earlier version
// left there is removed at start (`dropStoredDraft`).
import { initialAnswers, type Answers } from './answers';
import { LAST_STEP } from './steps';

export const DRAFT_KEY = 'vantrel.web.onboarding.v3';
export const DRAFT_IDX_KEY = `${DRAFT_KEY}.idx`;
export const DRAFT_TS_KEY = `${DRAFT_KEY}.ts`;
export const DRAFT_TTL_MS = 172_800_000;

export interface Resumed {
  answers: Answers;
  index: number;
}

function readAnswers(text: string | null): Partial<Answers> | null | 'unreadable' {
  if (text === null) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Partial<Answers>) : 'unreadable';
  } catch {
    return 'unreadable';
  }
}

/** Reads the draft (dropping it first when it has expired) and where to resume. */
export function loadDraft(storage: Storage, nowMs: number): Resumed {
  const ts = Number(storage.getItem(DRAFT_TS_KEY));
  if (storage.getItem(DRAFT_TS_KEY) !== null && Number.isFinite(ts) && nowMs - ts > DRAFT_TTL_MS) clearDraft(storage);

  const base = initialAnswers();
  const stored = readAnswers(storage.getItem(DRAFT_KEY));
  if (stored === 'unreadable') return { answers: base, index: 0 };

  const answers: Answers = stored ? { ...base, ...stored, notifs: { ...base.notifs, ...(stored.notifs ?? {}) } } : base;
  const idxText = storage.getItem(DRAFT_IDX_KEY);
  const idx = idxText !== null && /^\d+$/.test(idxText.trim()) ? Number(idxText) : 0;
  return { answers, index: idx > 0 ? Math.min(idx, LAST_STEP) : 0 };
}

export function writeDraftAnswers(storage: Storage, answers: Answers, nowMs: number): void {
  storage.setItem(DRAFT_KEY, JSON.stringify(answers));
  storage.setItem(DRAFT_TS_KEY, String(nowMs));
}

export function writeDraftIndex(storage: Storage, index: number): void {
  storage.setItem(DRAFT_IDX_KEY, String(index));
}

export function clearDraft(storage: Storage): void {
  for (const k of [DRAFT_KEY, DRAFT_IDX_KEY, DRAFT_TS_KEY]) storage.removeItem(k);
}

/** The storage the draft lives in; nothing when the page may use none. */
export function draftStorage(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

/** Removes a draft kept on disk by an earlier version. */
export function dropStoredDraft(): void {
  try {
    if (typeof localStorage !== 'undefined') clearDraft(localStorage);
  } catch {
    // nothing can be kept there either
  }
}
