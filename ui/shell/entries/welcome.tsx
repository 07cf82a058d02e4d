// Entry of "/welcome".
import { WelcomePage } from '../start/WelcomePage';
import { mount } from './mount';

mount(<WelcomePage />);
