// Entry of "/onboarding": the first-run questionnaire, drawn once the stored
// Document has loaded so that nothing is written over one that failed to load.
import './start';
import { OnboardingPage } from '../onboarding/OnboardingPage';
import { StartupFailure } from '../start/StartupFailure';
import { useStartup } from '../useStartup';
import { mount } from './mount';

function Onboarding() {
  const s = useStartup();
  if (s.phase === 'failed') return <StartupFailure message={s.message} />;
  return s.phase === 'ready' ? <OnboardingPage /> : null;
}

mount(<Onboarding />);
