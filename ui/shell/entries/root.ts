// Entry of "/" (and of every path the host answers with the root page): waits
// for the first load of the data cache, then replaces itself by the welcome page
// or the overview. It draws nothing meanwhile, so it carries no interface code:
// React and the failure screen are fetched only when the first load fails.
import { cache, ready } from '../../data/cache';
import { failureText } from '../../data/change';
import { rootDestination } from '../routing';
import '../theme.css';

ready().then(
  () => window.location.replace(rootDestination(cache.data.settings.onboardingCompleted === true)),
  async (e: unknown) => {
    const { showStartupFailure } = await import('./failure');
    showStartupFailure(failureText(e));
  },
);
