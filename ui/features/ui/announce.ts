// One live region per page, in the document from the start: readers announce
// changes to a region they already know far more reliably than a region that
// arrives together with its text. Toasts and frame notices speak through it.

const ATTR = 'data-live-region';
const CLEAR_MS = 60;
const HOLD_MS = 5000;

type Urgency = 'polite' | 'assertive';

function region(doc: Document, urgency: Urgency): HTMLElement {
  let root = doc.querySelector<HTMLElement>(`[${ATTR}]`);
  if (!root) {
    root = doc.createElement('div');
    root.setAttribute(ATTR, '');
    root.className = 'visually-hidden';
    for (const u of ['polite', 'assertive'] as const) {
      const el = doc.createElement('div');
      // live by attribute alone: an empty region with a role would stand
      // beside every status and alert of the page as one more of them
      el.setAttribute('aria-live', u);
      el.setAttribute('aria-atomic', 'true');
      el.dataset.urgency = u;
      root.appendChild(el);
    }
    doc.body.appendChild(root);
  }
  return root.querySelector<HTMLElement>(`[data-urgency="${urgency}"]`)!;
}

/** Puts the page's live region in place (each page does so when it starts). */
export function prepareAnnouncer(doc: Document = document): void {
  region(doc, 'polite');
}

/** Whether `el` is the page's live region (kept reachable behind modal layers). */
export function isLiveRegion(el: Element): boolean {
  return el.hasAttribute(ATTR);
}

const pending = new WeakMap<HTMLElement, ReturnType<typeof setTimeout>>();

/**
 * Says `text` through the live region. The region is emptied first and the text
 * written a moment later, so the same message twice is read twice.
 */
export function announce(text: string, urgency: Urgency = 'polite', doc: Document = document): void {
  const el = region(doc, urgency);
  clearTimeout(pending.get(el));
  el.textContent = '';
  pending.set(
    el,
    setTimeout(() => {
      el.textContent = text;
      // once read, the words leave the region: a reader browsing the page later
      // must not meet a notice that has already gone from the screen
      pending.set(
        el,
        setTimeout(() => {
          if (el.textContent === text) el.textContent = '';
        }, HOLD_MS),
      );
    }, CLEAR_MS),
  );
}
