// The goal records, with the one primary goal kept.
import { nowIso } from '../clock';
import type { Goal } from '../schema';
import type { StorageProvider } from '../storage';
import { uuidv7 } from '../uuid';
import type { DocumentCore } from './core';

export function goalRecords(c: DocumentCore): StorageProvider['goals'] {
  return {
    async list() {
      return c.doc.goals.slice();
    },
    async create(input) {
      const primary = input.isPrimary === true || (input.isPrimary === undefined && c.doc.goals.length === 0);
      if (primary) c.doc.goals = c.doc.goals.map((g) => (g.isPrimary ? { ...g, isPrimary: false } : g));
      const at = nowIso();
      const rec: Goal = {
        id: uuidv7(),
        name: input.name,
        unit: input.unit,
        type: input.type ?? 'custom',
        target: input.target,
        saved: input.saved ?? 0,
        monthly: input.monthly ?? 0,
        isPrimary: primary,
        createdAt: at,
        updatedAt: at,
      };
      return c.append('goals', rec);
    },
    async update(id, patch) {
      c.updateById('goals', id, patch, 'goal');
    },
    async setPrimary(id) {
      const at = nowIso();
      c.doc.goals = c.doc.goals.map((g) => {
        const flag = g.id === id;
        return g.isPrimary === flag ? g : { ...g, isPrimary: flag, updatedAt: at };
      });
      c.commit();
    },
    async remove(id) {
      c.doc.goals = c.doc.goals.filter((g) => g.id !== id);
      const first = c.doc.goals[0];
      if (first !== undefined && !c.doc.goals.some((g) => g.isPrimary)) {
        c.doc.goals[0] = { ...first, isPrimary: true, updatedAt: nowIso() };
      }
      c.commit();
    },
  };
}
