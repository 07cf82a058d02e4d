import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// findBy/waitFor give up after this: the screens' own timers and fetches can take longer than the default second on a loaded machine
configure({ asyncUtilTimeout: 5000 });
