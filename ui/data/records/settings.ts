// The settings record.
import { nowIso } from '../clock';
import type { StorageProvider } from '../storage';
import type { DocumentCore } from './core';

export function settingsRecords(c: DocumentCore): StorageProvider['settings'] {
  return {
    async get() {
      return { ...c.doc.settings };
    },
    async patch(patch) {
      c.doc.settings = { ...c.doc.settings, ...patch, updatedAt: nowIso() };
      c.commit();
    },
  };
}
