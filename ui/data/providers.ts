// The provider a page uses: the state file inside the desktop shell, local
// storage in an ordinary browser.
import { isDesktopShell } from '../platform/bridge';
import { createJsonFileBacking, createLocalStorageBacking, type JsonFileOptions } from './backing';
import { createProvider, type StorageProvider } from './provider';

export { isDesktopShell };

export function createJsonFileProvider(opts?: JsonFileOptions): StorageProvider {
  return createProvider(createJsonFileBacking(opts));
}

export function createLocalStorageProvider(storage?: Storage): StorageProvider {
  return createProvider(createLocalStorageBacking(storage));
}

export function createDefaultProvider(): StorageProvider {
  return isDesktopShell() ? createJsonFileProvider() : createLocalStorageProvider();
}
