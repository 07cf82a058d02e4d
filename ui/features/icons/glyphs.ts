// Line drawings of the icon set on a 24-unit grid, stroked in currentColor.
// Each entry is the `d` of one path; circles are written as two arcs.

const circle = (cx: number, cy: number, r: number) =>
  `M${cx - r} ${cy}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0`;

export const GLYPHS: Readonly<Record<string, string>> = {
  car: `M4 16v-4l2-5h12l2 5v4zM4 12h16M5 16v2h3v-2M16 16v2h3v-2${circle(8, 14, 0.8)}${circle(16, 14, 0.8)}`,
  bar: 'M5 4h14l-7 8zM12 12v7M8 20h8M7.5 6.5h9',
  bills: 'M6 3h12v18l-2-1.5-2 1.5-2-1.5-2 1.5-2-1.5-2 1.5zM9 8h6M9 12h6M9 16h3',
  bitcoin: `${circle(12, 12, 9)}M10 7.5v9M10 7.5h3a2 2 0 0 1 0 4.5h-3M10 12h3.5a2.2 2.2 0 0 1 0 4.5H10M11 6v1.5M13 6v1.5M11 16.5V18M13 16.5V18`,
  business: 'M3 8h18v11H3zM9 8V5h6v3M3 13h18M11 12v2h2v-2',
  cash: `M3 7h18v10H3z${circle(12, 12, 2.5)}M6 10v4M18 10v4`,
  charity: 'M12 20s-7-4.5-7-10a4 4 0 0 1 7-2.5A4 4 0 0 1 19 10c0 5.5-7 10-7 10z',
  childcare: `${circle(12, 8, 3)}M12 11v5M8 14l4-2 4 2M9 21l3-5 3 5`,
  clothing: 'M9 4l-5 3 2 4 2-1v10h8V10l2 1 2-4-5-3a3 3 0 0 1-6 0z',
  coffee: 'M5 9h11v6a4 4 0 0 1-4 4H9a4 4 0 0 1-4-4zM16 10h2a2 2 0 0 1 0 4h-2M8 3v3M11 3v3M14 3v3',
  dining: 'M7 3v7M5 3v5a2 2 0 0 0 4 0V3M7 10v11M16 21V3c-2 1-3 4-3 8h3',
  games: `M6 9h12a3 3 0 0 1 3 3v2a3 3 0 0 1-5.5 1.6L14.5 14h-5l-1 1.6A3 3 0 0 1 3 14v-2a3 3 0 0 1 3-3zM7 11v3M5.5 12.5h3${circle(16, 12, 0.6)}${circle(18, 13.5, 0.6)}`,
  fastfood: 'M4 11a8 5 0 0 1 16 0zM4 14h16M5 17h14v1a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2z',
  fees: `${circle(7, 7, 2)}${circle(17, 17, 2)}M18 6L6 18`,
  fitness: 'M3 10v4M6 7v10M18 7v10M21 10v4M6 12h12',
  fuel: 'M5 20V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v15M4 20h11M7 7h5v4H7zM14 10h2a1 1 0 0 1 1 1v5a1.5 1.5 0 0 0 3 0V9l-2-2',
  gambling: `M5 5h14v14H5z${circle(9, 9, 0.8)}${circle(15, 9, 0.8)}${circle(12, 12, 0.8)}${circle(9, 15, 0.8)}${circle(15, 15, 0.8)}`,
  gift: 'M4 9h16v4H4zM5 13h14v7H5zM12 9v11M12 9c-1-4-5-4-5-1.5S10 9 12 9c2 0 5-.5 5-1.5S13 5 12 9',
  grocery: 'M5 8h14l-1.5 12h-11zM9 8V6a3 3 0 0 1 6 0v2M9 12v4M12 12v4M15 12v4',
  health: 'M12 20s-8-5-8-11a4.5 4.5 0 0 1 8-2.5A4.5 4.5 0 0 1 20 9c0 6-8 11-8 11zM7 12h2.5l1.5-2.5 2 4.5 1.5-2h2.5',
  home: 'M4 11l8-7 8 7M6 9.5V20h12V9.5M10 20v-6h4v6',
  'home-improvement': 'M14 6a4 4 0 0 0 5 5l-9 9a2 2 0 0 1-3-3l9-9a4 4 0 0 0-2-2zM17 4l3 3',
  hotel: `M3 19V6M3 15h18v4M21 15v-3a3 3 0 0 0-3-3h-7v6${circle(6.5, 12, 1.5)}`,
  insurance: 'M12 3l7 3v5c0 5-3 8-7 10-4-2-7-5-7-10V6zM9 12l2 2 4-4',
  loan: 'M4 10l8-5 8 5M5 10h14M6 10v7M10 10v7M14 10v7M18 10v7M4 20h16M4 17h16',
  other: `${circle(12, 12, 9)}${circle(8, 12, 0.7)}${circle(12, 12, 0.7)}${circle(16, 12, 0.7)}`,
  parking: `M5 4h14v16H5zM10 16V8h3a2.5 2.5 0 0 1 0 5h-3`,
  'personal-care': `${circle(7, 17, 2.5)}${circle(17, 17, 2.5)}M8.8 15.2L17 4M15.2 15.2L7 4`,
  pets: `${circle(7, 10, 1.6)}${circle(10, 6, 1.6)}${circle(14, 6, 1.6)}${circle(17, 10, 1.6)}M12 12c-3 0-5 4-5 6a2 2 0 0 0 3 1.5c1-.5 3-.5 4 0A2 2 0 0 0 17 18c0-2-2-6-5-6z`,
  pharmacy:
    'M9.5 4.5a4 4 0 0 1 5.6 0l4.4 4.4a4 4 0 0 1 0 5.6l-5 5a4 4 0 0 1-5.6 0l-4.4-4.4a4 4 0 0 1 0-5.6zM7 9.5L14.5 17',
  phone: 'M7 3h10v18H7zM11 18h2M10 5.5h4',
  savings: `M4 12a7 6 0 0 1 13-2.5h2v3l-2 1.5V18h-3v-2h-5v2H6v-3a6 6 0 0 1-2-3zM10 7h4${circle(15, 11, 0.6)}`,
  education: 'M2 9l10-5 10 5-10 5zM6 11v5c2 2 10 2 12 0v-5M22 9v5',
  shopping: 'M6 7h12l1 14H5zM9 10V6a3 3 0 0 1 6 0v4',
  software: 'M4 5h16v11H4zM9 20h6M12 16v4M9.5 8.5L7.5 10.5l2 2M14.5 8.5l2 2-2 2',
  media: 'M3 6h18v11H3zM8 21h8M10 9v5l4.5-2.5z',
  taxes: 'M6 3h9l3 3v15H6zM15 3v3h3M9 17l6-6M9.5 11.5h0.01M14.5 16.5h0.01',
  tobacco: 'M3 14h14v3H3zM14 14v3M20 14v3M17 11c0-2 2-2 2-4M20 11c0-2 2-2 2-4',
  transport: `M6 4h12a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM5 11h14M8 17l-2 3M16 17l2 3${circle(8.5, 14, 0.6)}${circle(15.5, 14, 0.6)}`,
  travel: 'M10.5 20l1.5-6-5 2-1.5-1.5 6-4L13 4a1.4 1.4 0 0 1 2 1l-1 6 5 3v2l-5.5-1-1.5 5z',
  salary: `M3 6h18v12H3zM3 10h18${circle(12, 14, 1.5)}`,
  freelance: 'M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4',
  investment: 'M4 20V4M4 20h16M7 15l4-4 3 3 5-6M15 8h4v4',
  refund: 'M9 14l-5-5 5-5M4 9h10a6 6 0 0 1 0 12h-3',
  'other-income': `${circle(12, 12, 9)}M12 8v8M8 12h8`,
};

/** Drawn for keys outside the set. */
export const DEFAULT_GLYPH = `M4 7l8-4 8 4v10l-8 4-8-4zM4 7l8 4 8-4M12 11v10`;

export function glyphPath(key: string | null | undefined): string {
  return (key && GLYPHS[key]) || DEFAULT_GLYPH;
}
