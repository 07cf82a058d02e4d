export { WalletDialog, WalletDialogBody, type WalletDialogBodyProps } from './WalletDialog';
export { SLOW_PREVIEW_MS, balanceOf, ringFraction } from './rules';
export { useSlowNotice } from './useSlowNotice';
