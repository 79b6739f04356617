// Serves the built page with ./web's own server (scripts/web-serve) on a port the system picks, so that the
// tests see what a player's browser gets from it: the page's files gzip-compressed.
'use strict';
const {spawn} = require('child_process');
const path = require('path');
const readline = require('readline');

const SERVER = path.join(__dirname, '..', '..', 'scripts', 'web-serve');

// Serves `dir`; resolves to {origin, close()} once the server says where it listens.
function serve(dir) {
  const server = spawn('python3', [SERVER, path.resolve(dir), '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const closed = new Promise((done) => server.once('exit', done));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    closed.then((code) => reject(new Error(`web-serve ended before serving (exit ${code})`)));
    readline.createInterface({input: server.stdout}).once('line', (line) => {
      const port = /:(\d+)\//.exec(line);
      if (!port) return reject(new Error(`web-serve said "${line}", not where it serves`));
      resolve({
        origin: `http://127.0.0.1:${port[1]}`,
        close: () => {
          server.kill();
          return closed;
        },
      });
    });
  });
}

module.exports = {serve};
