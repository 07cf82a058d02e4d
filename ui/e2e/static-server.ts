// Serves the built interface the way the desktop host does: one trailing "/"
// dropped, percent-escapes decoded, leading "/" dropped, empty -> index.html,
// then the path, path + ".html", path + "/index.html", and finally index.html.
import { createServer, type Server } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const MIME: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
};

export function normaliseAssetPath(raw: string): string {
  let p = raw;
  if (p.endsWith('/')) p = p.slice(0, -1);
  try {
    p = decodeURIComponent(p);
  } catch {
    /* keep the raw text */
  }
  if (p.startsWith('/')) p = p.slice(1);
  return p === '' ? 'index.html' : p;
}

async function isFile(path: string): Promise<boolean> {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

export async function startStaticServer(root: string): Promise<{ url: string; close: () => Promise<void> }> {
  const server: Server = createServer(async (req, res) => {
    const pathname = new URL(req.url ?? '/', 'http://x').pathname;
    const p = normaliseAssetPath(pathname);
    const candidates = [p, `${p}.html`, `${p}/index.html`, 'index.html'];
    for (const c of candidates) {
      const full = normalize(join(root, c));
      if (!full.startsWith(root + sep)) continue;
      if (await isFile(full)) {
        res.writeHead(200, { 'content-type': MIME[extname(full)] ?? 'application/octet-stream' });
        res.end(await readFile(full));
        return;
      }
    }
    res.writeHead(404).end();
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const addr = server.address();
  const port = typeof addr === 'object' && addr ? addr.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((r) => server.close(() => r())),
  };
}
