// Mounts a page's root component with the theme.
import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { prepareAnnouncer } from '../../features/ui/announce';
import { followContrast } from '../contrast';
import '../theme.css';

export function mount(node: ReactNode): void {
  followContrast();
  prepareAnnouncer();
  createRoot(document.getElementById('root')!).render(<StrictMode>{node}</StrictMode>);
}
