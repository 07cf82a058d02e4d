// Reads an output descriptor (BIP380-386, multipath BIP389) as a node or a
// hardware wallet exports it, for watching: which outputs, which keys with their
// origins, which receive and change paths. Only forms this wallet can scan are
// accepted; everything else is refused with a message that names it. As with a
// pasted key, a recovery phrase or a private key is named before any other
// complaint, so the user learns what they nearly gave away.
import { BASE58_ALPHABET, base58check } from './codec';
import { decodeAccountKey, type ScriptType } from './derive';
import { descriptorChecksum, firstBadDescriptorChar } from './descriptorChecksum';
import { EXTENDED_KEY_BYTES, XPUB_PREFIXES } from './validate';

/** Output kinds a descriptor can select: the single-key kinds of a pasted key, and 'p2wsh' multisig. */
export type DescriptorScriptType = ScriptType | 'p2wsh';

export interface KeyOrigin {
  /** Fingerprint of the key the derivation started from (usually the wallet's master key), 8 lower-case hex. */
  fingerprint: string;
  /** Steps from that key to this one, hardened ones written with 'h', e.g. "84h/0h/0h"; "" for none. */
  path: string;
}

export interface DescriptorKey {
  origin: KeyOrigin | null;
  /** The extended public key as written. */
  xpub: string;
  /** Unhardened steps after the key to the receive chain; addresses are its children. */
  receive: number[];
  /** Steps to the change chain; null when the descriptor describes receive addresses only. */
  change: number[] | null;
}

export interface Descriptor {
  type: DescriptorScriptType;
  keys: DescriptorKey[];
  /** Signatures needed, for multisig; null for single-key kinds. */
  threshold: number | null;
  /** 'absent' when the text (or one of a pair) came without its '#' checksum. */
  checksum: 'verified' | 'absent';
  hasChange: boolean;
}

export type DescriptorReason =
  | 'empty'
  | 'looks_like_mnemonic'
  | 'looks_like_private_key'
  | 'bad_character'
  | 'bad_checksum'
  | 'malformed'
  | 'unsupported'
  | 'bad_key'
  | 'testnet_key'
  | 'hardened_after_key'
  | 'not_ranged'
  | 'bad_threshold'
  | 'mismatched_pair';

export type DescriptorCheck =
  { ok: true; descriptor: Descriptor } | { ok: false; reason: DescriptorReason; message: string };

/** Most keys a P2WSH multisig script may hold. */
export const MAX_MULTISIG_KEYS = 20;

export const DESCRIPTOR_MESSAGES = Object.freeze({
  looks_like_mnemonic:
    'That looks like a recovery phrase. Never paste seed words. Vantrel only needs your PUBLIC descriptor or extended public key.',
  looks_like_private_key:
    'That descriptor holds a private key. Vantrel is read-only — never paste private keys. Export the descriptor with public keys only (xpub).',
  noChecksum:
    'This descriptor has no checksum (#…), so a copying mistake cannot be caught — compare the addresses below with your wallet.',
});

const TESTNET_PREFIXES = ['tpub', 'upub', 'vpub', 'Upub', 'Vpub'];
const B58 = `[${BASE58_ALPHABET}]`;
const WIF_SHAPE = new RegExp(`^[5KLc9]${B58}{50,51}$`);
const EXTENDED_PRIVATE = new RegExp(`^[a-zA-Z]prv${B58}{20,}$`);
const HARDENED_LIMIT = 0x80000000;

class Refusal {
  constructor(
    readonly reason: DescriptorReason,
    readonly message: string,
  ) {}
}

function refuse(reason: DescriptorReason, message: string): never {
  throw new Refusal(reason, message);
}

