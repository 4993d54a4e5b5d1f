// Reloads as a user does, many times in a row, at several speeds: the pond
// must come back each time where it was, never as a fresh one. A page that
// was going away used to lose its last write to the browser's storage now
// and then, most often a fresh pond's first: so every round starts from
// empty storage and reloads twice.
// Usage: node reload_test.mjs PAGE_DIR ARTIFACT_DIR
import { startHarness, assert, pondTime, pondRunning } from './harness.mjs';

const [pageDir, artifacts] = process.argv.slice(2);
const harness = await startHarness(pageDir, artifacts);

const ROUNDS = 13;
const RELOADS_PER_ROUND = 2;
// Presses of "." from normal speed: normal, 4 ticks a frame, 32, as fast as possible.
const SPEEDS = [{ name: 'normal', presses: 0 }, { name: 'x4', presses: 2 }, { name: 'x32', presses: 5 },
                { name: 'fastest', presses: 6 }];

// One speed's rounds, in a browser context of its own; the speeds run side by side.
async function reloadsAt(speed) {
  const lost = [];
  for (let round = 0; round < ROUNDS; round++) {
    const context = await harness.browser.newContext({ viewport: { width: 400, height: 300 } });
    const page = await harness.openPage(context);
    for (let reload = 0; reload < RELOADS_PER_ROUND; reload++) {
      for (let i = 0; i < speed.presses; i++) await page.keyboard.press('Period');
      await page.waitForTimeout(150 + 100 * ((round + reload) % 5));
      const before = await pondTime(page);
      await page.reload();
      await pondRunning(page);
      const after = await pondTime(page);
      if (after < before) lost.push(`round ${round}, reload ${reload}: tick ${before} came back as ${after}`);
      // A reloaded tab that took itself for another would not keep the pond.
      const notice = await page.locator('#notice').textContent();
      if (notice !== '') lost.push(`round ${round}, reload ${reload}: "${notice}"`);
    }
    await context.close();
  }
  return lost;
}

for (const [i, lost] of (await Promise.all(SPEEDS.map(reloadsAt))).entries()) {
  await harness.check(`${ROUNDS * RELOADS_PER_ROUND} reloads at ${SPEEDS[i].name} speed keep the pond`, async () => {
    assert(lost.length === 0, `${lost.length} lost: ${lost.join('; ')}`);
  });
}
await harness.finish();
