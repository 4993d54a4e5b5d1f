// End-to-end tests of the web page in Debian's chromium, driven by
// playwright-core (harness.mjs serves the page on 127.0.0.1), and checked
// through what a person sees (the canvas's pixels), the browser's own storage
// and the pond's tick counter.
// Usage: node page_test.mjs PAGE_DIR ARTIFACT_DIR
import path from 'node:path';
import { readFile, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { startHarness, assert, poll, pondRunning, restingView } from './harness.mjs';

const [pageDir, artifacts] = process.argv.slice(2);
const harness = await startHarness(pageDir, artifacts);
const { check } = harness;
const context = await harness.browser.newContext({ viewport: { width: 600, height: 500 }, acceptDownloads: true });

let page;
// The page's own controls take the bottom of the window; the window is made
// as much taller, so the canvas is 600 x 500 and the program's buttons are
// where they are at the desktop's opening size.
const barHeight = () => page.evaluate(() => document.getElementById('bar').getBoundingClientRect().height);
async function setCanvasSize(width, height) {
  await page.setViewportSize({ width, height: height + Math.round(await barHeight()) });
  // At a new width the bar may wrap differently.
  await page.setViewportSize({ width, height: height + Math.round(await barHeight()) });
}
async function openPage() {
  page = harness.page = await harness.openPage(context);
  await setCanvasSize(600, 500);
  await poll('the canvas at 600 x 500', async () => JSON.stringify(await canvasSize()) === '[600,500]');
}
const pondTime = () => page.evaluate(() => Module._web_pond_time());
const canvasSize = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
// One pixel of the canvas, in the canvas's own pixels.
const pixel = (x, y) => page.evaluate(([x, y]) => Array.from(Module.canvas.getContext('2d').getImageData(x, y, 1, 1).data), [x, y]);
const canvasDigest = () => page.evaluate(() => {
  const data = Module.canvas.getContext('2d').getImageData(0, 0, Module.canvas.width, Module.canvas.height).data;
  let h = 0;
  for (let i = 0; i < data.length; i += 4) h = (Math.imul(h, 31) + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
  return h;
});
// The screens are grey panels; the pond under them is blue.
const grey = ([r, g, b]) => Math.abs(r - g) < 16 && Math.abs(g - b) < 16 && r > 120;
const PANEL_POINT = [300, 420];  // inside every screen's panel at 600 x 500, under none of its texts
const screenOpen = async () => grey(await pixel(...PANEL_POINT));
const screenClosed = async () => !grey(await pixel(...PANEL_POINT));
// Files as the browser keeps them: the folder's IndexedDB database.
const keptFile = (name) => page.evaluate((name) => new Promise((resolve) => {
  const open = indexedDB.open('/ponds');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/ponds/' + name);
    get.onsuccess = () => {
      const entry = get.result;
      db.close();
      resolve(entry && entry.contents ? { size: entry.contents.length, head: Array.from(entry.contents.slice(0, 4)) } : null);
    };
    get.onerror = () => { db.close(); resolve(null); };
  };
}), name);

const POOL_BUTTON = [50, 15];
const SAVE_POOL_1 = [250, 259];
const LOAD_POOL_1 = [420, 259];
const FILE_OK = [170, 367];
const EMPTY_POOL_FILE_BYTES = 44216;

await openPage();

await check('the page shows the pond in a canvas that fills the window, and the pond moves', async () => {
  assert((await page.title()).startsWith('Tidemarl version 3'), `title is "${await page.title()}"`);
  assert(JSON.stringify(await canvasSize()) === '[600,500]', `canvas is ${await canvasSize()}`);
  const [time, digest] = [await pondTime(), await canvasDigest()];
  await poll('ticks and new frames', async () => (await pondTime()) >= time + 10 && (await canvasDigest()) !== digest);
  await page.screenshot({ path: path.join(artifacts, 'pond.png') });
});

await check('a right click on Pool opens the file screen, a save keeps a pool file in the browser, and it loads back', async () => {
  assert(await screenClosed(), 'a screen is open before the click');
  await page.mouse.click(...POOL_BUTTON, { button: 'right' });
  await poll('the file screen', screenOpen);
  await page.waitForTimeout(1000);  // its opening animation
  await page.screenshot({ path: path.join(artifacts, 'file-screen.png') });
  assert((await keptFile('pool_1.tdm')) === null, 'pool_1.tdm is kept already');
  await page.mouse.click(...SAVE_POOL_1);
  await page.mouse.click(...FILE_OK);
  await poll('the file screen to close', screenClosed);
  const kept = await poll('pool_1.tdm in IndexedDB', () => keptFile('pool_1.tdm'));
  assert(kept.size > EMPTY_POOL_FILE_BYTES && kept.head.join() === '3,0,0,0', `kept ${JSON.stringify(kept)}`);
  // A load that fails keeps the screen open with its message; one that works closes it.
  await page.mouse.click(...POOL_BUTTON);
  await poll('the file screen', screenOpen);
  await page.mouse.click(...LOAD_POOL_1);
  await page.mouse.click(...FILE_OK);
  await poll('the file screen to close after the load', screenClosed);
});

await check('keys open and close screens, and the keys the program uses do not reach the page', async () => {
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key + (e.repeat ? ' (repeat)' : ''), e.defaultPrevented]));
  });
  await page.keyboard.press('s');
  await poll('the statistics screen', screenOpen);
  await page.keyboard.press('Escape');
  await poll('no screen', screenClosed);
  await page.keyboard.press('i');
  await poll('the help screen', screenOpen);
  await page.keyboard.press('PageDown');
  await page.keyboard.press('Escape');
  await poll('no screen', screenClosed);
  for (const key of ['ArrowDown', 'ArrowUp', 'Equal', 'Minus', 'Tab']) await page.keyboard.press(key);
  // A held key repeats, and every repeat is the program's too.
  await page.keyboard.down('ArrowLeft');
  await page.keyboard.down('ArrowLeft');
  await page.keyboard.up('ArrowLeft');
  const seen = await page.evaluate(() => window.keysSeen);
  const expected = [['s', true], ['Escape', true], ['i', true], ['PageDown', true], ['Escape', true],
                    ['ArrowDown', true], ['ArrowUp', true], ['=', true], ['-', true], ['Tab', false],
                    ['ArrowLeft', true], ['ArrowLeft (repeat)', true]];
  assert(JSON.stringify(seen) === JSON.stringify(expected), `keys seen ${JSON.stringify(seen)}`);
  assert(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0), 'the page scrolled');
});

