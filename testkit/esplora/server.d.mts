export interface ChainStats {
  funded_txo_count: number;
  funded_txo_sum: number;
  spent_txo_count: number;
  spent_txo_sum: number;
  tx_count: number;
}
export interface AddressAnswer {
  chain_stats: ChainStats;
  mempool_stats: ChainStats;
}
export interface StatsInput {
  funded?: number;
  spent?: number;
  txs?: number;
  mempoolFunded?: number;
  mempoolSpent?: number;
  mempoolTxs?: number;
}
export interface Rule {
  /** Path prefix before "/address/", e.g. "/a/api"; any when absent. */
  root?: string;
  /** An address, or "tip" for the tip height. */
  address?: string;
  status?: number;
  body?: string;
  /** Never answer (the client times out). */
  hang?: boolean;
  /** How many requests the rule takes; always when absent. */
  times?: number;
}
export interface LogEntry {
  root: string;
  address: string;
  at: number;
}
export interface EsploraStats {
  requests: number;
  inFlight: number;
  maxInFlight: number;
  log: LogEntry[];
  /** Tip-height requests. */
  tipRequests: number;
}
export interface Fixture {
  source: string;
  key: string;
  balances: Record<string, StatsInput>;
  balanceSats: number;
}
export interface FakeEsplora {
  port: number;
  root(prefix?: string): string;
  latencyMs: number;
  /** What the tip endpoint answers from now on. */
  tipHeight: number;
  setAddresses(map: Record<string, AddressAnswer>): void;
  addRule(rule: Rule): void;
  clearRules(): void;
  configure(c: {
    reset?: boolean;
    latencyMs?: number;
    addresses?: Record<string, AddressAnswer>;
    rules?: Rule[];
    tipHeight?: number;
  }): void;
  reset(): void;
  resetCounters(): void;
  stats(): EsploraStats;
  close(): Promise<void>;
}
/** The published test vectors in fixtures.json, by script type. */
export const FIXTURES: Record<'bip84' | 'bip86' | 'bip49' | 'bip44', Fixture>;
export const TIP_HEIGHT: number;
export function stats(input?: StatsInput): AddressAnswer;
export function fixtureAddresses(name: string): Record<string, AddressAnswer>;
export function startEsplora(opts?: {
  latencyMs?: number;
  addresses?: Record<string, AddressAnswer>;
  rules?: Rule[];
  port?: number;
  tipHeight?: number;
}): Promise<FakeEsplora>;
