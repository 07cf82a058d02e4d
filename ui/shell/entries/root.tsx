// Entry of "/" (and of every path the host answers with the root page).
import { RootPage } from '../start/pages';
import { mount } from './mount';

mount(<RootPage />);
