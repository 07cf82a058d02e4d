import { config } from '../../platform/config';
import { siteOf } from './cards';

export { ShareBreakdownDialog } from './ShareBreakdownDialog';
export { ShareStackDialog } from './ShareStackDialog';

/** The product web address printed on the cards. */
export const cardSite = (): string => siteOf(config().productBase);
