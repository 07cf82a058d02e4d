export * from './validate';
export { scriptTypesFor, type ScriptType, type DerivedAddress } from './derive';
export {
  setMempoolEndpoint,
  esploraRoots,
  MAX_IN_FLIGHT,
  checkTipHeight,
  TIP_CHECK_TIMEOUT_MS,
  type TipCheck,
} from './esplora';
export {
  fetchXpubBalanceDerived,
  GAP_BEFORE_FIRST_USE,
  MAX_GAP,
  SCAN_FURTHER_GAP,
  type ScanResult,
  type ScanPosition,
  type ProgressCallback,
} from './scan';
export * from './sync';
export {
  DESCRIPTOR_MESSAGES,
  parseDescriptor,
  type Descriptor,
  type DescriptorCheck,
  type DescriptorReason,
} from './descriptor';
export { descriptorChecksum } from './descriptorChecksum';
export { descriptorAddresses, descriptorAddressBook, descriptorChains } from './descriptorAddresses';
export {
  keyPreview,
  keyFacts,
  PREVIEW_ADDRESSES,
  SCRIPT_TYPE_LABELS,
  type KeyPreview,
  type KeyPreviewCheck,
  type KeyFacts,
} from './keyPreview';
