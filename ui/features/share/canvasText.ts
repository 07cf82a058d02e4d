// Text on a card canvas: fonts of the cards' family, letter spacing where the
// canvas has it (drawn letter by letter where it does not), and labels
// shortened to a measured width.

/** The cards' family; on a system without these the last one picks the installed sans. */
export const CARD_FONT_FAMILY = '"Helvetica Neue", Helvetica, Arial, sans-serif';

export function cardFont(weight: number | 'bold', px: number, italic = false): string {
  return `${italic ? 'italic ' : ''}${weight === 'bold' ? 700 : weight} ${px}px ${CARD_FONT_FAMILY}`;
}

type Ctx = CanvasRenderingContext2D;

function hasLetterSpacing(ctx: Ctx): boolean {
  return 'letterSpacing' in ctx;
}

/** Width of `text` with `spacing` px between letters (none after the last). */
export function spacedWidth(ctx: Ctx, text: string, spacing = 0): number {
  if (!spacing || !text) return ctx.measureText(text).width;
  if (hasLetterSpacing(ctx)) {
    ctx.letterSpacing = `${spacing}px`;
    const w = ctx.measureText(text).width - spacing;
    ctx.letterSpacing = '0px';
    return w;
  }
  return ctx.measureText(text).width + spacing * ([...text].length - 1);
}

/** Draws `text` with its baseline at y, placed by `align` at x. */
export function drawText(
  ctx: Ctx,
  text: string,
  x: number,
  y: number,
  align: 'left' | 'center' | 'right' = 'left',
  spacing = 0,
): void {
  const w = spacedWidth(ctx, text, spacing);
  let left = align === 'left' ? x : align === 'center' ? x - w / 2 : x - w;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  if (!spacing) {
    ctx.fillText(text, left, y);
    return;
  }
  if (hasLetterSpacing(ctx)) {
    ctx.letterSpacing = `${spacing}px`;
    ctx.fillText(text, left, y);
    ctx.letterSpacing = '0px';
    return;
  }
  for (const ch of text) {
    ctx.fillText(ch, left, y);
    left += ctx.measureText(ch).width + spacing;
  }
}

/** `text`, or as much of it as fits `maxWidth` in the current font followed by "…". */
export function fitText(ctx: Ctx, text: string, maxWidth: number): string {
  if (ctx.measureText(text).width <= maxWidth) return text;
  const chars = [...text];
  while (chars.length > 0) {
    chars.pop();
    const t = `${chars.join('').trimEnd()}…`;
    if (ctx.measureText(t).width <= maxWidth) return t;
  }
  return '…';
}

/** The product mark, loaded once, or null where it cannot be (the card is drawn without it). */
let mark: Promise<HTMLImageElement | null> | null = null;
export function productMark(): Promise<HTMLImageElement | null> {
  if (!mark) {
    mark = new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => {
        mark = null;
        resolve(null);
      };
      img.src = '/icon-davu-vorad-mark.svg';
    });
  }
  return mark;
}

/** The canvas as PNG bytes, or null when it cannot be encoded. */
export function canvasPng(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((resolve) => {
    try {
      canvas.toBlob((b) => resolve(b), 'image/png');
    } catch {
      resolve(null);
    }
  });
}
