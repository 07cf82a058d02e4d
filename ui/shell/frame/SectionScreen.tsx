// The screen of the current section. Sections whose screens do not exist yet
// show an empty content area under their header.
import type { ComponentType } from 'react';
import type { SectionKey } from '../../features/context';
import { SpendingScreen } from '../../features/spending';

const SCREENS: Partial<Record<SectionKey, ComponentType>> = {
  spending: SpendingScreen,
};

export function SectionScreen({ route }: { route: SectionKey }) {
  const Screen = SCREENS[route];
  return Screen ? <Screen /> : <div data-section={route} />;
}
