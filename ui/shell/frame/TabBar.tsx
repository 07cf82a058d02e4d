import type { SectionKey } from '../../features/context';
import { isTabActive, TAB_BAR } from '../sections';
import { Glyph } from './glyphs';
import styles from './TabBar.module.css';

export function TabBar({ route, go }: { route: SectionKey; go: (s: SectionKey) => void }) {
  return (
    <nav className={styles.bar} aria-label="Tabs">
      {TAB_BAR.map((t) => {
        const active = isTabActive(t.key, route);
        return (
          <button
            key={t.key}
            type="button"
            className={`${styles.tab} ${active ? styles.active : ''}`}
            aria-current={active ? 'page' : undefined}
            onClick={() => go(t.key)}
          >
            <Glyph name={t.key} size={22} />
            <span>{t.label}</span>
          </button>
        );
      })}
    </nav>
  );
}
