// The application's identity as configured in the host.
import { invoke } from './native';

export const getVersion = (): Promise<string> => invoke<string>('app:version');
export const getName = (): Promise<string> => invoke<string>('app:name');
export const getIdentifier = (): Promise<string> => invoke<string>('app:identifier');