export function parseDescriptor(input: string): DescriptorCheck {
  const text = (input ?? '').trim();
  if (!text) return { ok: false, reason: 'empty', message: 'Paste your wallet descriptor.' };
  if (text.split(/\s+/).filter(Boolean).length >= 12) {
    return { ok: false, reason: 'looks_like_mnemonic', message: DESCRIPTOR_MESSAGES.looks_like_mnemonic };
  }
  if (holdsPrivateKey(text)) {
    return { ok: false, reason: 'looks_like_private_key', message: DESCRIPTOR_MESSAGES.looks_like_private_key };
  }
  try {
    const parts = splitTopLevel(text);
    if (parts.length > 2) refuse('malformed', 'Paste one descriptor, or its receive (/0/*) and change (/1/*) pair.');
    const [first, second] = parts.map(parseOne);
    if (!first) return { ok: false, reason: 'empty', message: 'Paste your wallet descriptor.' };
    if (second) return { ok: true, descriptor: joinPair(first, second) };
    const { multipath: _, ...descriptor } = first;
    return { ok: true, descriptor };
  } catch (e) {
    if (e instanceof Refusal) return { ok: false, reason: e.reason, message: e.message };
    throw e;
  }
}

/**
 * A token between the descriptor's delimiters shaped like an extended private
 * key or a WIF private key. Whole tokens only: "prv" inside an xpub is chance.
 */
