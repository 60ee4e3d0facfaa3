// The browser build played by touch in Debian's headless Chromium.
//
//   node tests/web/browser_test.cjs SITE_DIR DEPS_DIR OUT_DIR
//
// Serves SITE_DIR (build/web/site) on 127.0.0.1, opens it on an emulated
// portrait phone (touch, device pixel ratio 2) and plays the first level by
// touch: taps start, picks the basket and a tray, drags over the basket to
// place items, validates, fills the basket from the second tray, collects
// the coins, takes the free first fridge offer and leaves the grocery shop. The puzzle is checked through the page's read-only hook
// (window.tidyshelf). Then the page is reloaded and the coins and level
// counter must still be there. The page is also checked as a phone app: its
// manifest as the browser reads it, the service worker and its cache, the
// blocked page gestures, multisampling off at pixel ratio 2, hiding the page
// as the game's pause; then the network goes away, the page is reloaded and a
// stroke is played offline. Screenshots go to OUT_DIR; the figures (load to
// first frame, frame times during a stroke) are printed.
//
// DEPS_DIR holds node_modules with playwright-core, which drives the
// installed Chromium (CHROMIUM, default /usr/bin/chromium); nothing is
// downloaded. Exit code 0 when every check passed, 1 when one failed, 77 when
// there is nothing to test (no web build or no browser).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const [siteDir, depsDir, outDir] = process.argv.slice(2);
const SKIP = 77;
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

if (!siteDir || !depsDir || !outDir) {
  console.error('usage: browser_test.cjs SITE_DIR DEPS_DIR OUT_DIR');
  process.exit(2);
}
if (!fs.existsSync(path.join(siteDir, 'tidyshelf.wasm'))) {
  console.log(`browser test skipped: no web build in ${siteDir} (make web builds it)`);
  process.exit(SKIP);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`browser test skipped: no browser at ${chromiumPath} (scripts/deps.sh installs chromium)`);
  process.exit(SKIP);
}
let chromium;
try {
  ({ chromium } = require(path.join(path.resolve(depsDir), 'node_modules', 'playwright-core')));
} catch (e) {
  console.log(`browser test skipped: playwright-core is not installed in ${depsDir} (make test installs it)`);
  process.exit(SKIP);
}

// --- a static server for the site, on the loopback only ----------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- checks -------------------------------------------------------------------

let passed = 0;
let failed = 0;
function check(ok, what, detail) {
  if (ok) {
    passed++;
    console.log(`  ok: ${what}`);
  } else {
    failed++;
    console.log(`  FAILED: ${what}${detail === undefined ? '' : ` (${typeof detail === 'string' ? detail : JSON.stringify(detail)})`}`);
  }
  return ok;
}
class Stop extends Error {}
function require_(ok, what, detail) {
  if (!check(ok, what, detail)) throw new Stop(what);
}

