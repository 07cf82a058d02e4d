// The spending breakdown drawn as a picture: title, ring, one row per slice
// and a footer with the product's address.
import { fmtFiat } from '../../market/currency';
import {
  btcAmountText,
  drawnSlices,
  MAX_ROWS,
  moreLine,
  PALETTE,
  resolveCardColor,
  shareCardSize,
  shareText,
  sliceNounText,
  type BreakdownCardInput,
} from './cards';
import { canvasPng, cardFont, drawText, fitText, productMark, spacedWidth } from './canvasText';

const CX = 540;
const RING_Y = 524;
const RING_R = 207;
const RING_W = 46;
const GAP = (2 * Math.PI * RING_R * 3) / 360;
const MIN_ARC = 2;
const LEFT = 84;
const RIGHT = 996;
const LABEL_X = 130;
const ROWS_Y = 810;
const ROW_H = 96;

function hairline(ctx: CanvasRenderingContext2D, y: number): void {
  ctx.fillStyle = PALETTE.hairline;
  ctx.fillRect(LEFT, y, RIGHT - LEFT, 1);
}

function ring(ctx: CanvasRenderingContext2D, slices: BreakdownCardInput['slices']): void {
  ctx.lineWidth = RING_W;
  ctx.lineCap = 'butt';
  ctx.strokeStyle = PALETTE.track;
  ctx.beginPath();
  ctx.arc(CX, RING_Y, RING_R, 0, 2 * Math.PI);
  ctx.stroke();
  const sum = slices.reduce((t, s) => t + s.usd, 0) || 1;
  const circumference = 2 * Math.PI * RING_R;
  let at = -Math.PI / 2;
  for (const s of slices) {
    const share = (s.usd / sum) * circumference;
    const arc = Math.max(share - GAP, MIN_ARC);
    ctx.strokeStyle = resolveCardColor(s.color);
    ctx.beginPath();
    ctx.arc(CX, RING_Y, RING_R, at, at + arc / RING_R);
    ctx.stroke();
    at += share / RING_R;
  }
}

/** Draws the card onto `canvas`, sized to it. */
export function drawBreakdownCard(
  canvas: HTMLCanvasElement,
  input: BreakdownCardInput,
  site: string,
  mark: CanvasImageSource | null,
): void {
  const slices = drawnSlices(input.slices);
  const { width, height } = shareCardSize(slices.length);
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;

  ctx.fillStyle = PALETTE.background;
  ctx.fillRect(0, 0, width, height);

  ctx.fillStyle = PALETTE.ink3;
  ctx.font = cardFont('bold', 25);
  drawText(ctx, 'MY SPENDING BREAKDOWN', CX, 130, 'center', 3.2);
  ctx.fillStyle = PALETTE.ink;
  ctx.font = cardFont('bold', 58);
  drawText(ctx, input.periodLabel, CX, 206, 'center', -1.6);

  ring(ctx, slices);

  ctx.fillStyle = PALETTE.ink3;
  ctx.font = cardFont('bold', 24);
  drawText(ctx, input.periodLabel.toUpperCase(), CX, 480, 'center', 2.4);
  if (input.hideAmounts) {
    ctx.fillStyle = PALETTE.ink;
    ctx.font = cardFont('bold', 76);
    drawText(ctx, String(slices.length), CX, 558, 'center', -2.5);
    ctx.fillStyle = PALETTE.accent;
    ctx.font = cardFont('bold', 27);
    drawText(ctx, sliceNounText(input.sliceNoun, slices.length), CX, 602, 'center');
  } else {
    ctx.fillStyle = PALETTE.ink;
    ctx.font = cardFont('bold', 72);
    drawText(ctx, fmtFiat(input.totalUsd), CX, 550, 'center', -2.5);
    ctx.fillStyle = PALETTE.accent;
    ctx.font = cardFont('bold', 29);
    drawText(ctx, btcAmountText(input.totalSats, input.denom), CX, 598, 'center');
  }

  let y = ROWS_Y;
  for (const s of slices.slice(0, MAX_ROWS)) {
    hairline(ctx, y);
    ctx.fillStyle = resolveCardColor(s.color);
    ctx.beginPath();
    ctx.arc(97, y + 48, 13, 0, 2 * Math.PI);
    ctx.fill();
    let amountWidth: number;
    let labelY: number;
    if (input.hideAmounts) {
      ctx.font = cardFont('bold', 36);
      const share = shareText(s.usd, input.totalUsd);
      amountWidth = ctx.measureText(share).width;
      ctx.fillStyle = PALETTE.ink;
      drawText(ctx, share, RIGHT, y + 61, 'right');
      labelY = y + 61;
    } else {
      const fiat = fmtFiat(s.usd);
      const btc = btcAmountText(s.sats, input.denom);
      ctx.font = cardFont('bold', 36);
      const fiatWidth = ctx.measureText(fiat).width;
      ctx.fillStyle = PALETTE.ink;
      drawText(ctx, fiat, RIGHT, y + 44, 'right');
      ctx.font = cardFont(600, 26);
      const btcWidth = ctx.measureText(btc).width;
      ctx.fillStyle = PALETTE.accent;
      drawText(ctx, btc, RIGHT, y + 80, 'right');
      amountWidth = Math.max(fiatWidth, btcWidth);
      labelY = y + 52;
    }
    ctx.font = cardFont(500, 36);
    ctx.fillStyle = PALETTE.ink2;
    drawText(ctx, fitText(ctx, s.label, 866 - amountWidth - 40), LABEL_X, labelY);
    y += ROW_H;
  }

  const more = moreLine(slices.length);
  if (more) {
    hairline(ctx, y);
    ctx.font = cardFont(500, 30);
    ctx.fillStyle = PALETTE.ink3;
    drawText(ctx, more, LABEL_X, y + 38);
    y += 54;
  }

  hairline(ctx, y + 40);
  const b = y + 86;
  if (mark) ctx.drawImage(mark, LEFT, b - 22, 44, 44);
  ctx.font = cardFont(600, 30);
  ctx.fillStyle = PALETTE.ink;
  drawText(ctx, site, 140, b + 11, 'left', -0.4);
  ctx.font = cardFont('bold', 27, true);
  const word = 'Bitcoin';
  const wordWidth = spacedWidth(ctx, word);
  ctx.fillStyle = PALETTE.btc;
  drawText(ctx, word, RIGHT, b + 10, 'right');
  ctx.font = cardFont(500, 27, true);
  ctx.fillStyle = PALETTE.ink3;
  drawText(ctx, 'Your Financial Life, in ', RIGHT - wordWidth, b + 10, 'right');
}

/** The breakdown card as a PNG, or null outside a page (no canvas to draw on). */
export async function renderShareCard(input: BreakdownCardInput, site: string): Promise<Blob | null> {
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  if (!canvas.getContext('2d')) return null;
  const mark = await productMark();
  await document.fonts?.ready;
  drawBreakdownCard(canvas, input, site, mark);
  return canvasPng(canvas);
}
