// Cold start to the entry page's load, and the summed PSS of the process tree
// one second later: the app, the app's host serving a one-line page, and a bare
// WebKitGTK window, taking turns, in one run. Usage (inside scripts/session.sh):
//   node bench/shell/startup.mjs <app> <host-with-one-line-page> <bare-window> [rounds]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { treePssKiB } from '../proc.mjs';

const [app, oneline, bare, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 5);

async function measure(binary) {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-bench-'));
  const started = performance.now();
  const child = spawn(binary, [], {
    env: { ...process.env, XDG_DATA_HOME: home, XDG_CACHE_HOME: join(home, 'cache'), VANTREL_TRACE_LOAD: '1' },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const loadedMs = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('load-finished')) resolve(performance.now() - started);
    });
    child.once('exit', () => reject(new Error(`${binary} exited before loading`)));
  });
  await sleep(1000);
  const pss = treePssKiB(child.pid);
  child.kill('SIGTERM');
  await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
  await sleep(300); // let the helper processes go
  removeLater(home);
  return { loadedMs, pss };
}

// A helper that outlives the window may still be writing its shader cache into
// the scratch folder: a folder that will not go now is removed at the end.
const leftovers = [];
function removeLater(dir) {
  try {
    rmSync(dir, { recursive: true, force: true });
  } catch {
    leftovers.push(dir);
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = { app: [], oneline: [], bare: [] };
for (let i = 0; i < rounds; i++) {
  results.bare.push(await measure(bare));
  results.oneline.push(await measure(oneline));
  results.app.push(await measure(app));
}
const row = (name, rs) => ({
  name,
  loadMs: Math.round(median(rs.map((r) => r.loadedMs))),
  pssMiB: +(median(rs.map((r) => r.pss)) / 1024).toFixed(1),
});
const rows = [
  row('app', results.app),
  row('host, one-line page', results.oneline),
  row('bare WebKitGTK window', results.bare),
];
console.log(`rounds: ${rounds} (medians)`);
for (const r of rows) console.log(`${r.name.padEnd(24)} load ${String(r.loadMs).padStart(5)} ms   PSS ${r.pssMiB} MiB`);
for (const dir of leftovers.splice(0)) {
  await sleep(1000);
  try {
    rmSync(dir, { recursive: true, force: true });
  } catch (e) {
    console.error(`could not remove ${dir}: ${e.message}`);
  }
}
const b = rows[2];
for (const r of rows.slice(0, 2)) {
  console.log(`${r.name} / bare: load ${(r.loadMs / b.loadMs).toFixed(2)}x, PSS ${(r.pssMiB / b.pssMiB).toFixed(2)}x`);
}