// --- the page -----------------------------------------------------------------

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve(path.resolve(siteDir));
  const url = `http://127.0.0.1:${server.address().port}/`;
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // Software WebGL 2 with no GPU; no sandbox as root.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  const consoleLines = [];
  try {
    // A portrait phone: 390x844 CSS pixels at twice the density, touch only.
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 },
      deviceScaleFactor: 2,
      isMobile: true,
      hasTouch: true,
    });
    const page = await context.newPage();
    page.on('console', (m) => consoleLines.push(m.text()));
    page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));
    const cdp = await context.newCDPSession(page);

    const state = () => page.evaluate(() => window.tidyshelf.state());
    const frameCount = async () => (await state()).frames;
    async function waitFor(what, test, timeoutMs = 20000) {
      const until = Date.now() + timeoutMs;
      let last;
      while (Date.now() < until) {
        last = await state().catch(() => undefined);
        if (last && test(last)) return last;
        await sleep(50);
      }
      require_(false, what, last && { screen: last.screen, gameState: last.gameState, frames: last.frames });
    }
    // At least `n` frames of the game (a touch must be seen by its frames).
    async function frames(n) {
      const from = await frameCount();
      const until = Date.now() + 20000;
      while ((await frameCount()) < from + n && Date.now() < until) await sleep(10);
    }
    const touch = (type, p) =>
      cdp.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
      });
    // A press held `holdFrames` frames; 0 is a quick tap, down in one frame
    // and up in the next whatever the frame rate (a tray takes a press of at
    // most 0.2 s as a tap).
    async function tap(p, holdFrames = 2) {
      await touch('touchStart', p);
      if (holdFrames > 0) await frames(holdFrames);
      await touch('touchEnd', p);
      await frames(2);
    }
    // Down on the first point, then through every next one in `steps` moves
    // of one frame each; returns the frames that the stroke lasted.
    async function drag(points, steps = 3) {
      const first = await frameCount();
      await touch('touchStart', points[0]);
      await frames(1);
      for (let i = 1; i < points.length; i++)
        for (let s = 1; s <= steps; s++) {
          const a = points[i - 1];
          const b = points[i];
          await touch('touchMove', { x: a.x + ((b.x - a.x) * s) / steps, y: a.y + ((b.y - a.y) * s) / steps });
          await frames(1);
        }
      await frames(1);
      await touch('touchEnd', points[points.length - 1]);
      await frames(2);
      return { first, last: await frameCount() };
    }
    const aim = (target) => page.evaluate((t) => window.tidyshelf.aim(t), target);
    const control = (p) => page.evaluate((name) => window.tidyshelf.control(name), p);
    const cells = (basket, list) => Promise.all(list.map((c) => aim({ basket, cell: c })));
    // Picks tray `tray` by touch and waits until it is the one in use and the
    // basket's cells stand still on screen (the camera settles after the
    // pick; on a loaded machine that takes longer), then returns where the
    // cells `list` of the first basket are.
    async function pickTrayAndAim(tray, list) {
      // A tap on the tray in use puts it down again, so only a tray not yet
      // in use is tapped; a tap whose frames took longer than a tap may last
      // (a loaded machine) counts as a hold, so it is tapped again.
      let last;
      for (let attempt = 0; attempt < 4; attempt++) {
        last = await state();
        if (last.trayInUse === tray) break;
        if (attempt > 0) console.log(`  tray ${tray} tapped again (in use: ${last.trayInUse})`);
        await tap(await aim({ tray }), 0);
        await frames(3);
      }
      require_(last.trayInUse === tray || (await state()).trayInUse === tray, `tray ${tray} in use`,
        { trayInUse: last.trayInUse, gameState: last.gameState, frames: last.frames });
      let at = await cells(1, list);
      for (let i = 0; i < 100; i++) {
        await frames(2);
        const again = await cells(1, list);
        if (JSON.stringify(again) === JSON.stringify(at)) break;
        at = again;
      }
      return at;
    }
    const placed = (s, tray) => s.baskets[0].items.filter((i) => i.item.startsWith(tray + '/')).length;

    // The shipped page, built beside this test build, reads nothing from its
    // address: no visitor turns its advertising off by editing the link.
    const shipped = path.join(siteDir, '..', 'site', 'tidyshelf.js');
    if (fs.existsSync(shipped)) {
      const script = fs.readFileSync(shipped, 'utf8');
      check(!/URLSearchParams|location\.search/.test(script), 'the shipped page reads no setting from its address');
    }
    console.log('browser test: the first level by touch on a 390x844 phone at pixel ratio 2');
    const loadStart = Date.now();
    // No ad is ever ready, as in replays: the level plays out the same every time.
    await page.goto(url + '?ads=none');
    await page.waitForFunction(() => window.tidyshelf.firstFrameMs !== null, null, { timeout: 60000 });
    const firstFrameMs = await page.evaluate(() => window.tidyshelf.firstFrameMs);
    console.log(`  first frame ${Math.round(firstFrameMs)} ms after navigation (${Date.now() - loadStart} ms from goto)`);
    let s = await waitFor('the lobby of the first level', (x) => x.ready && x.screen === 'MENU' && x.baskets.length > 0);
    require_(s.screenSize[0] === 780 && s.screenSize[1] === 1688, 'the drawing buffer is the CSS size at pixel ratio 2', s.screenSize);
    // The read-only hook is all the page offers: no module, file system,
    // memory or export of the game on window.
    const exposed = await page.evaluate(() => ['Module', 'FS', 'IDBFS', 'GL', 'HEAP8', 'HEAPU8', '_main', '_malloc',
      'ccall', 'createTidyshelf'].filter((name) => window[name] !== undefined));
    check(exposed.length === 0, 'the page keeps the game module to itself', exposed);
    check(await page.evaluate(() => Object.isFrozen(window.tidyshelf)), 'the hook cannot be changed');
    const loading = await page.evaluate(() => document.getElementById('loading').classList.contains('hidden'));
    check(loading, 'the loading bar is gone once the game draws');
    const antialias = await page.evaluate(
      () => document.getElementById('canvas').getContext('webgl2').getContextAttributes().antialias,
    );
    check(antialias === false, 'no multisampling at pixel ratio 2', antialias);
    const fresh = s.stored;

    // Start by touch.
    const start = await control('Lobby/Start');
    require_(start.shown, 'the start button is shown', start);
    await tap(start);
    s = await waitFor('the game screen after tapping start', (x) => x.screen === 'GAME');
    check(s.gameState === 'WaitingForBasket', 'waiting for a basket', s.gameState);

    // Pick the basket: it flies to the working position.
    await tap(await aim({ basket: 1 }), 3);
    s = await waitFor('the basket at the working position', (x) => x.gameState === 'FillingBasket' && x.basketInUse === 1);
    const width = s.baskets[0].heights.length;
    check(width >= 3, 'the basket of the first level is at least three cells wide', width);

    // Pick the first tray and drag along the basket's front row.
    const row0 = await pickTrayAndAim(1, [[0, 0], [1, 0], [2, 0]]);
    const stroke1 = await drag(row0);
    s = await state();
    const fromTray1 = placed(s, 'Tray1');
    check(fromTray1 > 0, 'the stroke placed items of the first tray in the basket', s.baskets[0].items);
    check(s.baskets[0].heights.some((column) => column[0] > 0), 'the front row of cells is filled', s.baskets[0].heights);
    check(s.trays[0].free.length === 3 - fromTray1, 'the first tray gave exactly the items placed', s.trays[0]);
    check(s.completion > 0 && s.stars >= 1, 'completion and stars follow', { completion: s.completion, stars: s.stars });
    check(s.haptics.requests >= fromTray1, 'each placed item asked the browser for a vibration', s.haptics);
    await page.screenshot({ path: path.join(outDir, 'browser_play.png') });

    // Frame times during the stroke.
    const during = await page.evaluate((since) => window.tidyshelf.frames(since), stroke1.first);
    const n = Math.max(1, during.workMs.length - Math.max(0, during.last - stroke1.last));
    const work = during.workMs.slice(0, n);
    const gaps = during.intervalMs.slice(1, n);
    const mean = (a) => a.reduce((x, y) => x + y, 0) / Math.max(1, a.length);
    const strokeFigures = {
      frames: work.length,
      workMeanMs: +mean(work).toFixed(2),
      workMaxMs: +Math.max(...work).toFixed(2),
      intervalMeanMs: +mean(gaps).toFixed(2),
      intervalMaxMs: +Math.max(...gaps).toFixed(2),
    };
    check(work.length >= 6, 'the stroke lasted its frames', strokeFigures);
    console.log(`  frame times during the stroke: ${JSON.stringify(strokeFigures)}`);

    // Validate: the basket goes back to the shelf.
    await tap(await control('HUD/Validate'));
    s = await waitFor('the basket back on the shelf after validating', (x) => x.gameState === 'WaitingForBasket');

    // Fill the rest: both trays into the basket.
    for (let round = 0; round < 4 && !s.isComplete; round++) {
      if (s.gameState !== 'FillingBasket') {
        await tap(await aim({ basket: 1 }), 3);
        s = await waitFor('the basket back at the working position', (x) => x.gameState === 'FillingBasket');
      }
      const tray = s.trays.findIndex((t) => t.free.length > 0) + 1;
      if (tray === 0) break;
      const heights = s.baskets[0].heights;
      // Every cell of the basket that is not yet filled, row by row.
      const empty = [];
      for (let z = 0; z < heights[0].length; z++)
        for (let x = 0; x < heights.length; x++) if (heights[x][z] === 0) empty.push([x, z]);
      if (empty.length === 0) break;
      await drag(await pickTrayAndAim(tray, empty));
      s = await state();
    }
    s = await waitFor('the level complete', (x) => x.isComplete, 10000);
    check(s.trays.every((t) => t.free.length === 0), 'every tray is empty', s.trays);
    check(s.stars === 3, 'three stars', s.stars);

    // The camera backs away, then the level-complete card offers the coins.
    const ready = async (name, ms) => {
      let button;
      const until = Date.now() + ms;
      do {
        button = await control(name);
        if (button.shown && button.interactable) break;
        await sleep(100);
      } while (Date.now() < until);
      return button;
    };
    const claim = await ready('Complete/Card/Claim', 20000);
    require_(claim.shown, 'the level-complete card with its collect button', claim);
    await sleep(500);  // the card's buttons fade in
    await page.screenshot({ path: path.join(outDir, 'browser_complete.png') });
    await tap(claim);

    // The collect goes on through the first fridge offer, free without a
    // video, and the grocery shop, left without buying.
    const offer = await ready('ClaimFridge/Card/Claim', 15000);
    require_(offer.shown, 'the free first fridge offer after the collect', offer);
    await sleep(500);
    await tap(offer);
    const close = await ready('GloceryShop/Card/Close', 15000);
    require_(close.shown, 'the grocery shop after the offer, with its close button', close);
    await sleep(500);
    await tap(close);
    s = await waitFor(
      'the coins paid and the next level counted',
      (x) => x.stored.money > (fresh.money || 0) && x.stored.level === (fresh.level || 0) + 1,
      15000,
    );
    const saved = s.stored;
    console.log(`  stored after the level: ${JSON.stringify(saved)}`);
    s = await waitFor('the stored files copied to IndexedDB', (x) => x.storage && !x.storage.dirty && !x.storage.inFlight && x.storage.syncs > 0);
    check(!s.storage.error, 'storage reports no error', s.storage.error);

    // A reload keeps the coins and the level counter.
    await page.reload();
    await page.waitForFunction(() => window.tidyshelf.firstFrameMs !== null, null, { timeout: 60000 });
    s = await waitFor('the lobby after the reload', (x) => x.ready && x.screen === 'MENU' && x.baskets.length > 0);
    check(s.stored.money === saved.money, 'the coins survived the reload', { before: saved.money, after: s.stored.money });
    check(s.stored.level === saved.level, 'the level counter survived the reload', { before: saved.level, after: s.stored.level });
    check(s.trays.every((t) => t.free.length > 0), 'the next level is laid out, every tray full', s.trays);
    await page.screenshot({ path: path.join(outDir, 'browser_reload.png') });

    // --- the page as a phone app ---
    // The manifest as the browser parses it, with no error, and its icons.
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.url.endsWith('/manifest.webmanifest'), 'the page links its manifest', manifest.url);
    check((manifest.errors || []).length === 0, 'the browser reads the manifest without an error', manifest.errors);
    const app = JSON.parse(manifest.data || '{}');
    check(app.display === 'standalone' && app.orientation === 'portrait' && app.short_name && app.theme_color,
      'the manifest asks for a standalone portrait app with a name and theme colour', app);
    const icons = await page.evaluate(async (list) => {
      const out = [];
      for (const icon of list) {
        const blob = await (await fetch(icon.src)).blob();
        const bitmap = await createImageBitmap(blob);
        out.push({ sizes: icon.sizes, purpose: icon.purpose, drawn: `${bitmap.width}x${bitmap.height}` });
      }
      return out;
    }, app.icons || []);
    check(['192x192', '512x512'].every((size) => icons.some((i) => i.sizes === size && i.drawn === size)),
      'icons of 192 and 512 pixels, each the size it claims', icons);
    check(icons.some((i) => i.purpose === 'maskable' && i.drawn === i.sizes), 'a maskable icon', icons);
    // The service worker is active and keeps every file of the build.
    const worker = await page.evaluate(async () => {
      // ready never settles without a registration: give it ten seconds.
      const registration = await Promise.race([
        navigator.serviceWorker.ready,
        new Promise((resolve) => setTimeout(() => resolve(null), 10000)),
      ]);
      const names = await caches.keys();
      const kept = [];
      for (const name of names) for (const r of await (await caches.open(name)).keys()) kept.push(new URL(r.url).pathname);
      return { state: registration && registration.active && registration.active.state, caches: names, kept };
    });
    check(worker.state === 'activated', 'the service worker is active', worker.state);
    check(worker.caches.length === 1 && /^tidyshelf-[0-9a-f]{16}$/.test(worker.caches[0]),
      "one cache, named by the build's content hash", worker.caches);
    check(['/', '/tidyshelf.wasm', '/tidyshelf.data', '/tidyshelf.js', '/page.js'].every((f) => worker.kept.includes(f)),
      'the cache keeps the page, the game and its data', worker.kept);
    // Zoom, pull-to-refresh and the long-press menu stay off the game.
    const gestures = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      canvas.dispatchEvent(menu);
      const style = getComputedStyle(document.body);
      return { menuBlocked: menu.defaultPrevented, overscroll: style.overscrollBehaviorY, touchAction: style.touchAction };
    });
    check(gestures.menuBlocked && gestures.overscroll === 'none' && gestures.touchAction === 'none',
      'no long-press menu, pull-to-refresh or pinch zoom on the page', gestures);
    // Hiding the page pauses the game and its sound; showing it resumes.
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { value: h, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await setHidden(true);
    s = await state();
    check(s.applicationPaused === true && s.soundSuspended !== false, 'a hidden page is the game paused, its sound suspended',
      { applicationPaused: s.applicationPaused, soundSuspended: s.soundSuspended });
    await setHidden(false);
    s = await state();
    check(s.applicationPaused === false && s.soundSuspended !== true, 'shown again, the game and its sound resume',
      { applicationPaused: s.applicationPaused, soundSuspended: s.soundSuspended });

    // With the network gone, the page starts from the service worker's cache
    // and plays.
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.tidyshelf.firstFrameMs !== null, null, { timeout: 60000 });
    s = await waitFor('the lobby offline', (x) => x.ready && x.screen === 'MENU' && x.baskets.length > 0);
    check(s.stored.level === saved.level, 'offline, the saved level counter is there', s.stored);
    await tap(await control('Lobby/Start'));
    await waitFor('the game screen offline', (x) => x.screen === 'GAME');
    await tap(await aim({ basket: 1 }), 3);
    await waitFor('the basket at the working position offline', (x) => x.gameState === 'FillingBasket');
    const before = (await state()).baskets[0].items.length;
    await drag(await pickTrayAndAim(1, [[0, 0], [1, 0], [2, 0]]));
    s = await state();
    check(s.baskets[0].items.length > before, 'a stroke offline places items', s.baskets[0].items.length);
    await page.screenshot({ path: path.join(outDir, 'browser_offline.png') });
    await context.setOffline(false);

    const errors = consoleLines.filter(
      (l) => /\[error\]|page error|abort/i.test(l) || (/manifest|service ?worker/i.test(l) && /error|fail/i.test(l)),
    );
    check(errors.length === 0, 'no error in the page console', errors);
    console.log(`  figures: first frame ${Math.round(firstFrameMs)} ms; stroke ${JSON.stringify(strokeFigures)}`);
    console.log(`  screenshots: ${path.join(outDir, 'browser_play.png')}, browser_complete.png, browser_reload.png, browser_offline.png`);
  } catch (e) {
    if (!(e instanceof Stop)) check(false, 'the test ran to its end', e.stack || String(e));
    console.log('  page console (last lines):\n    ' + consoleLines.slice(-20).join('\n    '));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

main();
