// Record identifiers: UUID version 7 (48-bit millisecond time, then random bits).
import { nowMs } from './clock';

export function uuidv7(): string {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  let t = nowMs();
  for (let i = 5; i >= 0; i--) {
    b[i] = t % 256;
    t = Math.floor(t / 256);
  }
  b[6] = (b[6] & 0x0f) | 0x70;
  b[8] = (b[8] & 0x3f) | 0x80;
  let hex = '';
  for (const x of b) hex += x.toString(16).padStart(2, '0');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
