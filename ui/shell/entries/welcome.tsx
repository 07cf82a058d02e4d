// Entry of "/welcome".
import './start';
import { WelcomePage } from '../start/WelcomePage';
import { mount } from './mount';

mount(<WelcomePage />);
