// The bitcoin stack drawn as a 1,200 × 630 picture: the headline figures, the
// price chart with the buys on it, and four figures under it.
import { fmtFiatCompact } from '../../market/currency';
import { fmtMediumDate } from '../../data/dates';
import type { CostBasis } from '../bitcoin/buys';
import type { ChartLayout } from '../bitcoin/chart';
import { PALETTE, stackCardTexts, translucent, type FigureTone } from './cards';
import { cardFont, drawText, spacedWidth } from './canvasText';

export const STACK_WIDTH = 1200;
export const STACK_HEIGHT = 630;
/** The size the chart is laid out at; the card maps it onto its plot. */
export const STACK_CHART = { width: 1000, height: 400 } as const;

const PLOT = { left: 72, top: 200, width: 1056, height: 250 };
const px = (x: number) => PLOT.left + (x / STACK_CHART.width) * PLOT.width;
const py = (y: number) => PLOT.top + (y / STACK_CHART.height) * PLOT.height;

function toneColor(tone: FigureTone): string {
  return tone === 'pos' ? PALETTE.pos : tone === 'neg' ? PALETTE.neg : PALETTE.ink;
}

function roundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

function chart(ctx: CanvasRenderingContext2D, layout: ChartLayout, avgUsd: number | null): void {
  ctx.fillStyle = translucent(PALETTE.ink, 0.06);
  for (const y of [200, 283.3, 366.7, 450]) ctx.fillRect(PLOT.left, y, PLOT.width, 1);

  // the layout gives xs and ys of one length
  const points = layout.xs.flatMap((x, i) => {
    const y = layout.ys[i];
    return y === undefined ? [] : [{ x: px(x), y: py(y) }];
  });
  const first = points[0];
  const last = points[points.length - 1];
  if (first && last && points.length > 1) {
    const grad = ctx.createLinearGradient(0, PLOT.top, 0, PLOT.top + PLOT.height);
    grad.addColorStop(0, translucent(PALETTE.btc, 0.18));
    grad.addColorStop(1, translucent(PALETTE.btc, 0));
    ctx.beginPath();
    ctx.moveTo(first.x, PLOT.top + PLOT.height);
    for (const p of points) ctx.lineTo(p.x, p.y);
    ctx.lineTo(last.x, PLOT.top + PLOT.height);
    ctx.closePath();
    ctx.fillStyle = grad;
    ctx.fill();

    ctx.beginPath();
    points.forEach((p, i) => (i ? ctx.lineTo(p.x, p.y) : ctx.moveTo(p.x, p.y)));
    ctx.strokeStyle = PALETTE.btc;
    ctx.lineWidth = 3;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    ctx.stroke();
  }

  for (const d of layout.dots) {
    ctx.beginPath();
    ctx.arc(px(d.x), py(d.y), Math.min(15, 5 + Math.sqrt(Math.max(0, d.buy.usd)) / 7), 0, 2 * Math.PI);
    ctx.fillStyle = PALETTE.btc;
    ctx.fill();
    ctx.strokeStyle = PALETTE.card;
    ctx.lineWidth = 2.2;
    ctx.stroke();
  }

  if (layout.avgVisible && layout.avgY !== null && avgUsd !== null) {
    const y = py(layout.avgY);
    ctx.save();
    ctx.globalAlpha = 0.75;
    ctx.strokeStyle = PALETTE.accent;
    ctx.lineWidth = 2;
    ctx.setLineDash([7, 7]);
    ctx.beginPath();
    ctx.moveTo(PLOT.left, y);
    ctx.lineTo(PLOT.left + PLOT.width, y);
    ctx.stroke();
    ctx.restore();
    ctx.fillStyle = PALETTE.accent;
    ctx.font = cardFont('bold', 15);
    drawText(ctx, `Avg ${fmtFiatCompact(avgUsd)}`, PLOT.left + PLOT.width - 8, y - 9, 'right');
  }

  if (last) {
    const { x, y } = last;
    ctx.beginPath();
    ctx.arc(x, y, 10, 0, 2 * Math.PI);
    ctx.fillStyle = translucent(PALETTE.btc, 0.22);
    ctx.fill();
    ctx.beginPath();
    ctx.arc(x, y, 4.5, 0, 2 * Math.PI);
    ctx.fillStyle = PALETTE.btc;
    ctx.fill();
    ctx.strokeStyle = PALETTE.card;
    ctx.lineWidth = 2;
    ctx.stroke();
  }
}

