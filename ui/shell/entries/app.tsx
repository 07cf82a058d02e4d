// Entry of every section page ("/overview", "/settings", …).
import { mountAppPage } from './appPage';

mountAppPage();
