// The needle mark: a ring with a two-coloured compass needle pointing up and
// to the right, our emblem for "on course".

export function NeedleMark({ size = 88 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 96 96" role="img" aria-label="Vantrel">
      <defs>
        <linearGradient id="needle-ring" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#f7931a" />
          <stop offset="1" stopColor="#b96c08" />
        </linearGradient>
      </defs>
      <circle cx="48" cy="48" r="42" fill="#fff" />
      <circle cx="48" cy="48" r="40" fill="none" stroke="url(#needle-ring)" strokeWidth="6" />
      <g stroke="#1a171433" strokeWidth="2" strokeLinecap="round">
        <path d="M48 15v6M48 75v6M15 48h6M75 48h6" />
      </g>
      <g transform="rotate(40 48 48)">
        <path d="M48 20 L56 48 L40 48 Z" fill="#f7931a" />
        <path d="M48 76 L56 48 L40 48 Z" fill="#1a1714" />
      </g>
      <circle cx="48" cy="48" r="4.5" fill="#fff" stroke="#1a1714" strokeWidth="2" />
    </svg>
  );
}
