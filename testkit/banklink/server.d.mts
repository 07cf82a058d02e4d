export const PATHS: { linkToken: string; exchange: string; sync: string; unlink: string };
export const RETURN_ADDRESS: string;
export type SyncPayload = Record<string, unknown>;
export function firstSync(n?: number): SyncPayload;
export interface BankLinkServer {
  port: number;
  url: string;
  calls: { path: string; body: unknown }[];
  exchangesFinished: number;
  items: Map<string, { institution: string; n: number }>;
  setMode(mode: 'ok' | 'error' | 'garbage' | 'slow'): void;
  setPayload(p: SyncPayload | null): void;
  failNext(path: string, answer: { status: number; body?: unknown }): void;
  close(): Promise<void>;
}
export function startBankLink(o?: { port?: number; payload?: SyncPayload | null }): Promise<BankLinkServer>;
