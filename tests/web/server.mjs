// A static server of the page's folder (build-web/site/) on 127.0.0.1 and a free port, for the
// browser tests and the measurements. `overrides` maps a path of the server
// to the bytes it serves instead (a recording, a broken data file), to null
// for a file that is not there, or to a function that answers for it each
// time it is asked: bytes, null, DROP_CONNECTION (half the file, then the
// connection breaks), or undefined for the real file, or a promise of one of
// them (a file held back until the test lets it go). The map is read at each
// request, so a test may change it as it goes.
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

export const DROP_CONNECTION = Symbol('drop the connection');

export async function serve(root, overrides = {}) {
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    const real = async () =>
      file.startsWith(path.resolve(root)) ? fs.readFile(file).catch(() => null) : null;
    let body = Object.hasOwn(overrides, name) ? overrides[name] : await real();
    if (typeof body === 'function') body = await body();
    if (body === undefined) body = await real();
    if (body === DROP_CONNECTION) {
      const whole = await real();
      response.writeHead(200, {'Content-Type': 'application/octet-stream',
                               'Content-Length': whole.length, 'Cache-Control': 'no-store'});
      response.write(whole.subarray(0, whole.length >> 1), () => request.socket.destroy());
      return;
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
