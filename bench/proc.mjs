// The proportional memory of a process and every descendant, read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

function children() {
  const map = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!map.has(ppid)) map.set(ppid, []);
      map.get(ppid).push(Number(d));
    } catch {
      // the process is gone
    }
  }
  return map;
}

/** PSS of `root`'s process tree in KiB; processes that end meanwhile count as nothing. */
export function treePssKiB(root) {
  const kids = children();
  let total = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    try {
      const m = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
      if (m) total += Number(m[1]);
    } catch {
      // the process is gone
    }
    stack.push(...(kids.get(pid) ?? []));
  }
  return total;
}
