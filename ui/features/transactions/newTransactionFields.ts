// The new-transaction form's fields and save progress, and the rule between
// them: until the user picks an icon by hand it follows the merchant's name
// when that names a known kind of shop, else the category's own icon.
import { DEFAULT_ICON, DEFAULT_SOURCE, type CategoryCode } from './categories';
import { iconForMerchant } from './categorize';

export type Kind = 'expense' | 'income';
export type SaveState = 'idle' | 'saving' | 'saved' | 'error';
export type SpendCode = Exclude<CategoryCode, 'i'>;

export interface NewTransactionFields {
  kind: Kind;
  amount: string;
  merchant: string;
  note: string;
  date: string;
  code: SpendCode;
  icon: string;
  /** The income source's icon key. */
  source: string;
  iconByHand: boolean;
  iconListOpen: boolean;
  save: SaveState;
  /** The failed save's reason. */
  detail: string | null;
  /** Saving was tried without a merchant. */
  merchantHint: boolean;
  /** The save waits for the first bitcoin price. */
  gettingPrice: boolean;
}

export type FieldsAction =
  | { type: 'reset'; today: string }
  | { type: 'kind'; kind: Kind }
  | { type: 'amount'; amount: string }
  | { type: 'merchant'; merchant: string }
  | { type: 'note'; note: string }
  | { type: 'date'; date: string }
  | { type: 'category'; code: CategoryCode }
  | { type: 'source'; source: string }
  | { type: 'toggleIcons' }
  /** A pick from the icon list; null closes it without a new icon, still as the user's choice. */
  | { type: 'pickIcon'; icon: string | null }
  | { type: 'merchantMissing' }
  | { type: 'saving' }
  | { type: 'gettingPrice'; on: boolean }
  | { type: 'saved' }
  | { type: 'failed'; detail: string };

export function emptyFields(today: string): NewTransactionFields {
  return {
    kind: 'expense',
    amount: '',
    merchant: '',
    note: '',
    date: today,
    code: 'n',
    icon: 'home',
    source: DEFAULT_SOURCE,
    iconByHand: false,
    iconListOpen: false,
    save: 'idle',
    detail: null,
    merchantHint: false,
    gettingPrice: false,
  };
}

const autoIcon = (merchant: string, code: SpendCode) => iconForMerchant(merchant) ?? DEFAULT_ICON[code];

export function fieldsReducer(s: NewTransactionFields, a: FieldsAction): NewTransactionFields {
  switch (a.type) {
    case 'reset':
      return emptyFields(a.today);
    case 'kind':
      return { ...s, kind: a.kind, iconListOpen: false };
    case 'amount':
      return { ...s, amount: a.amount };
    case 'merchant':
      return {
        ...s,
        merchant: a.merchant,
        merchantHint: false,
        icon: s.iconByHand ? s.icon : autoIcon(a.merchant, s.code),
      };
    case 'note':
      return { ...s, note: a.note };
    case 'date':
      return { ...s, date: a.date };
    case 'category':
      if (a.code === 'i') return s;
      return { ...s, code: a.code, icon: s.iconByHand ? s.icon : autoIcon(s.merchant, a.code) };
    case 'source':
      return { ...s, source: a.source };
    case 'toggleIcons':
      return { ...s, iconListOpen: !s.iconListOpen };
    case 'pickIcon':
      return { ...s, icon: a.icon ?? s.icon, iconByHand: true, iconListOpen: false };
    case 'merchantMissing':
      return { ...s, merchantHint: true };
    case 'saving':
      return { ...s, save: 'saving', detail: null };
    case 'gettingPrice':
      return { ...s, gettingPrice: a.on };
    case 'saved':
      return { ...s, save: 'saved' };
    case 'failed':
      return { ...s, save: 'error', detail: a.detail, gettingPrice: false };
  }
}
