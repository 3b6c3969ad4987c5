// The browser test: the web build in Debian's chromium, driven through puppeteer-core as a
// player on a phone would (390 × 844 CSS pixels at 3× device pixels, touch):
//   the launch to the title, the language popup and a choice in it, play, the chooser, the
//   dress-up, a touch drag that puts a dress on, the back key, a reload that keeps the chosen
//   language; a script played by the page on the fixed clock, its frames compared with the
//   native headless runner's; the single-file page from file://; no console error anywhere.
//
//   node browser_test.mjs --site DIR --native PROGRAM --out DIR [--chromium PATH]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';

// The npm packages live where scripts/test.sh installed them (VM_NODE_PREFIX/node_modules).
const require = createRequire(process.env.VM_NODE_PREFIX
  ? path.join(path.resolve(process.env.VM_NODE_PREFIX), 'package.json') : import.meta.url);
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = path.resolve(args.site || 'build-web/site');
const native = path.resolve(args.native || 'build/host/velvetmirror');
const out = path.resolve(args.out || 'build-web/browser-test');
const chromium = args.chromium || '/usr/lib/chromium/chromium';
fs.mkdirSync(out, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, what, timeoutMs = 30000) {
  try {
    await page.waitForFunction(fn, { timeout: timeoutMs, polling: 100 }, arg);
    return true;
  } catch (e) {
    check(false, what + ' (timed out)');
    return false;
  }
}

// ---- the server
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'host/web/serve.py'), site, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (d) => resolve({ server, url: String(d).trim() }));
    server.once('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
}

// ---- the browser. Chromium's sandbox cannot start as root; only then is it switched off.
const runningAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const browserArgs = ['--autoplay-policy=user-gesture-required', '--mute-audio'];
if (runningAsRoot) browserArgs.push('--no-sandbox');

