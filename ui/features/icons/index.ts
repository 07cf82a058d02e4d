export * from './icons';
export { Glyph } from './Glyph';
export { glyphPath, DEFAULT_GLYPH } from './glyphs';
