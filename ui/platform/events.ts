// Events from the native host to the page. The host calls
// `window.__vantrelEmit(name, payload)`; listeners registered here receive it.
// Host events: "single-instance" {args, cwd} when the app is started again,
// "deep-link:new-url" [url texts] when that start carried vantrel: links,
// "download-finished" {name, path}, "download-cancelled" {name} and
// "download-failed" {name, message} for the page's downloads (download.ts).
import { invoke } from './native';

export interface AppEvent<T> {
  event: string;
  payload: T;
}
export type EventHandler<T> = (event: AppEvent<T>) => void;
export type UnlistenFn = () => void;

const listeners = new Map<string, Set<EventHandler<unknown>>>();

function dispatch(event: string, payload: unknown): void {
  for (const h of [...(listeners.get(event) ?? [])]) {
    try {
      h({ event, payload });
    } catch (e) {
      console.error(`[events] listener for ${event} failed:`, e);
    }
  }
}

(globalThis as { __vantrelEmit?: typeof dispatch }).__vantrelEmit = dispatch;

/** Registers a handler for a host event; returns the function that removes it. */
export function listen<T>(event: string, handler: EventHandler<T>): UnlistenFn {
  let set = listeners.get(event);
  if (!set) listeners.set(event, (set = new Set()));
  const h = handler as EventHandler<unknown>;
  set.add(h);
  return () => {
    set.delete(h);
  };
}

/** Like `listen`, for the first delivery only. */
export function once<T>(event: string, handler: EventHandler<T>): UnlistenFn {
  const un = listen<T>(event, (e) => {
    un();
    handler(e);
  });
  return un;
}

/** Sends an event through the host to every listener in the window. */
export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<null>('event:emit', { event, payload: payload ?? null }).then(() => undefined);
}
