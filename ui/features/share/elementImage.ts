// Page elements (the passport, the achievement card) saved as pictures. The
// element is rendered with its styles at twice its size, cached images fetched
// afresh, and saved as a PNG; what went wrong is told to the user, not only
// written to the console.
import { toBlob } from 'html-to-image';
import { saveFailedText, saveImage } from './save';

/** Marks a part of a card that stays out of its picture (the theme button). */
export const NOT_IN_IMAGE = 'data-not-in-image';

export const IMAGE_UNMADE = 'Couldn’t make the image. Try again.';

/** The element as a PNG at a pixel ratio of 2; fails when the web view cannot draw it. */
export async function elementPng(element: HTMLElement): Promise<Blob> {
  const blob = await toBlob(element, {
    pixelRatio: 2,
    cacheBust: true,
    filter: (node) => !(node instanceof Element && node.hasAttribute(NOT_IN_IMAGE)),
  });
  if (!blob || blob.size === 0) throw new Error('the drawing came back empty');
  return blob;
}

/**
 * Draws `element` and saves it as `name`; gives the line to show: "Image saved",
 * nothing when the user cancelled the save dialog, or what went wrong.
 */
export async function saveElementImage(element: HTMLElement, name: string): Promise<string> {
  let png: Blob;
  try {
    png = await elementPng(element);
  } catch (e) {
    console.error('[passport-export]', e);
    return IMAGE_UNMADE;
  }
  const saved = await saveImage(name, png);
  if (saved.saved) return 'Image saved';
  return saved.error === null ? '' : saveFailedText(saved.error);
}
