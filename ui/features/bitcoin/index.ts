export { BitcoinScreen } from './BitcoinScreen';
export { buildBuyPoints, computeCostBasis, stackSatsAt, buyRowsOf, type BuyPoint, type CostBasis } from './buys';
export { layoutPriceChart, type ChartLayout, type ChartInput } from './chart';
