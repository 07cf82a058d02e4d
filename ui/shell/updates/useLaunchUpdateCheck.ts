// The start-up gate's part of the launch check: once the Document has loaded,
// and only for a user who has finished onboarding.
import { useEffect } from 'react';
import { cache } from '../../data/cache';
import { checkForUpdatesOnLaunch } from './updateCheck';

export function useLaunchUpdateCheck(loaded: boolean): void {
  useEffect(() => {
    if (loaded && cache.data.settings.onboardingCompleted === true) void checkForUpdatesOnLaunch();
  }, [loaded]);
}
