import { describe, expect, it } from 'vitest';
import type { NotificationItem } from '../features/context';
import { badgeText, groupItems, markAllRead, markItemRead, unreadCount, withItem } from './notifications';

const item = (id: string, group: string, read = false): NotificationItem => ({
  id,
  group,
  read,
  tone: 'btc',
  icon: 'bolt',
  title: id,
  time: 'now',
  body: '',
});

describe('notification list', () => {
  const items = [item('a', 'Today'), item('b', 'Earlier', true), item('c', 'Today'), item('d', 'Earlier')];

  it('counts unread items and shows no badge at 0', () => {
    expect(unreadCount(items)).toBe(3);
    expect(badgeText(3)).toBe('3');
    expect(unreadCount([])).toBe(0);
    expect(badgeText(0)).toBeNull();
  });

  it('marks one item read by id, leaving the others; an unknown id changes nothing', () => {
    const after = markItemRead(items, 'c');
    expect(after.map((i) => i.read)).toEqual([false, true, true, false]);
    expect(unreadCount(after)).toBe(2);
    expect(markItemRead(items, 'zz')).toBe(items);
    expect(items[2]!.read).toBe(false);
  });

  it('marks all read', () => {
    const after = markAllRead(items);
    expect(unreadCount(after)).toBe(0);
    expect(markAllRead(after)).toBe(after);
  });

  it('adds an item first, unread, in place of a read one with the same id', () => {
    const added = withItem(items, item('b', 'Today'));
    expect(added.map((i) => [i.id, i.group, i.read])).toEqual([
      ['b', 'Today', false],
      ['a', 'Today', false],
      ['c', 'Today', false],
      ['d', 'Earlier', false],
    ]);
    expect(withItem([], item('e', 'Today')).map((i) => i.id)).toEqual(['e']);
  });

  it('groups by group in order of first appearance', () => {
    expect(groupItems(items).map((g) => [g.group, g.items.map((i) => i.id)])).toEqual([
      ['Today', ['a', 'c']],
      ['Earlier', ['b', 'd']],
    ]);
  });
});
