export * from './validate';
export { scriptTypesFor, type ScriptType, type DerivedAddress } from './derive';
export { setMempoolEndpoint, esploraRoots, MAX_IN_FLIGHT } from './esplora';
export { fetchXpubBalanceDerived, type ScanResult, type ProgressCallback } from './scan';
export * from './sync';
export * from './operations';
