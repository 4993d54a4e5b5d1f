// The page's lineage across reloads: the page keeps no database, only the
// living swimbots' ids, parents, generations and founder lines, in the
// companion saved with the recovery file. A reload must bring every one of
// them back as it was, and later births must take ids after the last one
// given, never from 1 again.
// Usage: node page_lineage_test.mjs PAGE_DIR ARTIFACT_DIR
import { startHarness, assert, poll, pondTime, pondRunning } from './harness.mjs';

const [pageDir, artifacts] = process.argv.slice(2);
const harness = await startHarness(pageDir, artifacts);

// Every known living swimbot by slot, and the next id to be given.
const lineage = (page) => page.evaluate(() => {
  const living = {};
  for (let s = 0; s < 1000; s++) {
    const at = Module._web_lineage_of_slot(s);
    if (at === 0) continue;
    const [id, pursuer, pursued, generation, born, line] = HEAPF64.subarray(at / 8, at / 8 + 6);
    living[s] = { id, pursuer, pursued, generation, born, line };
  }
  return { living, next: Module._web_lineage_next_id(), tick: Module._web_pond_time() };
});

// Runs the pond as fast as it goes until a swimbot younger than `after` is
// born (a generation 1 or later), then pauses it; returns the lineage then.
async function runUntilBirths(page, after) {
  const fastest = 6;  // presses of "." from normal speed
  for (let i = 0; i < fastest; i++) await page.keyboard.press('Period');
  await poll('a birth', async () => Object.values((await lineage(page)).living)
    .some((l) => l.id >= after && l.generation > 0), 90);
  await page.keyboard.press('Space');
  await poll('the pond to pause', () => page.evaluate(() => Module._web_pond_paused() === 1));
  for (let i = 0; i < fastest; i++) await page.keyboard.press('Comma');
  return lineage(page);
}

const context = await harness.browser.newContext({ viewport: { width: 640, height: 480 } });
const page = await harness.openPage(context);
harness.page = page;
const first = await lineage(page);
await harness.check('a fresh page keeps a lineage: its founders have ids from 1', async () => {
  const ids = Object.values(first.living).map((l) => l.id).sort((a, b) => a - b);
  assert(ids.length > 100 && ids[0] === 1 && ids[ids.length - 1] === ids.length, `ids ${ids[0]}..${ids[ids.length - 1]} of ${ids.length}`);
  assert(Object.values(first.living).every((l) => l.generation === 0 && l.pursuer === 0), 'a founder with parents');
});

let before = await runUntilBirths(page, first.next);
for (let round = 1; round <= 2; round++) {
  await page.reload();
  await pondRunning(page);
  const after = await lineage(page);
  // The reloaded pond runs at once (at normal speed), so by the time it is
  // read a tick or two may have brought a birth or a death.
  await harness.check(`reload ${round}: every living swimbot's lineage is back as it was`, async () => {
    assert(after.tick >= before.tick && after.tick < before.tick + 120,
           `the pond came back at tick ${after.tick}, paused at ${before.tick}`);
    let gone = 0;
    let kept = 0;
    for (const [s, was] of Object.entries(before.living)) {
      const is = after.living[s];
      if (!is || is.id !== was.id) {
        gone += 1;
        continue;
      }
      assert(JSON.stringify(is) === JSON.stringify(was), `slot ${s}: ${JSON.stringify(is)}, was ${JSON.stringify(was)}`);
      kept += 1;
    }
    assert(gone <= 5, `${gone} of ${gone + kept} swimbots did not come back`);
    for (const [s, is] of Object.entries(after.living)) {
      if (before.living[s] && before.living[s].id === is.id) continue;
      assert(is.id >= before.next && is.born >= before.tick, `slot ${s} holds ${JSON.stringify(is)}, new since`);
    }
    assert(after.next >= before.next, `next id ${after.next}, was ${before.next}`);
  });
  const later = await runUntilBirths(page, after.next);
  await harness.check(`reload ${round}: later births continue the ids and the generations`, async () => {
    const born = Object.values(later.living).filter((l) => l.born > after.tick);
    assert(born.length > 0, 'no birth after the reload');
    assert(born.every((l) => l.id >= before.next), `a birth took an id given before the reload: ${JSON.stringify(born)}`);
    const known = new Map(Object.values(later.living).concat(Object.values(after.living)).map((l) => [l.id, l]));
    for (const child of born) {
      const parent = known.get(child.pursued);
      if (parent) assert(child.generation >= parent.generation + 1, `generation ${child.generation} under ${parent.generation}`);
    }
  });
  before = later;
}
await context.close();
await harness.finish();