export interface StackCardInput {
  /** The chart laid out at `STACK_CHART` size without margins. */
  layout: ChartLayout;
  basis: CostBasis;
  hideFiat: boolean;
  nowMs: number;
}

/** Draws the stack card onto `canvas`. */
export function drawStackCard(
  canvas: HTMLCanvasElement,
  input: StackCardInput,
  site: string,
  mark: CanvasImageSource | null,
): void {
  canvas.width = STACK_WIDTH;
  canvas.height = STACK_HEIGHT;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  const t = stackCardTexts(input.basis, input.hideFiat);

  ctx.fillStyle = PALETTE.background;
  ctx.fillRect(0, 0, STACK_WIDTH, STACK_HEIGHT);
  roundRect(ctx, 26, 26, 1148, 578, 30);
  ctx.fillStyle = PALETTE.card;
  ctx.fill();
  ctx.strokeStyle = translucent(PALETTE.ink, 0.075);
  ctx.lineWidth = 1.5;
  ctx.stroke();

  ctx.fillStyle = PALETTE.ink3;
  ctx.font = cardFont('bold', 17);
  drawText(ctx, 'M Y   B I T C O I N   S T A C K', 72, 84);
  ctx.fillStyle = PALETTE.ink;
  ctx.font = cardFont('bold', 52);
  drawText(ctx, t.main, 70, 140);
  if (t.change) {
    ctx.fillStyle = toneColor(t.change.tone);
    ctx.font = cardFont(500, 19);
    drawText(ctx, t.change.text, 72, 172);
  }

  ctx.fillStyle = PALETTE.ink3;
  ctx.font = cardFont('bold', 16);
  drawText(ctx, 'VANTREL', 1128, 86, 'right');
  const wordWidth = spacedWidth(ctx, 'VANTREL');
  ctx.font = cardFont(500, 14);
  drawText(ctx, fmtMediumDate(new Date(input.nowMs)), 1128, 110, 'right');
  if (mark) ctx.drawImage(mark, 1128 - wordWidth - 22 - 36, 68, 36, 36);

  chart(ctx, input.layout, input.basis.avgPriceUsd);

  ctx.fillStyle = PALETTE.hairline;
  ctx.fillRect(72, 498, 1056, 1);
  const col = 1056 / 4;
  t.figures.forEach((f, i) => {
    const x = 72 + i * col;
    ctx.fillStyle = PALETTE.ink3;
    ctx.font = cardFont('bold', 13);
    drawText(ctx, f.label, x, 530);
    ctx.fillStyle = toneColor(f.tone);
    ctx.font = cardFont('bold', 24);
    drawText(ctx, f.value, x, 560);
  });

  const lead = 'See yours today at ';
  ctx.font = cardFont(500, 15);
  const leadWidth = spacedWidth(ctx, lead);
  ctx.font = cardFont('bold', 15);
  const siteWidth = spacedWidth(ctx, site);
  const start = STACK_WIDTH / 2 - (leadWidth + siteWidth) / 2;
  ctx.fillStyle = PALETTE.ink3;
  ctx.font = cardFont(500, 15);
  drawText(ctx, lead, start, 592);
  ctx.fillStyle = PALETTE.accent;
  ctx.font = cardFont('bold', 15);
  drawText(ctx, site, start + leadWidth, 592);
}
