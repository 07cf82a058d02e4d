// The command bridge to the native host. Importing it also installs the
// external-link rule in the page, so every page that talks to the host has it.
import './opener';

export { invoke, isDesktopShell, errorMessage } from './native';
