export { BitcoinScreen, type BitcoinScreenProps, type StackShareProps } from './BitcoinScreen';
export { buildBuyPoints, computeCostBasis, stackSatsAt, type BuyPoint, type CostBasis } from './buys';
export { layoutPriceChart, type ChartLayout, type ChartInput } from './chart';
