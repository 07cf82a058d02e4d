export { WalletDialog, WalletDialogBody, type WalletDialogBodyProps } from './WalletDialog';
export { SLOW_PREVIEW_MS, balanceOf, checkWalletKey, ringFraction, scanPositionText } from './rules';
export { KeyDetails } from './KeyDetails';
export { BalanceCard, type BalanceCardLook } from './BalanceCard';
export { ScanRing } from './ScanRing';
export { useXpubPreview } from './useXpubPreview';
