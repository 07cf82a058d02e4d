// Entry of the "onboarding" page: the first-run questionnaire.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../theme.css';
import { OnboardingPage } from '../onboarding/OnboardingPage';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <OnboardingPage />
  </StrictMode>,
);
