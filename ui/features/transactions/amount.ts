// Reading a typed fiat amount strictly: "1.2.3" is no amount, not 1.2.
import { sanitizeFiatInput } from '../../market/currency';

export function readAmount(text: string): number {
  const s = sanitizeFiatInput(text);
  return /^(\d+\.?\d*|\.\d+)$/.test(s) ? Number(s) : 0;
}
