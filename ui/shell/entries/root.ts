// Entry of "/" (and of every path the host answers with the root page): waits
// for the first load of the data cache, then becomes the welcome page or the
// overview in place: the location changes without a new page load, so the
// Document is read and parsed once per launch. It draws nothing meanwhile; the
// failure screen is fetched only when the first load fails.
import './start';
import { cache, ready } from '../../data/cache';
import { failureText } from '../../data/change';
import { rootDestination } from '../routing';
import '../theme.css';

// Nearly every launch becomes the overview: its code loads while the Document
// is read, so the first screen does not wait for code after data. Loading it
// mounts nothing.
const appPage = import('./appPage');
appPage.catch(() => {});

ready().then(
  async () => {
    const destination = rootDestination(cache.data.settings.onboardingCompleted === true);
    window.history.replaceState(window.history.state, '', destination);
    if (destination === '/welcome') await import('./welcome');
    else (await appPage).mountAppPage();
  },
  async (e: unknown) => {
    const { showStartupFailure } = await import('./failure');
    showStartupFailure(failureText(e));
  },
);
