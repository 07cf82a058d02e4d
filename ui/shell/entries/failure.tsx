// The start-up failure screen on the root page, loaded only when it is needed.
import { StartupFailure } from '../start/StartupFailure';
import { mount } from './mount';

export function showStartupFailure(message: string): void {
  mount(<StartupFailure message={message} />);
}