function holdsPrivateKey(text: string): boolean {
  return text.split(/[()[\],/<>;#{}\s]+/).some((token) => EXTENDED_PRIVATE.test(token) || WIF_SHAPE.test(token));
}

/** Splits at white space outside parentheses: a receive/change pair may come on one line or two. */
function splitTopLevel(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charAt(i);
    if (c === '(' || c === '{' || c === '[') depth++;
    else if (c === ')' || c === '}' || c === ']') depth--;
    else if (depth === 0 && /\s/.test(c)) {
      if (i > start) parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  if (start < text.length) parts.push(text.slice(start));
  return parts;
}

interface Parsed extends Descriptor {
  multipath: boolean;
}

function parseOne(part: string): Parsed {
  const bad = firstBadDescriptorChar(part);
  if (bad !== null)
    refuse('bad_character', `The character “${bad}” cannot appear in a descriptor — check what was copied.`);
  const hash = part.lastIndexOf('#');
  let body = part;
  let checksum: Descriptor['checksum'] = 'absent';
  if (hash >= 0) {
    body = part.slice(0, hash);
    const given = part.slice(hash + 1);
    if (given.length !== 8) {
      refuse('bad_checksum', `The checksum after “#” should be 8 characters; this one has ${given.length}.`);
    }
    if (descriptorChecksum(body) !== given) {
      refuse(
        'bad_checksum',
        "The descriptor's checksum does not match — a character was changed or lost when copying.",
      );
    }
    checksum = 'verified';
  }
  const parsed = parseScript(body);
  return { ...parsed, checksum };
}

interface Call {
  name: string;
  args: string[];
}

/** `name(arg, …)` with the arguments split at top-level commas; null for anything else. */
function asCall(text: string): Call | null {
  const m = /^([a-z_]+)\(([\s\S]*)\)$/.exec(text);
  const name = m?.[1];
  const inner = m?.[2];
  if (name === undefined || inner === undefined) return null;
  const args: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < inner.length; i++) {
    const c = inner.charAt(i);
    if (c === '(' || c === '{' || c === '[') depth++;
    else if (c === ')' || c === '}' || c === ']') {
      if (--depth < 0) refuse('malformed', 'The parentheses or brackets of this descriptor do not match.');
    } else if (c === ',' && depth === 0) {
      args.push(inner.slice(start, i).trim());
      start = i + 1;
    }
  }
  if (depth !== 0) refuse('malformed', 'The parentheses or brackets of this descriptor do not match.');
  args.push(inner.slice(start).trim());
  return { name, args };
}

const SINGLE_KEY: Record<string, ScriptType> = { wpkh: 'p2wpkh', pkh: 'p2pkh', tr: 'p2tr' };

function parseScript(body: string): Omit<Parsed, 'checksum'> {
  const top = asCall(body);
  if (!top) {
    refuse('malformed', 'Not a descriptor: it should look like wpkh([fingerprint/84h/0h/0h]xpub…/<0;1>/*).');
  }
  const { name, args } = top;
  if (name === 'tr' && args.length === 2) {
    refuse(
      'unsupported',
      'Taproot with a script tree, tr(KEY, TREE), is not supported; Vantrel watches key-path tr(KEY) wallets.',
    );
  }
  const singleKey = Object.hasOwn(SINGLE_KEY, name) ? SINGLE_KEY[name] : undefined;
  if (singleKey) return single(singleKey, `${name}(…)`, args);
  if (name === 'sh') {
    const inner = onlyScript(name, args);
    if (inner.name === 'wpkh') return single('p2shP2wpkh', 'sh(wpkh(…))', inner.args);
    if (inner.name === 'wsh')
      refuse(
        'unsupported',
        'Nested SegWit scripts, sh(wsh(…)), are not supported; Vantrel watches wsh(sortedmulti(…)) multisig.',
      );
    if (inner.name === 'multi' || inner.name === 'sortedmulti') {
      refuse(
        'unsupported',
        `Legacy P2SH multisig, sh(${inner.name}(…)), is not supported; Vantrel watches wsh(sortedmulti(…)) multisig.`,
      );
    }
    refuse('unsupported', `sh(${inner.name}(…)) is not supported; inside sh() Vantrel reads wpkh(…) only.`);
  }
  if (name === 'wsh') {
    const inner = onlyScript(name, args);
    if (inner.name === 'sortedmulti') return multisig(inner.args);
    if (inner.name === 'multi') {
      refuse(
        'unsupported',
        'multi(…) keeps keys in the written order and is not supported; Vantrel watches wsh(sortedmulti(…)).',
      );
    }
    refuse('unsupported', `wsh(${inner.name}(…)) is not supported; inside wsh() Vantrel reads sortedmulti(…) only.`);
  }
  if (name === 'multi' || name === 'sortedmulti') {
    refuse('unsupported', `Bare multisig, ${name}(…), is not supported; Vantrel watches wsh(sortedmulti(…)).`);
  }
  refuse(
    'unsupported',
    `${name}(…) descriptors are not supported. Vantrel reads wpkh, sh(wpkh), pkh, tr and wsh(sortedmulti).`,
  );
}

function onlyScript(name: string, args: string[]): Call {
  const [only, ...more] = args;
  const inner = only !== undefined && more.length === 0 ? asCall(only) : null;
  if (!inner) refuse('malformed', `${name}(…) takes one script expression, such as wpkh(…).`);
  return inner;
}

function single(type: ScriptType, label: string, args: string[]): Omit<Parsed, 'checksum'> {
  const [only, ...more] = args;
  if (only === undefined || more.length > 0 || asCall(only)) refuse('malformed', `${label} takes exactly one key.`);
  const key = parseKey(only, null);
  return finish(type, [key.key], null, key.multipath);
}

function multisig(args: string[]): Omit<Parsed, 'checksum'> {
  const [k = '', ...keyArgs] = args;
  if (!/^\d+$/.test(k)) refuse('bad_threshold', `The multisig threshold “${k}” is not a number.`);
  const threshold = Number(k);
  if (keyArgs.length === 0) refuse('malformed', 'sortedmulti(…) lists no keys.');
  if (keyArgs.length > MAX_MULTISIG_KEYS) {
    refuse(
      'bad_threshold',
      `A wsh multisig holds at most ${MAX_MULTISIG_KEYS} keys; this one lists ${keyArgs.length}.`,
    );
  }
  if (threshold < 1 || threshold > keyArgs.length) {
    refuse(
      'bad_threshold',
      `A ${threshold}-of-${keyArgs.length} multisig is not possible: the threshold must be between 1 and ${keyArgs.length}.`,
    );
  }
  const keys = keyArgs.map((a, i) => parseKey(a, i + 1));
  const multipath = keys.some((k) => k.multipath);
  // A key without <a;b> takes the same path on both chains (BIP389).
  const chained = keys.map(({ key }) => (multipath && !key.change ? { ...key, change: key.receive } : key));
  return finish('p2wsh', chained, threshold, multipath);
}

function finish(
  type: DescriptorScriptType,
  keys: DescriptorKey[],
  threshold: number | null,
  multipath: boolean,
): Omit<Parsed, 'checksum'> {
  return { type, keys, threshold, hasChange: multipath, multipath };
}

function parseStep(step: string, where: string): { index: number; hardened: boolean } {
  const [, digits, mark] = /^(\d+)([h'H]?)$/.exec(step) ?? [];
  if (digits === undefined || Number(digits) >= HARDENED_LIMIT) {
    refuse('malformed', `“${step}” is not a valid derivation step ${where}.`);
  }
  return { index: Number(digits), hardened: mark !== '' };
}

function parseKey(text: string, position: number | null): { key: DescriptorKey; multipath: boolean } {
  const which = position === null ? 'The key' : `Key ${position}`;
  let rest = text;
  let origin: KeyOrigin | null = null;
  if (rest.startsWith('[')) {
    const close = rest.indexOf(']');
    if (close < 0) refuse('malformed', `${which}'s origin has no closing “]”.`);
    const [fingerprint = '', ...steps] = rest.slice(1, close).split('/');
    if (!/^[0-9a-fA-F]{8}$/.test(fingerprint)) {
      refuse('malformed', `${which}'s origin should start with an 8-character hex fingerprint, not “${fingerprint}”.`);
    }
    const path = steps.map((s) => {
      const { index, hardened } = parseStep(s, 'in the key origin');
      return `${index}${hardened ? 'h' : ''}`;
    });
    origin = { fingerprint: fingerprint.toLowerCase(), path: path.join('/') };
    rest = rest.slice(close + 1);
  }
  if (rest.includes('[') || rest.includes(']')) refuse('malformed', `${which} has a misplaced key origin […].`);

  const [keyText = '', ...steps] = rest.split('/');
  checkExtendedKey(keyText, which);

  const receive: number[] = [];
  const change: number[] = [];
  let multipath = false;
  let ranged = false;
  steps.forEach((step, i) => {
    if (ranged) refuse('malformed', `${which} has steps after “/*”; the wildcard must come last.`);
    if (/^\*[h'H]$/.test(step)) hardenedAfterKey(which, step);
    if (step === '*') {
      if (i !== steps.length - 1) refuse('malformed', `${which} has steps after “/*”; the wildcard must come last.`);
      ranged = true;
      return;
    }
    if (step.startsWith('<')) {
      const inside = /^<([^<>]*)>$/.exec(step)?.[1];
      const values = inside !== undefined ? inside.split(';') : [];
      if (inside === undefined || values.some((v) => v === ''))
        refuse('malformed', `${which} has an incomplete multipath step “${step}”.`);
      if (multipath) refuse('malformed', `${which} has more than one multipath step <…;…>.`);
      const parsed = values.map((v) => parseStep(v, 'in the multipath step'));
      if (parsed.some((p) => p.hardened)) hardenedAfterKey(which, step);
      const [onReceive, onChange, ...others] = parsed;
      if (!onReceive || !onChange || others.length > 0) {
        refuse(
          'unsupported',
          `${which} has ${values.length} paths in ${step}; Vantrel reads receive and change pairs such as <0;1>.`,
        );
      }
      if (onReceive.index === onChange.index) refuse('malformed', `${which} repeats a path in ${step}.`);
      multipath = true;
      receive.push(onReceive.index);
      change.push(onChange.index);
      return;
    }
    const { index, hardened } = parseStep(step, `after ${which.toLowerCase()}`);
    if (hardened) hardenedAfterKey(which, step);
    receive.push(index);
    change.push(index);
  });
  if (!ranged) {
    refuse(
      'not_ranged',
      `${which} does not end in “/*”, so the descriptor names a single address; Vantrel watches a wallet's address chains (…/0/* or …/<0;1>/*).`,
    );
  }
  return { key: { origin, xpub: keyText, receive, change: multipath ? change : null }, multipath };
}

function hardenedAfterKey(which: string, step: string): never {
  refuse(
    'hardened_after_key',
    `${which} has the hardened step “${step}” after the extended key; public keys cannot derive hardened children. Export the xpub at the last hardened step.`,
  );
}

function checkExtendedKey(keyText: string, which: string): void {
  if (/^(0[23][0-9a-fA-F]{64}|04[0-9a-fA-F]{128}|[0-9a-fA-F]{64})$/.test(keyText)) {
    refuse(
      'unsupported',
      `${which} is a single public key, which describes one address; Vantrel watches wallets given by an extended public key (xpub…/0/*).`,
    );
  }
  const prefix = keyText.slice(0, 4);
  if (TESTNET_PREFIXES.includes(prefix)) {
    refuse('testnet_key', `${which} is a testnet key (${prefix}…); Vantrel watches bitcoin mainnet wallets only.`);
  }
  if (!(XPUB_PREFIXES as readonly string[]).includes(prefix)) {
    refuse('bad_key', `${which} is not an extended public key: it should start with xpub.`);
  }
  let payload: Uint8Array | null = null;
  try {
    payload = base58check.decode(keyText);
  } catch {
    // reported below
  }
  if (!payload || payload.length !== EXTENDED_KEY_BYTES) {
    refuse('bad_key', `${which} looks corrupted — double-check that you copied every character.`);
  }
  try {
    decodeAccountKey(keyText);
  } catch {
    refuse('bad_key', `${which} does not hold a valid public key.`);
  }
}

function sameKeyAndOrigin(a: DescriptorKey, b: DescriptorKey): boolean {
  return a.xpub === b.xpub && a.origin?.fingerprint === b.origin?.fingerprint && a.origin?.path === b.origin?.path;
}

/** The step where two paths differ, when they differ in exactly one; otherwise -1. */
function chainStep(a: number[], b: number[]): number {
  if (a.length !== b.length) return -1;
  const differing = a.flatMap((v, i) => (v !== b[i] ? [i] : []));
  return differing.length === 1 ? (differing[0] ?? -1) : -1;
}

/** Joins a receive descriptor and a change descriptor that differ only in one path step of every key. */
function joinPair(first: Parsed, second: Parsed): Descriptor {
  if (first.multipath || second.multipath) {
    refuse('mismatched_pair', 'Paste either one descriptor with <0;1>, or the /0/* and /1/* pair — not both.');
  }
  const mismatch = () =>
    refuse(
      'mismatched_pair',
      'The two descriptors differ in more than the receive/change step; they do not describe one wallet.',
    );
  if (first.type !== second.type || first.threshold !== second.threshold || first.keys.length !== second.keys.length) {
    mismatch();
  }
  const steps = first.keys.map((k, i) => {
    const other = second.keys[i];
    const at = other && sameKeyAndOrigin(k, other) ? chainStep(k.receive, other.receive) : -1;
    if (at < 0) mismatch();
    return at;
  });
  // The lower step of the first key is the receive chain (0 before 1), whichever came first.
  const at = steps[0] ?? mismatch();
  const firstIsReceive = (first.keys[0]?.receive[at] ?? 0) < (second.keys[0]?.receive[at] ?? 0);
  const [receive, change] = firstIsReceive ? [first, second] : [second, first];
  return {
    type: first.type,
    threshold: first.threshold,
    keys: receive.keys.map((k, i) => ({ ...k, change: change.keys[i]?.receive ?? mismatch() })),
    checksum: first.checksum === 'verified' && second.checksum === 'verified' ? 'verified' : 'absent',
    hasChange: true,
  };
}
