// Entry of "/welcome".
import { WelcomePage } from '../start/pages';
import { mount } from './mount';

mount(<WelcomePage />);
