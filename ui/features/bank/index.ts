export { createBankLink, isBankLinkUrl, tzOffsetMinutes, MAX_BANKS, type BankLink, type Outcome } from './link';
export { applyExchange, applySyncPayload, type BankProvider } from './apply';
export { callService, SOMETHING_WENT_WRONG, NETWORK_ERROR } from './service';
export { claimDailySync, LAST_AUTO_SYNC_KEY } from './autoSync';
export { BankSyncDialog } from './BankSyncDialog';
export { useBankAutomation } from './useBankAutomation';
