// Line glyphs of the export window's options.

const svg = {
  width: 22,
  height: 22,
  viewBox: '0 0 22 22',
  fill: 'none',
  'aria-hidden': true,
  focusable: false,
} as const;
const line = { stroke: 'currentColor', strokeWidth: 1.6, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

/** A page with a folded corner and rows. */
export function CsvGlyph() {
  return (
    <svg {...svg}>
      <path {...line} d="M5 2.5h8l4 4v13H5z" />
      <path {...line} d="M13 2.5v4h4M8 11h6M8 14h6M8 17h4" />
    </svg>
  );
}

/** A grid of cells. */
export function SheetsGlyph() {
  return (
    <svg {...svg}>
      <rect {...line} x="4" y="3" width="14" height="16" rx="2" />
      <path {...line} d="M4 8.5h14M4 13.5h14M10 8.5V19" />
    </svg>
  );
}

/** A table with a cross. */
export function ExcelGlyph() {
  return (
    <svg {...svg}>
      <rect {...line} x="3" y="4" width="16" height="14" rx="2" />
      <path {...line} d="M8 8l6 6M14 8l-6 6" />
    </svg>
  );
}

export function CheckGlyph() {
  return (
    <svg {...svg} width={18} height={18}>
      <path {...line} strokeWidth={2} d="M5 11.5l4 4 8-9" />
    </svg>
  );
}
