// Native file and message dialogs of the desktop shell.
import { base64ToBytes } from './http';
import { invoke } from './native';

export interface DialogFilter {
  name: string;
  /** Extensions without the dot, e.g. ["vantrel"]. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveDialogOptions {
  title?: string;
  /** A file name, or a full path whose folder the dialog starts in. */
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
  /** Button labels, in the order shown; the default is a single "OK". */
  buttons?: string[];
}

export interface ConfirmDialogOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

/** Asks for a file (or files, or a folder); null when the user cancels. */
export function openFileDialog(opts: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function openFileDialog(opts?: OpenDialogOptions): Promise<string | null>;
export function openFileDialog(opts: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('dialog:open', { ...opts });
}

/** A file read through the host: its size, and its bytes unless it is larger than was asked. */
export interface ChosenFile {
  size: number;
  bytes: Uint8Array | null;
}

/** Reads a file the user chose in `openFileDialog`; the host reads no other. */
export async function readChosenFile(path: string, maxBytes: number): Promise<ChosenFile> {
  const r = await invoke<{ size: number; data?: string }>('file_read', { path, maxBytes });
  return { size: r.size, bytes: r.data === undefined ? null : base64ToBytes(r.data) };
}

/** Asks where to save a file; the chosen full path, or null when cancelled. */
export function saveFileDialog(opts: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('dialog:save', { ...opts });
}

/** Shows a message; resolves with the label of the button pressed (null if dismissed). */
export async function message(text: string, opts: MessageDialogOptions = {}): Promise<string | null> {
  const buttons = opts.buttons?.length ? opts.buttons : ['OK'];
  const i = await messageButton(text, { ...opts, buttons });
  return i === null ? null : (buttons[i] ?? null);
}

function messageButton(text: string, opts: MessageDialogOptions): Promise<number | null> {
  return invoke<number | null>('dialog:message', { message: text, ...opts });
}

/** Asks a yes/no question; true when the OK button is pressed. */
export async function confirm(text: string, opts: ConfirmDialogOptions = {}): Promise<boolean> {
  const ok = opts.okLabel ?? 'OK';
  const cancel = opts.cancelLabel ?? 'Cancel';
  const i = await messageButton(text, { title: opts.title, kind: opts.kind, buttons: [cancel, ok] });
  return i === 1;
}
