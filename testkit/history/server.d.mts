export type Pair = [number, number];
export function dailySeries(days: number, endMs?: number, from?: number): Pair[];
export interface HistoryServer {
  port: number;
  url: string;
  counts: { mempool: number; charts: number };
  set(source: 'mempool' | 'charts', o: { points?: Pair[]; status?: number }): void;
  close(): Promise<void>;
}
export function startHistory(o?: { mempool?: Pair[]; charts?: Pair[]; port?: number }): Promise<HistoryServer>;
