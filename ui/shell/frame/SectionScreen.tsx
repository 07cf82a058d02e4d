// The screen of the current section. Sections whose screens do not exist yet
// show an empty content area under their header.
import type { ComponentType } from 'react';
import type { ScreenProps, SectionKey } from '../../features/context';
import { BitcoinScreen } from '../../features/bitcoin';
import { ShareStackDialog } from '../../features/share';
import { GoalsScreen } from '../../features/goals';
import { FinancesScreen } from '../../features/networth';
import { SpendingScreen } from '../../features/spending';
import { OverviewScreen } from '../overview';
import { AccountScreen } from '../account';
import { ProfileScreen } from '../profile';
import { SettingsScreen } from '../settings';
import { SupportScreen } from '../support';

/** The bitcoin screen with its stack share window: the share folder builds on the bitcoin one, not the other way. */
function BitcoinSection() {
  return <BitcoinScreen ShareDialog={ShareStackDialog} />;
}

const SCREENS: Partial<Record<SectionKey, ComponentType<ScreenProps>>> = {
  overview: OverviewScreen,
  spending: SpendingScreen,
  bitcoin: BitcoinSection,
  goals: GoalsScreen,
  finances: FinancesScreen,
  settings: SettingsScreen,
  profile: ProfileScreen,
  account: AccountScreen,
  support: SupportScreen,
};

function canOpen(route: SectionKey): boolean {
  return SCREENS[route] !== undefined;
}

export function SectionScreen({ route }: { route: SectionKey }) {
  const Screen = SCREENS[route];
  return Screen ? <Screen canOpen={canOpen} /> : <div data-section={route} />;
}