await check('space pauses and resumes; at the fastest speed many ticks share a frame and frames keep coming', async () => {
  await page.keyboard.press('Space');
  const paused = await pondTime();
  await page.waitForTimeout(600);
  assert((await pondTime()) === paused, `ticks ran while paused: ${paused} to ${await pondTime()}`);
  await page.keyboard.press('Space');
  await poll('ticks again', async () => (await pondTime()) > paused);
  for (let i = 0; i < 7; i++) await page.keyboard.press('Period');  // x2 ... x32, then as fast as possible
  await page.waitForTimeout(1500);  // the first fast frames measure the drawing
  const rate = await page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    const first = Module._web_pond_time();
    let frames = 0;
    const frame = () => {
      frames += 1;
      const ms = performance.now() - start;
      if (ms < 3000) requestAnimationFrame(frame);
      else resolve({ frames, ms, ticks: Module._web_pond_time() - first });
    };
    requestAnimationFrame(frame);
  }));
  const perSecond = (n) => (n * 1000) / rate.ms;
  console.log(`  as fast as possible: ${perSecond(rate.ticks).toFixed(0)} ticks/s, ${perSecond(rate.frames).toFixed(1)} frames/s, ` +
              `${(rate.ms / rate.frames).toFixed(1)} ms per frame, ${(rate.ticks / rate.frames).toFixed(1)} ticks per frame`);
  for (let i = 0; i < 6; i++) await page.keyboard.press('Comma');  // back to normal
  // A loaded test machine may miss the mark now and then; 25 is the aim.
  assert(perSecond(rate.frames) >= 20, `only ${perSecond(rate.frames).toFixed(1)} frames a second`);
  assert(rate.ticks / rate.frames >= 8, `only ${(rate.ticks / rate.frames).toFixed(1)} ticks per frame`);
});

await check('clicks land on the canvas pixel under the cursor when the page shows the canvas scaled', async () => {
  // Twice the size: the Pool button's pixel is at twice its position on the page.
  await page.evaluate(() => { Module.canvas.style.cssText = 'flex: none; width: 1200px; height: 1000px'; });
  try {
    await page.mouse.click(POOL_BUTTON[0] * 2, POOL_BUTTON[1] * 2);
    await poll('the file screen', screenOpen);
    await page.keyboard.press('Escape');
    await poll('no screen', screenClosed);
  } finally {
    await page.evaluate(() => { Module.canvas.style.cssText = ''; });
  }
});

