// The page's one bank link, over the shared Document, the live price and the
// system browser.
import { provider } from '../../data/cache';
import { getBtcPrice, isBtcPriceReady } from '../../market/spot';
import { isDesktopShell } from '../../platform/native';
import { openUrl } from '../../platform/opener';
import { priceWhenKnown } from '../transactions/pricing';
import { createBankLink } from './link';

/** In the desktop app through the opener; in a browser, a new window (a blocked one counts as a failure). */
export async function openInBrowser(url: string): Promise<void> {
  if (isDesktopShell()) return openUrl(url);
  // "noopener" would hide whether a pop-up blocker refused it, so cut the link back by hand
  const w = window.open(url, '_blank');
  if (!w) throw new Error('blocked');
  w.opener = null;
}

export const bankLink = createBankLink({
  provider,
  open: openInBrowser,
  // the start-up placeholder is never stored; the first real price is given later
  price: () => (isBtcPriceReady() ? getBtcPrice() : null),
  onUnpriced: (ids) => ids.forEach(priceWhenKnown),
});
