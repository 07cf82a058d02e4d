// Entry of every section page ("/overview", "/settings", …).
import { AppPage } from '../start/pages';
import { mount } from './mount';

mount(<AppPage />);