await check('the mouse wheel zooms the view a notch at a time, and the page does not scroll', async () => {
  await page.keyboard.press('ArrowLeft');  // no tracking: only the wheel changes the view
  const factor = await page.evaluate(() => Module._web_zoom_factor());
  const before = await restingView(page);
  await page.mouse.move(300, 250);
  await page.mouse.wheel(0, -100);  // one notch away from the user
  const closer = await restingView(page);
  assert(Math.abs(closer.size - before.size / factor) < 1, `one notch took the view from ${before.size} to ${closer.size}`);
  await page.mouse.wheel(0, 100);
  const back = await restingView(page);
  assert(Math.abs(back.size - before.size) < 1, `and back to ${back.size}`);
  assert(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0), 'the page scrolled');
});

await check('the canvas follows the window, and a resize redraws at the new size', async () => {
  await setCanvasSize(500, 380);
  await poll('the canvas at 500 x 380', async () => JSON.stringify(await canvasSize()) === '[500,380]');
  // A new canvas size starts black; the pond's water shows once a frame is drawn at that size.
  await poll('the water in the corner', async () => (await pixel(495, 375)).slice(0, 3).some((c) => c > 0));
  await setCanvasSize(600, 500);
  await poll('the canvas at 600 x 500', async () => JSON.stringify(await canvasSize()) === '[600,500]');
});

const control = (id) => page.locator('#' + id);
const speedShown = () => control('speed').textContent();
await check('the bar pauses, runs, slows and speeds the pond, and says how fast it runs', async () => {
  await control('pause').click();
  await poll('"paused"', async () => (await speedShown()) === 'paused' && (await control('pause').textContent()) === 'Run');
  const paused = await pondTime();
  await page.waitForTimeout(400);
  assert((await pondTime()) === paused, 'ticks ran while paused');
  await control('pause').click();
  await poll('"normal"', async () => (await speedShown()) === 'normal' && (await control('pause').textContent()) === 'Pause');
  await control('faster').click();
  await control('faster').click();
  await poll('"x4"', async () => (await speedShown()) === 'x4');
  for (let i = 0; i < 3; i++) await control('slower').click();
  await poll('"x1/2"', async () => (await speedShown()) === 'x1/2');
  await control('faster').click();
  await poll('"normal"', async () => (await speedShown()) === 'normal');
  // The canvas has the keys again, so space is the pond's, not a button's.
  assert(await page.evaluate(() => document.activeElement === Module.canvas), 'the canvas lost the keyboard');
});

await check('Download pond gives the pool file a save writes, byte for byte; Open pond loads it back, or shows why not', async () => {
  await control('pause').click();
  await poll('the pond paused', () => page.evaluate(() => Module._web_pond_paused() === 1));
  // The download and a save of the recovery file in one turn of the page, so
  // that no frame runs between them.
  const [download, saved] = await Promise.all([page.waitForEvent('download'), page.evaluate(() => {
    document.getElementById('download').click();
    Module._web_page_hidden();
    return Array.from(FS.readFile('/ponds/recent_pool_version_3.tdm'));
  })]);
  const downloaded = await readFile(await download.path());
  const time = await pondTime();
  assert(download.suggestedFilename() === `pond_tick_${time}.tdm`, `named ${download.suggestedFilename()}`);
  assert(downloaded.equals(Buffer.from(saved)), `downloaded ${downloaded.length} bytes, the save wrote ${saved.length}, or they differ`);
  const pondFile = path.join(artifacts, 'downloaded.tdm');
  await writeFile(pondFile, downloaded);
  const info = execFileSync(process.env.TIDEMARL_SIM, ['--info', pondFile]).toString();
  assert(info.includes(`tick: ${time}\n`), `the native tool reads ${info}`);

  await control('pause').click();
  await poll('the pond to run on', async () => (await pondTime()) > time + 30);
  await control('open-file').setInputFiles(pondFile);
  await poll('the pond back at its tick', async () => { const t = await pondTime(); return t >= time && t < time + 30; });
  assert(await screenClosed(), 'a screen is open after a good pond was opened');

  const damaged = path.join(artifacts, 'damaged.tdm');
  await writeFile(damaged, downloaded.subarray(0, downloaded.length - 100));
  const before = await pondTime();
  await control('open-file').setInputFiles(damaged);
  await poll('the refusal on the file screen', screenOpen);
  await poll('the page to say so', async () => (await control('notice').textContent()).includes('damaged.tdm was not opened'));
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(artifacts, 'open-refused.png') });
  assert((await pondTime()) >= before, 'the running pond was replaced');
  await page.keyboard.press('Escape');
  await poll('no screen', screenClosed);
});

