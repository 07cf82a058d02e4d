// The wallet operations over the page's shared provider.
import { provider } from '../../data/cache';
import { createWalletOperations } from '../../wallet/sync';

export const { previewXpub, walletSync, walletDisconnect, walletGap, walletSetGap } = createWalletOperations(provider);
