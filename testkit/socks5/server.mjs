// A small SOCKS5 proxy on 127.0.0.1 for tests (RFC 1928): no authentication,
// CONNECT only, to IPv4, IPv6 and domain-name targets. It records every
// CONNECT as it was asked (a domain name stays a name: that is how a test sees
// that the client left name resolution to the proxy) and connects onward only
// to loopback: a domain name must be one of `names` (name → loopback address);
// anything else is refused with "connection not allowed by ruleset", so a test
// can never reach out.
//
// In-process: `const px = await startSocks5({ names: { 'node.onion': '127.0.0.1' } })`,
// then `px.log` ([{ host, port, type: 'domain' | 'ipv4' | 'ipv6', reply }]) and `px.close()`.
// Another process: `node testkit/socks5/server.mjs [--name node.onion=127.0.0.1 …]`
// prints {"port":N}, then one JSON line per CONNECT, until killed.
import { createServer, connect, isIPv4, isIPv6 } from 'node:net';
import { exitOnSignal, isMain } from '../cli.mjs';

// RFC 1928 reply codes.
export const REPLY = {
  succeeded: 0,
  notAllowed: 2,
  hostUnreachable: 4,
  refused: 5,
  commandNotSupported: 7,
  addressNotSupported: 8,
};

const isLoopback = (ip) => (isIPv4(ip) && ip.startsWith('127.')) || ip === '::1';

function reply(socket, code) {
  // bound address 0.0.0.0:0: clients take no use of it
  socket.end(Buffer.from([5, code, 0, 1, 0, 0, 0, 0, 0, 0]));
}

export async function startSocks5({ names = {}, port = 0, onConnect } = {}) {
  const log = [];
  const sockets = new Set();

  const server = createServer((client) => {
    sockets.add(client);
    client.on('close', () => sockets.delete(client));
    client.on('error', () => {});
    let buf = Buffer.alloc(0);
    let stage = 'greeting';

    const onData = (d) => {
      buf = Buffer.concat([buf, d]);
      if (stage === 'greeting') {
        if (buf.length < 2 || buf.length < 2 + buf[1]) return;
        if (buf[0] !== 5) return client.destroy();
        const methods = buf.subarray(2, 2 + buf[1]);
        buf = buf.subarray(2 + buf[1]);
        if (!methods.includes(0)) return client.end(Buffer.from([5, 0xff]));
        client.write(Buffer.from([5, 0]));
        stage = 'request';
      }
      if (stage !== 'request' || buf.length < 5) return;
      const [ver, cmd, , atyp] = buf;
      let host;
      let type;
      let end;
      if (atyp === 1) {
        end = 4 + 4;
        if (buf.length < end + 2) return;
        host = [...buf.subarray(4, 8)].join('.');
        type = 'ipv4';
      } else if (atyp === 3) {
        end = 5 + buf[4];
        if (buf.length < end + 2) return;
        host = buf.subarray(5, end).toString('latin1');
        type = 'domain';
      } else if (atyp === 4) {
        end = 4 + 16;
        if (buf.length < end + 2) return;
        const b = buf.subarray(4, 20);
        const full = Array.from({ length: 8 }, (_, i) => b.readUInt16BE(i * 2).toString(16)).join(':');
        host = new URL(`http://[${full}]/`).hostname.slice(1, -1);
        type = 'ipv6';
      } else {
        return reply(client, REPLY.addressNotSupported);
      }
      const port = buf.readUInt16BE(end);
      const rest = buf.subarray(end + 2);
      client.off('data', onData);
      stage = 'connecting';
      const entry = { host, port, type, reply: REPLY.succeeded };
      log.push(entry);
      const answer = (code) => {
        entry.reply = code;
        onConnect?.(entry);
      };
      if (ver !== 5 || cmd !== 1) {
        answer(REPLY.commandNotSupported);
        return reply(client, REPLY.commandNotSupported);
      }
      const target = type === 'domain' ? names[host.toLowerCase()] : host;
      if (!target || !isLoopback(target)) {
        answer(REPLY.notAllowed);
        return reply(client, REPLY.notAllowed);
      }
      const upstream = connect({ host: target, port });
      sockets.add(upstream);
      upstream.on('close', () => {
        sockets.delete(upstream);
        client.destroy();
      });
      upstream.once('error', (e) => {
        if (stage === 'connecting') {
          answer(REPLY.refused);
          reply(client, e.code === 'ECONNREFUSED' ? REPLY.refused : REPLY.hostUnreachable);
        }
        upstream.destroy();
      });
      upstream.once('connect', () => {
        stage = 'open';
        answer(REPLY.succeeded);
        client.write(Buffer.from([5, 0, 0, 1, 127, 0, 0, 1, 0, 0]));
        if (rest.length) upstream.write(rest);
        client.pipe(upstream);
        upstream.pipe(client);
      });
      client.on('close', () => upstream.destroy());
    };
    client.on('data', onData);
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });

  const actualPort = server.address().port;
  return {
    port: actualPort,
    /** "127.0.0.1:port", as the app's proxy setting takes it. */
    address: `127.0.0.1:${actualPort}`,
    log,
    /** Domain names the proxy resolves from now on (name → loopback address). */
    name(host, ip = '127.0.0.1') {
      names[host.toLowerCase()] = ip;
    },
    async close() {
      for (const s of sockets) s.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

if (isMain(import.meta.url)) {
  const args = process.argv.slice(2);
  const names = Object.fromEntries(
    args
      .flatMap((a, i) => (args[i - 1] === '--name' ? [a.split('=')] : []))
      .map(([n, ip]) => [n.toLowerCase(), ip ?? '127.0.0.1']),
  );
  const px = await startSocks5({
    names,
    onConnect: (e) => process.stdout.write(JSON.stringify(e) + '\n'),
  });
  process.stdout.write(JSON.stringify({ port: px.port }) + '\n');
  exitOnSignal(() => px.close());
}
