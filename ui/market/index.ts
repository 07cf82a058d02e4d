export * from './currency';
export * from './spot';
export * from './fetch';
export * from './price';
export * from './usePriceValue';
export { TodayPriceHint, type TodayPriceHintProps } from './TodayPriceHint';
