// Delivery of support tickets: a new message in the user's mail program,
// addressed to support and filled in, which the user then sends from there.
import { config } from '../../platform/config';
import { openExternal } from '../external';
import { mailtoAddress, supportMailto, type SupportTicket } from './ticket';

/** Opens the filled-in message; fails with the host's message when no mail program takes it. */
export function notifySupportTicket(ticket: SupportTicket): Promise<void> {
  return openExternal(supportMailto(ticket, config().supportEmail));
}

/** Opens a new, empty message to support. */
export function openSupportMail(): Promise<void> {
  return openExternal(mailtoAddress(config().supportEmail));
}
