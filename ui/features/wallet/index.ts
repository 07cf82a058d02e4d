export { WalletDialog, WalletDialogBody, type WalletDialogBodyProps } from './WalletDialog';
export { ringFraction, sanitizeBtcInput } from './rules';
