// Opening addresses and files with the system's handlers, and the rule that
// sends certain link clicks there instead of navigating the window.
import { invoke, isDesktopShell } from './native';

/** Schemes the system handler may open. */
export const EXTERNAL_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'] as const;

/** Opens an http, https, mailto or tel address with the system's handler. */
export function openUrl(url: string | URL): Promise<void> {
  return invoke<null>('opener:open_url', { url: String(url) }).then(() => undefined);
}

/** Shows a file in its folder in the system's file manager. */
export function revealItemInDir(path: string): Promise<void> {
  return invoke<null>('opener:reveal_item_in_dir', { path }).then(() => undefined);
}

/** What the rule looks at in a click. */
export interface LinkClick {
  button: number;
  metaKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  /** The closest link with an address at or above the clicked element. */
  link: { href: string; target: string } | null;
}

/**
 * The address a click should open with the system's handler, or null when the
 * click behaves normally in the window: primary button without Meta or Alt, on
 * a link whose target is "_blank" or with Ctrl or Shift held, to an http,
 * https, mailto or tel address.
 */
export function externalLinkTarget(click: LinkClick): string | null {
  if (click.button !== 0 || click.metaKey || click.altKey || !click.link) return null;
  const { href, target } = click.link;
  if (!href) return null;
  if (target !== '_blank' && !click.ctrlKey && !click.shiftKey) return null;
  let scheme: string;
  try {
    scheme = new URL(href).protocol;
  } catch {
    return null;
  }
  return (EXTERNAL_SCHEMES as readonly string[]).includes(scheme) ? href : null;
}

function closestLink(target: EventTarget | null): { href: string; target: string } | null {
  let node = target as Node | null;
  while (node && node.nodeType !== 1) node = node.parentNode;
  const a = (node as Element | null)?.closest?.('a[href], area[href]') as HTMLAnchorElement | null;
  return a ? { href: a.href, target: a.target } : null;
}

const INSTALLED = Symbol.for('vantrel.externalLinks');

/**
 * Installs the external-link rule on a document (once). Inside the desktop
 * shell matching clicks go to `openUrl`; elsewhere nothing is installed.
 */
export function installExternalLinks(
  doc: Document = document,
  open: (url: string) => unknown = (url) => openUrl(url).catch(() => {}),
): void {
  const d = doc as Document & { [INSTALLED]?: true };
  if (d[INSTALLED]) return;
  d[INSTALLED] = true;
  doc.addEventListener(
    'click',
    (e) => {
      const url = externalLinkTarget({
        button: e.button,
        metaKey: e.metaKey,
        altKey: e.altKey,
        ctrlKey: e.ctrlKey,
        shiftKey: e.shiftKey,
        link: closestLink(e.target),
      });
      if (url === null) return;
      e.preventDefault();
      open(url);
    },
    true,
  );
}

if (typeof document !== 'undefined' && isDesktopShell()) installExternalLinks();
