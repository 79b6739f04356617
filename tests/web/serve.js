// A static file server for the built page on a free localhost port. With `gzip`, files go out compressed to a
// browser that accepts it, as a real web server would send them; the folder's files are compressed before the
// server starts, so that no request waits for it.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves `dir` on 127.0.0.1 at a port the system picks; resolves to {origin, close()}.
function serve(dir, {gzip = false} = {}) {
  const root = path.resolve(dir);
  const compressed = new Map();
  if (gzip) {
    for (const entry of fs.readdirSync(root, {withFileTypes: true})) {
      const file = path.join(root, entry.name);
      if (entry.isFile()) compressed.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
    }
  }
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end(`not found: ${name}\n`);
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    };
    let body = fs.readFileSync(file);
    if (compressed.has(file) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = compressed.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

module.exports = {serve};