const consoleProblems = [];
function watch(page, label) {
  page.on('console', (m) => {
    if (m.type() === 'error') consoleProblems.push(`${label}: console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => consoleProblems.push(`${label}: page error: ${e.message}`));
  page.on('requestfailed', (r) => consoleProblems.push(`${label}: request failed: ${r.url()}`));
}

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A design point (origin bottom-left of the 768 × 1024 frame) in CSS pixels of the page.
async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return [r.left + (x / 768) * r.width, r.top + (1 - y / 1024) * r.height];
}

async function tap(page, x, y) {
  const [px, py] = await toPage(page, x, y);
  await page.touchscreen.tap(px, py);
}

async function drag(page, x1, y1, x2, y2, ms) {
  const [ax, ay] = await toPage(page, x1, y1);
  const [bx, by] = await toPage(page, x2, y2);
  await page.touchscreen.touchStart(ax, ay);
  const steps = Math.max(2, Math.round(ms / 16));
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps);
    await sleep(ms / steps);
  }
  await page.touchscreen.touchEnd();
}

const screenIs = (name) => window.vmInspect && window.vmInspect.screen() === name;
const shows = (file) => window.vmInspect && window.vmInspect.shows(file);
const hides = (file) => window.vmInspect && !window.vmInspect.shows(file);

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  return file;
}

// ---- frames: the page's script against the native runner's
function decode(bytes) { return PNG.sync.read(Buffer.from(bytes)); }

function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { sizeDiffers: true };
  let over1 = 0, maxDiff = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 4; c++) worst = Math.max(worst, Math.abs(a.data[i + c] - b.data[i + c]));
    maxDiff = Math.max(maxDiff, worst);
    if (worst > 1) over1++;
  }
  return { over1, maxDiff, pixels: a.width * a.height };
}

async function main() {
  const { server, url } = await serve();
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args: browserArgs,
  });
  try {
    // A fresh profile: nothing saved yet, so the first launch is a first launch.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    watch(page, 'game');
    await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    const started = Date.now();
    await page.goto(url + '?lang=en', { waitUntil: 'load' });

    // The launch: splash, then the title with its play button.
    check(await waitFor(page, screenIs, 'Main_Screen', 'the title comes up'), 'the title comes up');
    const status = await page.evaluate(() => window.vmStatus);
    check(status.build === 'simd-threads', `the cross-origin isolated page runs the threaded SIMD build (${status.build})`);
    console.log(`     first frame ${status.firstFrameMs.toFixed(0)} ms after the page's start (${Date.now() - started} ms to the title screen)`);
    await sleep(6000);  // its opening animation
    check(await page.evaluate(shows, 'play.png'), 'the title shows its play button');
    check(await page.evaluate(shows, 'title.png'), 'the English title shows the game\'s own title picture');
    await shot(page, 'title.png');

    // The language popup: Afrikaans, near its top.
    await tap(page, 68, 90);
    await sleep(1500);
    await shot(page, 'language_popup.png');
    await tap(page, 416, 636);
    await sleep(7000);
    check(await page.evaluate(screenIs, 'Main_Screen'), 'the title again after the language choice');
    check(await page.evaluate(hides, 'title.png'), 'another language: the title picture gives way to the written title');
    await shot(page, 'title_chosen_language.png');

    // Play: the chooser.
    await tap(page, 384, 130);
    check(await waitFor(page, screenIs, 'Level_Screen', 'play leads to the chooser'), 'play leads to the chooser');
    await sleep(6000);
    await shot(page, 'chooser.png');

    // The dress-up, and a dress dragged onto the girl.
    await tap(page, 540, 320);
    check(await waitFor(page, screenIs, 'Dressup', 'the chooser\'s dress-up icon opens the dress-up'), 'the dress-up opens');
    await sleep(4000);
    check(await page.evaluate(hides, 'Dressup_1_3.png'), 'the third dress is not on before the drag');
    await drag(page, 704, 435, 384, 600, 600);
    await sleep(1500);
    check(await page.evaluate(shows, 'Dressup_1_3.png'), 'the touch drag puts the third dress on');
    await shot(page, 'dressup.png');
    const audioState = await page.evaluate(() => window.vmInspect.audioState());
    check(audioState === 'running', `sound runs after the first touch (${audioState})`);

    // The back key (Escape), then the browser's own back.
    await page.keyboard.press('Escape');
    check(await waitFor(page, screenIs, 'Level_Screen', 'the back key leaves the dress-up for the chooser'), 'the back key returns to the chooser');

    // The frame times of everything so far.
    const frames = await page.evaluate(() => {
      const s = window.vmStatus, sorted = [...s.frameMs].sort((a, b) => a - b);
      return { frames: s.frames, slowest: s.slowestFrameMs, over16: s.framesOver16ms,
        median: sorted[Math.floor(sorted.length / 2)], p99: sorted[Math.floor(sorted.length * 0.99)],
        first: s.firstFrameMs, saves: s.saves || 0, slowFrames: s.slowFrames };
    });
    const slowBy = {};
    for (const [ms, screen] of frames.slowFrames) {
      const k = screen || '(none)';
      slowBy[k] = slowBy[k] || [];
      slowBy[k].push(ms);
    }
    for (const [k, v] of Object.entries(slowBy))
      console.log(`     over 16 ms on ${k}: ${v.length} frames (${v.sort((a, b) => b - a).slice(0, 8).join(', ')}${v.length > 8 ? ', …' : ''} ms)`);
    console.log(`     game frames: ${frames.frames}, median ${frames.median.toFixed(2)} ms, 99th percentile ${frames.p99.toFixed(2)} ms, slowest ${frames.slowest.toFixed(2)} ms, ${frames.over16} over 16 ms; ${frames.saves} saves to IndexedDB`);
    fs.writeFileSync(path.join(out, 'frames.json'), JSON.stringify(frames, null, 2));
    check(frames.saves > 0, 'the writable folder was saved to IndexedDB');

    // A reload keeps the chosen language (and the rest of the writable folder).
    await page.reload({ waitUntil: 'load' });
    check(await waitFor(page, screenIs, 'Main_Screen', 'the title after the reload'), 'the title after the reload');
    await sleep(7000);
    check(await page.evaluate(hides, 'title.png'), 'after the reload the title is still in the chosen language');
    await shot(page, 'title_after_reload.png');

    // The back key on the page's own history entry: the browser's back gesture.
    await tap(page, 384, 130);
    await waitFor(page, screenIs, 'Level_Screen', 'play after the reload');
    await sleep(6000);  // the chooser takes the back key once its opening has played
    await page.goBack().catch(() => {});
    check(await waitFor(page, screenIs, 'Main_Screen', 'the browser\'s back gesture is the back key'), 'the browser\'s back goes back in the game, the page stays');
    await page.close();

    // The same script in the page (fixed clock) and natively.
    const scriptPage = await context.newPage();
    watch(scriptPage, 'script');
    await scriptPage.goto(url + '?script=browser_frame.vms&build=simd', { waitUntil: 'load' });
    await waitFor(scriptPage, () => window.vmStatus && window.vmStatus.script, null, 'the page plays the script', 120000);
    const played = await scriptPage.evaluate(() => {
      const s = window.vmStatus.script;
      if (!s) return null;
      const shots = {};
      for (const [k, v] of Object.entries(s.shots)) shots[k] = Array.from(v);
      return { code: s.code, shots };
    });
    check(played && played.code === 0, 'the script passes in the browser');
    const nativeShots = path.join(out, 'native');
    fs.rmSync(nativeShots, { recursive: true, force: true });
    fs.mkdirSync(nativeShots, { recursive: true });
    execFileSync(native, ['--headless', '--script', path.join(root, 'tests/web/scripts/browser_frame.vms'),
      '--shots', nativeShots, '--data-dir', path.join(out, 'native-data')], { stdio: ['ignore', 'ignore', 'inherit'] });
    for (const name of ['title.png', 'chooser.png', 'dressup.png']) {
      if (!played || !played.shots[name]) { check(false, `the browser wrote ${name}`); continue; }
      fs.writeFileSync(path.join(out, 'browser_' + name), Buffer.from(played.shots[name]));
      const c = compare(decode(played.shots[name]), PNG.sync.read(fs.readFileSync(path.join(nativeShots, name))));
      check(!c.sizeDiffers && c.over1 === 0,
        `${name}: the browser's frame is the native one within one level (${c.over1} of ${c.pixels} pixels off by more, largest difference ${c.maxDiff})`);
    }
    await scriptPage.close();

    // The other builds reach the title too: one thread without isolation's need, and the
    // portable kernels.
    for (const build of ['simd', 'portable']) {
      const p = await context.newPage();
      watch(p, build);
      await p.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      await p.goto(url + '?build=' + build, { waitUntil: 'load' });
      check(await waitFor(p, screenIs, 'Main_Screen', `the ${build} build reaches the title`), `the ${build} build reaches the title`);
      const first = await p.evaluate(() => window.vmStatus.firstFrameMs);
      console.log(`     ${build}: first frame ${first === null ? '-' : first.toFixed(0)} ms after the page's start`);
      await p.close();
    }
    await context.close();

    // The single file, from file://, in a fresh profile of its own.
    const fileContext = await browser.createBrowserContext();
    const filePage = await fileContext.newPage();
    watch(filePage, 'single file');
    await filePage.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    await filePage.goto(pathToFileURL(path.join(site, 'velvetmirror-single.html')).href, { waitUntil: 'load' });
    check(await waitFor(filePage, screenIs, 'Main_Screen', 'the single-file page from file:// reaches the title', 60000),
      'the single-file page from file:// reaches the title');
    const firstFromFile = await filePage.evaluate(() => window.vmStatus.firstFrameMs);
    console.log(`     single file: first frame ${firstFromFile === null ? '-' : firstFromFile.toFixed(0)} ms after the page's start`);
    await fileContext.close();
  } finally {
    await browser.close();
    server.kill();
  }
  for (const p of consoleProblems) console.log('     ' + p);
  check(consoleProblems.length === 0, 'no console error, page error or failed request');
  if (failures.length) {
    console.log(`browser test: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('browser test: passed; shots in ' + out);
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack || e));
  process.exit(1);
});
