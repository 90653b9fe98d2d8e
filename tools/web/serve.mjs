// A small static server for the phone page's folder.
//
//   node tools/web/serve.mjs [--host ADDR] [--port N] [DIR]
//
// Loopback (127.0.0.1) by default: to play from a phone on the same network,
// give the computer's own address or 0.0.0.0 as --host.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// Serves `dir` on host:port (port 0: a free one); resolves with the server.
export function serve(dir, { host = '127.0.0.1', port = 0 } = {}) {
  const rootDir = path.resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.join(rootDir, path.normalize(rel));
      if (!file.startsWith(rootDir + path.sep)) { res.writeHead(403).end(); return; }
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1', port = 8080, dir = 'build-web/site';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else dir = args[i];
  }
  serve(dir, { host, port }).then(() => {
    const shown = host === '0.0.0.0' ? '127.0.0.1' : host;
    console.log(`Bus Driver is served at http://${shown}:${port}/ (Ctrl-C stops it)`);
    if (host === '127.0.0.1') console.log('From a phone on the same network: ./play.sh --web --host 0.0.0.0, then open the computer\'s address.');
  }, (e) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}
