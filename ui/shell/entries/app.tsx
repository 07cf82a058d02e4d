// Entry of every section page ("/overview", "/settings", …).
import './start';
import { mountAppPage } from './appPage';

mountAppPage();
