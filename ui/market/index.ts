export * from './currency';
export * from './spot';
export * from './fetch';
export * from './price';
