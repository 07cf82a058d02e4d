// Entry of "/" (and of every path the host answers with the root page): waits
// for the first load of the data cache, then becomes the welcome page or the
// overview in place: the location changes without a new page load, so the
// Document is read and parsed once per launch. It draws nothing meanwhile, so
// it carries no interface code until it knows which page it becomes; the
// failure screen is fetched only when the first load fails.
import { cache, ready } from '../../data/cache';
import { failureText } from '../../data/change';
import { rootDestination } from '../routing';
import '../theme.css';

ready().then(
  async () => {
    const destination = rootDestination(cache.data.settings.onboardingCompleted === true);
    window.history.replaceState(window.history.state, '', destination);
    await (destination === '/welcome' ? import('./welcome') : import('./app'));
  },
  async (e: unknown) => {
    const { showStartupFailure } = await import('./failure');
    showStartupFailure(failureText(e));
  },
);
