import { invoke } from './native';

/** Restarts the application: the window closes and a fresh process opens it again. */
export async function relaunch(): Promise<void> {
  await invoke<null>('process:restart');
}
