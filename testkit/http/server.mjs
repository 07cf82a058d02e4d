// A small HTTP server on 127.0.0.1 for tests of the native HTTP facility.
//   GET  /echo            200, JSON of the request (method, path, headers, body), header x-test: yes
//   ANY  /status/<code>   that status with the body "status <code>" where one is allowed
//   GET  /redirect        302 to /echo
//   GET  /redirect?to=URL 302 to URL; /redirect?hops=n: n redirects before /echo
//   GET  /chunks?n=&ms=   n body parts "part <i>\n", ms apart
//   GET  /slow?ms=        headers only after ms
//   GET  /stall           headers and one part, then nothing until the client leaves
// Run directly it prints the port and serves until killed.
import { createServer } from 'node:http';
import { isMain } from '../cli.mjs';

export function startHttpServer() {
  const open = new Set();
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const chunks = [];
    for await (const c of req) chunks.push(c);
    const body = Buffer.concat(chunks).toString('utf8');
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    if (url.pathname === '/echo') {
      res.writeHead(200, { 'content-type': 'application/json', 'x-test': 'yes' });
      res.end(JSON.stringify({ method: req.method, path: url.pathname + url.search, headers: req.headers, body }));
    } else if (url.pathname.startsWith('/status/')) {
      const code = Number(url.pathname.slice(8));
      res.writeHead(code, { 'content-type': 'text/plain' });
      res.end([204, 205, 304].includes(code) ? undefined : `status ${code}`);
    } else if (url.pathname === '/redirect') {
      const hops = Number(url.searchParams.get('hops') ?? 0);
      const to = url.searchParams.get('to') ?? (hops > 1 ? `/redirect?hops=${hops - 1}` : '/echo');
      res.writeHead(302, { location: to });
      res.end();
    } else if (url.pathname === '/chunks') {
      const n = Number(url.searchParams.get('n') ?? 3),
        ms = Number(url.searchParams.get('ms') ?? 50);
      res.writeHead(200, { 'content-type': 'text/plain' });
      for (let i = 0; i < n; i++) {
        res.write(`part ${i}\n`);
        await wait(ms);
      }
      res.end();
    } else if (url.pathname === '/slow') {
      await wait(Number(url.searchParams.get('ms') ?? 1000));
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.end('slow');
    } else if (url.pathname === '/stall') {
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.write('first\n');
      open.add(res);
      req.socket.on('close', () => open.delete(res));
    } else {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        port: server.address().port,
        close: () =>
          new Promise((r) => {
            for (const res of open) res.destroy();
            server.closeAllConnections();
            server.close(() => r());
          }),
      });
    });
  });
}

if (isMain(import.meta.url)) {
  const { port } = await startHttpServer();
  console.log(port);
}
