export function ledgerStoreText(count?: number, options?: { buys?: number }): string;
