export function overviewData(now?: Date): Record<string, unknown>;
export function overviewStoreText(now?: Date): string;
export function overviewLedgerStoreText(count?: number, options?: { buys?: number }): string;
