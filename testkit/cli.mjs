// Running a fake server as a process of its own: `node testkit/<name>/server.mjs`.
import { fileURLToPath } from 'node:url';

/** Whether the module at `moduleUrl` is the script node was started with (a path with blanks included). */
export function isMain(moduleUrl) {
  return Boolean(process.argv[1]) && fileURLToPath(moduleUrl) === process.argv[1];
}

/** Closes the server through `close` and exits on SIGTERM or SIGINT. */
export function exitOnSignal(close) {
  const stop = () => close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
