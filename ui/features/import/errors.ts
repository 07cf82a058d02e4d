// A file the import cannot use at all: the message is shown as it stands and
// nothing is written.
export class ImportError extends Error {
  override name = 'ImportError';
}

/** Files above this are refused before they are read. */
export const MAX_IMPORT_BYTES = 50 * 1024 * 1024;

export const TOO_LARGE = 'This file is larger than 50 MB. Export a shorter period from your bank and try again.';
export const EMPTY_FILE = 'This file is empty.';
