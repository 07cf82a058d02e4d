// The needle mark: a ring with a two-coloured compass needle.
import flow from './Flow.module.css';

export function NeedleMark({ size = 96, spinning = false }: { size?: number; spinning?: boolean }) {
  return (
    <svg width={size} height={size} viewBox="0 0 96 96" aria-hidden="true" focusable="false" className={spinning ? flow.needleSwing : undefined}>
      <circle cx="48" cy="48" r="42" fill="none" stroke="var(--ink)" strokeWidth="5" />
      <g transform="rotate(35 48 48)">
        <path d="M48 14 L57 48 L39 48 Z" fill="var(--btc)" />
        <path d="M48 82 L57 48 L39 48 Z" fill="var(--ink)" />
      </g>
      <circle cx="48" cy="48" r="4.5" fill="var(--card)" stroke="var(--ink)" strokeWidth="2" />
    </svg>
  );
}
