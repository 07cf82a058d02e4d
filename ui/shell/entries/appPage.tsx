// The application page, mounted by the section pages' entry and by the root
// page once it knows it becomes the overview.
import { AppPage } from '../start/pages';
import { mount } from './mount';

export function mountAppPage(): void {
  mount(<AppPage />);
}
