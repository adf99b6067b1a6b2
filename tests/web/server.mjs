// A static server of the page's folder (build-web/site/) on 127.0.0.1 and a free port, for the
// browser tests and the measurements. `overrides` maps a path of the server
// to the bytes it serves instead (a recording, a broken data file), or to
// null for a file that is not there.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.keys': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export async function serve(root, overrides = {}) {
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    let body;
    if (Object.hasOwn(overrides, name)) {
      body = overrides[name];
    } else {
      const file = path.join(root, path.normalize(name));
      body = file.startsWith(path.resolve(root)) ? await fs.readFile(file).catch(() => null) : null;
    }
    if (body === null) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const type = TYPES[path.extname(name)] || 'application/octet-stream';
    response.writeHead(200, {'Content-Type': type, 'Content-Length': body.length,
                             'Cache-Control': 'no-store'});
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
