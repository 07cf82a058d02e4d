import { glyphPath } from './glyphs';

interface GlyphProps {
  /** Icon key; keys outside the set draw the default glyph. */
  name: string | null | undefined;
  size?: number;
  className?: string;
}

/** One icon of the set, decorative: the label always stands beside it. */
export function Glyph({ name, size = 20, className }: GlyphProps) {
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.7}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      data-glyph={name ?? ''}
    >
      <path d={glyphPath(name)} />
    </svg>
  );
}
