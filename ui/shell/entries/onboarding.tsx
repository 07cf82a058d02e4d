// Entry of the "onboarding" page; the shell mounts its screens here.
import { createRoot } from 'react-dom/client';

createRoot(document.getElementById('root')!).render(<main />);
