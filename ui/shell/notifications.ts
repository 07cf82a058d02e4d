// The page's notification list: adding, counters and read marks. The list
// lives only in memory for one page load.
import type { NotificationItem } from '../features/context';

export function unreadCount(items: readonly NotificationItem[]): number {
  return items.reduce((n, it) => (it.read ? n : n + 1), 0);
}

/** The list with `item` first, unread, in place of an earlier item with its id. */
export function withItem(items: readonly NotificationItem[], item: NotificationItem): NotificationItem[] {
  return [item, ...items.filter((it) => it.id !== item.id)];
}

export function markItemRead(items: NotificationItem[], id: string): NotificationItem[] {
  return items.some((it) => it.id === id && !it.read)
    ? items.map((it) => (it.id === id ? { ...it, read: true } : it))
    : items;
}

export function markAllRead(items: NotificationItem[]): NotificationItem[] {
  return items.some((it) => !it.read) ? items.map((it) => (it.read ? it : { ...it, read: true })) : items;
}

/** Items grouped by `group`, groups in order of first appearance. */
export function groupItems(items: readonly NotificationItem[]): { group: string; items: NotificationItem[] }[] {
  const groups = new Map<string, NotificationItem[]>();
  for (const it of items) {
    const list = groups.get(it.group);
    if (list) list.push(it);
    else groups.set(it.group, [it]);
  }
  return [...groups].map(([group, list]) => ({ group, items: list }));
}

/** The badge text: the unread count, or nothing at 0. */
export function badgeText(unread: number): string | null {
  return unread > 0 ? String(unread) : null;
}