await check('the bar puts the page into full screen and out of it', async () => {
  await control('fullscreen').click();
  await poll('full screen', () => page.evaluate(() => document.fullscreenElement !== null));
  await poll('the label', async () => (await control('fullscreen').textContent()) === 'Leave full screen');
  await control('fullscreen').click();
  await poll('no full screen', () => page.evaluate(() => document.fullscreenElement === null));
  await setCanvasSize(600, 500);
});

await check('after a reload the pond goes on from the recovery file', async () => {
  const before = await pondTime();
  assert(before > 100, `only ${before} ticks so far`);
  await page.reload();
  await pondRunning(page);
  const after = await pondTime();
  assert(after >= before, `the pond restarted at tick ${after}, it was at ${before}`);
  const kept = await keptFile('recent_pool_version_3.tdm');
  assert(kept && kept.head.join() === '3,0,0,0', 'no recovery file kept');
});

await check('closing the tab saves the pond, and a new tab goes on with it', async () => {
  const before = await pondTime();
  await page.close({ runBeforeUnload: true });
  await openPage();
  const after = await pondTime();
  assert(after >= before, `the pond restarted at tick ${after}, it was at ${before}`);
});

await check('a second tab says that another tab holds the pond, and closing it leaves the first tab\'s pond kept', async () => {
  const first = page;
  // The guest starts a pond of its own from a link.
  const second = await harness.openPage(context, '?seed=7&criterion=short');
  harness.page = second;
  await poll('the second tab to say so', async () => (await second.locator('#notice').textContent()).includes('Another tab holds this pond'));
  await second.waitForTimeout(1000);
  await second.screenshot({ path: path.join(artifacts, 'second-tab.png') });
  assert((await first.locator('#notice').textContent()) === '', 'the first tab says something');
  // The first tab closes first, the guest last.
  const kept = await pondTime();
  assert((await second.evaluate(() => Module._web_pond_time())) < kept, 'the guest runs the same pond');
  await first.close({ runBeforeUnload: true });
  await second.waitForTimeout(300);
  await second.close({ runBeforeUnload: true });
  await openPage();
  assert((await pondTime()) >= kept, `the pond came back at tick ${await pondTime()}, the first tab had ${kept}`);
  assert((await control('notice').textContent()) === '', 'the new tab is a guest');
});

await check('a link with a seed and a criterion starts a new pond once, keeping the old; unknown values start none', async () => {
  const before = await pondTime();
  await page.close({ runBeforeUnload: true });
  page = harness.page = await harness.openPage(context, '?seed=42&criterion=long');
  await poll('the page to say so', async () => (await control('notice').textContent()).startsWith('A new pond from seed 42, courting by long'));
  assert((await pondTime()) < before, `the pond is at tick ${await pondTime()}, the old one was at ${before}`);
  assert(page.url() === harness.url, `the address is still ${page.url()}`);
  const files = await page.evaluate(() => FS.readdir('/ponds').filter((name) => /^previous_pool_[0-9]+\.tdm$/.test(name)).map(
    (name) => new DataView(FS.readFile('/ponds/' + name).buffer).getUint32(4, true)));
  assert(files.some((tick) => tick >= before), `previous ponds at ticks ${files}, the old pond was at ${before}`);
  // It courts by the criterion the link names.
  const one = await page.evaluate(() => {
    const size = Module._web_pond_file();
    return Array.from(HEAPU8.slice(Module._web_pond_file_bytes(), Module._web_pond_file_bytes() + size));
  });
  const seeded = path.join(artifacts, 'seeded.tdm');
  await writeFile(seeded, Buffer.from(one));
  const info = execFileSync(process.env.TIDEMARL_SIM, ['--info', seeded]).toString();
  assert(info.includes('criterion: long\n'), `the native tool reads ${info}`);
  for (const query of ['?seed=4x2&criterion=long', '?seed=42&criterion=purple', '?seed=1000', '?criterion=long']) {
    const running = await pondTime();
    await page.goto(harness.url + query);
    await pondRunning(page);
    await poll(`the page to refuse ${query}`, async () => (await control('notice').textContent()).startsWith('No new pond'));
    assert((await pondTime()) >= running, `${query} replaced the pond: tick ${await pondTime()}, it was ${running}`);
  }
});

await harness.finish();
