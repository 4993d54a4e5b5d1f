// The web page on a phone-sized screen with touch (390 x 844 page pixels,
// 3 screen pixels to each): a canvas as sharp as the screen, taps that land
// where they are shown, a finger that drags as the mouse does, a page that
// never scrolls under it, and screenshots of the screens for a person to see.
// Usage: node phone_test.mjs PAGE_DIR ARTIFACT_DIR
import path from 'node:path';
import { startHarness, assert, poll, pondView, restingView as rest } from './harness.mjs';

const [pageDir, artifacts] = process.argv.slice(2);
const harness = await startHarness(pageDir, artifacts);
const RATIO = 3;
const context = await harness.browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: RATIO, hasTouch: true, isMobile: true,
});
const page = harness.page = await harness.openPage(context);
const touch = await context.newCDPSession(page);

const view = () => pondView(page);
// One finger from a to b (page pixels) in steps, as a person drags.
async function fingerDrag(a, b, steps = 8) {
  const at = (t) => [{ x: a[0] + (b[0] - a[0]) * t, y: a[1] + (b[1] - a[1]) * t, id: 1 }];
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= steps; i++) {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / steps) });
    await page.waitForTimeout(30);
  }
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const canvasBox = () => page.evaluate(() => {
  const box = Module.canvas.getBoundingClientRect();
  return { width: box.width, height: box.height, pixels: [Module.canvas.width, Module.canvas.height] };
});
const pixel = (x, y) => page.evaluate(([x, y]) => Array.from(Module.canvas.getContext('2d').getImageData(x, y, 1, 1).data), [x, y]);
const grey = ([r, g, b]) => Math.abs(r - g) < 16 && Math.abs(g - b) < 16 && r > 120;
// Inside the file and help screens' panels, under none of their texts: a
// point half across the canvas and 0.815 of the way down.
const screenOpen = async () => {
  const box = await canvasBox();
  return grey(await pixel(Math.round(box.pixels[0] * 0.5), Math.round(box.pixels[1] * 0.815)));
};
const POOL_BUTTON = [25, 12];

await harness.check('the canvas has a screen pixel for every one shown, and the page cannot scroll or zoom under a finger', async () => {
  const box = await canvasBox();
  assert(box.pixels[0] === Math.round(box.width * RATIO) && box.pixels[1] === Math.round(box.height * RATIO),
         `canvas of ${box.pixels} pixels shown at ${box.width} x ${box.height}`);
  assert(await page.evaluate(() => getComputedStyle(Module.canvas).touchAction) === 'none', 'the canvas lets the page pan');
  await page.screenshot({ path: path.join(artifacts, 'phone-pond.png') });
});

await harness.check('a tap on Pool opens the file screen, where it is shown at three screen pixels a page pixel', async () => {
  assert(!(await screenOpen()), 'a screen is open before the tap');
  await page.touchscreen.tap(...POOL_BUTTON);
  await poll('the file screen', screenOpen);
  await page.waitForTimeout(1000);  // its opening animation
  await page.screenshot({ path: path.join(artifacts, 'phone-file-screen.png') });
  await page.keyboard.press('Escape');
  await poll('no screen', async () => !(await screenOpen()));
  await page.keyboard.press('i');
  await poll('the help screen', screenOpen);
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(artifacts, 'phone-help.png') });
  await page.keyboard.press('Escape');
  await poll('no screen', async () => !(await screenOpen()));
});

await harness.check('a finger drags the water as the mouse does: the view moves the same way, and the page stays put', async () => {
  await page.touchscreen.tap(...(await page.evaluate(() => {
    const b = document.getElementById('pause').getBoundingClientRect();
    return [b.left + b.width / 2, b.top + b.height / 2];
  })));
  await poll('the pond paused', () => page.evaluate(() => Module._web_pond_paused() === 1));
  // An arrow key ends the view's tracking, so that only drags move it.
  await page.keyboard.press('ArrowLeft');
  const moved = [];
  for (const by of ['finger', 'mouse']) {
    // A drag that starts on a swimbot or a food bit carries it instead of the
    // water, so a drag that leaves the view still is tried again elsewhere.
    // All start well above the program's time bar, which a paused pond shows.
    let shift = [0, 0];
    for (const [x, y] of [[100, 450], [150, 520], [60, 380], [120, 560]]) {
      const before = await rest(page);
      if (by === 'finger') {
        await fingerDrag([x, y], [x + 200, y - 300]);
      } else {
        await page.mouse.move(x, y);
        await page.mouse.down();
        for (let i = 1; i <= 8; i++) await page.mouse.move(x + 25 * i, y - 37.5 * i);
        await page.mouse.up();
      }
      const after = await rest(page);
      shift = [after.x - before.x, after.y - before.y];
      if (Math.hypot(...shift) > 10) break;
    }
    moved.push(shift);
  }
  const [finger, mouse] = moved;
  assert(Math.hypot(...finger) > 10, `the finger moved the view by ${finger}`);
  assert(Math.sign(finger[0]) === Math.sign(mouse[0]) && Math.sign(finger[1]) === Math.sign(mouse[1]),
         `the finger moved the view by ${finger}, the mouse by ${mouse}`);
  assert(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && visualViewport.scale === 1), 'the page moved');
});

await harness.check('two fingers pinch the view as the wheel zooms it: apart zooms in, together out', async () => {
  await page.keyboard.press('ArrowLeft');  // no tracking: only the pinch moves the view
  const pinch = async (from, to) => {
    const points = (d) => [{ x: 195 - d, y: 400, id: 1 }, { x: 195 + d, y: 400, id: 2 }];
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(from) });
    for (let i = 1; i <= 6; i++) {
      await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(from + (to - from) * i / 6) });
      await page.waitForTimeout(30);
    }
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return rest(page);
  };
  const before = await rest(page);
  const factor = await page.evaluate(() => Module._web_zoom_factor());
  const apart = await pinch(40, 90);   // more than one notch's spread, less than two
  assert(Math.abs(apart.size - before.size / factor) < 1, `a pinch apart took the view from ${before.size} to ${apart.size}`);
  const together = await pinch(90, 40);
  assert(Math.abs(together.size - before.size) < 1, `and back together to ${together.size}`);
  assert(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && visualViewport.scale === 1), 'the page zoomed');
});

await harness.finish();
