// Change listeners of the data layer. Each registration gets an entry of its
// own, so the same function can be registered twice and removed once; a
// listener that throws is logged and the others still run.

export type Listener = () => void;

export interface Listeners {
  subscribe(listener: Listener): () => void;
  notify(): void;
}

/** `what` names the listeners in the log line of a failure. */
export function createListeners(what: string): Listeners {
  const entries = new Set<Listener>();
  return {
    subscribe(listener) {
      const entry = () => listener();
      entries.add(entry);
      return () => {
        entries.delete(entry);
      };
    },
    notify() {
      for (const l of [...entries]) {
        try {
          l();
        } catch (e) {
          console.error(`[data] ${what} failed:`, e);
        }
      }
    },
  };
}
