// What the page's browser tests share: a static server for the page on
// 127.0.0.1, Debian's chromium driven by playwright-core, named checks that
// keep a screenshot when they fail, and polling with a time limit.
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { execSync } from 'node:child_process';
import path from 'node:path';
import { chromium } from 'playwright-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml' };

export async function startHarness(pageDir, artifacts) {
  await mkdir(artifacts, { recursive: true });
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
    try {
      const body = await readFile(path.join(pageDir, path.normalize(name).replace(/^(\.\.[/\\])+/, '')));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const executablePath = process.env.CHROMIUM || execSync('command -v chromium').toString().trim();
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const harness = {
    url: `http://127.0.0.1:${server.address().port}/`,
    browser,
    failures: 0,
    log: [],
    page: null,  // the page a failing check photographs
    async check(name, body) {
      try {
        await body();
        console.log(`ok: ${name}`);
      } catch (error) {
        harness.failures += 1;
        console.log(`FAIL: ${name}: ${error.message}`);
        if (harness.page) {
          await harness.page.screenshot({ path: path.join(artifacts, `failure-${name.replace(/\W+/g, '-')}.png`) }).catch(() => {});
        }
      }
    },
    // Opens the page in a new tab of context and waits for its pond to run.
    async openPage(context, query = '') {
      const page = await context.newPage();
      page.on('console', (m) => harness.log.push(`console ${m.type()}: ${m.text()}`));
      page.on('pageerror', (e) => harness.log.push(`page error: ${e.message}`));
      await page.goto(harness.url + query);
      await pondRunning(page);
      return page;
    },
    async finish() {
      await browser.close();
      server.close();
      if (harness.failures) {
        console.log(harness.log.join('\n'));
        console.log(`${harness.failures} failed; screenshots in ${artifacts}`);
        process.exit(1);
      }
    },
  };
  return harness;
}

export function assert(condition, message) { if (!condition) throw new Error(message); }

export async function poll(what, probe, seconds = 10) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The pond's tick counter; waiting for it to pass 0 waits for the pond to run.
export const pondTime = (page) => page.evaluate(() => Module._web_pond_time());
export const pondRunning = (page) => poll('the pond to start', () => page.evaluate(
  () => typeof Module !== 'undefined' && Module.calledRun && Module._web_pond_time() > 0).catch(() => false));

// The view's centre and size, from the pond's own pool-file bytes (the
// microscope record ends the file).
export const pondView = (page) => page.evaluate(() => {
  const size = Module._web_pond_file();
  const at = Module._web_pond_file_bytes() + size - 56;
  const data = new DataView(HEAPU8.slice(at, at + 56).buffer);
  return { size: data.getFloat32(8, true), x: data.getFloat32(16, true), y: data.getFloat32(20, true) };
});

// Waits until the view stands still, and returns it.
export async function restingView(page) {
  let last = await pondView(page);
  return poll('the view to rest', async () => {
    await page.waitForTimeout(300);
    const now = await pondView(page);
    const still = now.x === last.x && now.y === last.y && now.size === last.size;
    last = now;
    return still && now;
  });
}
