import { describe, expect, it, vi } from 'vitest';
import { externalLinkTarget, installExternalLinks, type LinkClick } from './opener';

const click = (over: Partial<LinkClick>): LinkClick => ({
  button: 0,
  metaKey: false,
  altKey: false,
  ctrlKey: false,
  shiftKey: false,
  link: { href: 'https://example.org/a', target: '_blank' },
  ...over,
});

describe('externalLinkTarget', () => {
  it.each<[string, Partial<LinkClick>, string | null]>([
    ['https link with _blank', {}, 'https://example.org/a'],
    ['http link with _blank', { link: { href: 'http://x.test/', target: '_blank' } }, 'http://x.test/'],
    ['mailto with _blank', { link: { href: 'mailto:a@b.c', target: '_blank' } }, 'mailto:a@b.c'],
    ['tel with Ctrl', { ctrlKey: true, link: { href: 'tel:+100', target: '' } }, 'tel:+100'],
    [
      'same-window link with Shift',
      { shiftKey: true, link: { href: 'https://x.test/', target: '' } },
      'https://x.test/',
    ],
    ['same-window link, no modifier', { link: { href: 'https://x.test/', target: '' } }, null],
    ['other target name', { link: { href: 'https://x.test/', target: 'frame1' } }, null],
    ['middle button', { button: 1 }, null],
    ['Meta held', { metaKey: true }, null],
    ['Alt held', { altKey: true }, null],
    ['no link', { link: null }, null],
    ['empty address', { link: { href: '', target: '_blank' } }, null],
    ['app page link', { link: { href: 'vantrel-app://localhost/goals', target: '_blank' } }, null],
    ['javascript scheme', { link: { href: 'javascript:alert(1)', target: '_blank' } }, null],
    ['ftp scheme', { link: { href: 'ftp://x.test/f', target: '_blank' } }, null],
  ])('%s', (_name, over, expected) => {
    expect(externalLinkTarget(click(over))).toBe(expected);
  });
});

describe('installExternalLinks', () => {
  it('cancels matching clicks, including on elements inside the link, and leaves others alone', () => {
    document.body.innerHTML = `
      <a id="ext" href="https://example.org/" target="_blank"><span id="inner">x</span></a>
      <a id="local" href="/goals">goals</a>`;
    const open = vi.fn();
    installExternalLinks(document, open);
    installExternalLinks(document, open); // a second install adds nothing

    const inner = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
    document.getElementById('inner')!.dispatchEvent(inner);
    expect(inner.defaultPrevented).toBe(true);
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith('https://example.org/');

    let localPrevented: boolean | null = null;
    document.addEventListener('click', (e) => {
      localPrevented = e.defaultPrevented;
      e.preventDefault(); // jsdom cannot navigate
    });
    document
      .getElementById('local')!
      .dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
    expect(localPrevented).toBe(false);
    expect(open).toHaveBeenCalledTimes(1);
  });
});
