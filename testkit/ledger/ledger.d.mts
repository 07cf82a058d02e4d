export function ledgerStoreText(count?: number): string;
