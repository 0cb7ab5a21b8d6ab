// The browser build's figures, each against an anchor measured in the same run:
//   first frame   navigation to the game's first frame, cold (empty cache and storage) and
//                 warm (a reload), against a page served the same way that shows one frame;
//   download      the bytes a player fetches, gzip-compressed as web/serve.py sends them;
//   frame time    the busy time of a frame (step, paint, show) while stage 1 is played by its
//                 script at 390x844, shown through WebGL 2 and through the 2D canvas, against
//                 the desktop build's CPU time per frame playing the same script in a window of
//                 the same size (SDL's offscreen driver, software painter), one after the other;
//   touch to shot the frames from a touch on the stage to the first frame that shows its ball.
// Run after ./web.sh --build-only and ./test.sh:   node bench/web/web_bench.mjs [ROUNDS]
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { buildDir, launch, root, serve } from '../../web/tests/browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 5);
const desktop = process.env.SPIN_DESKTOP_BINARY || path.join(root, 'build', 'spinshot');
const level = readFileSync(path.join(root, 'tests', 'levels', 'Stage1.txt'), 'utf8');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const viewport = { width: 390, height: 844, isMobile: true, hasTouch: true };

function downloadBytes() {
  const files = ['spinshot.html', 'spinshot.js', 'spinshot.worker.js', 'spinshot.wasm', 'spinshot.data',
    'spinshot.sizes.json', 'manifest.webmanifest', 'icon-192.png'];
  let raw = 0;
  let gz = 0;
  for (const f of files) {
    const bytes = readFileSync(path.join(buildDir, f));
    raw += bytes.length;
    gz += f.endsWith('.png') ? bytes.length : gzipSync(bytes, { level: 6 }).length;
  }
  return { raw, gz };
}

// Navigation start to the page's first frame, in a fresh browser context; then after a reload.
async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const wait = () => page.waitForFunction(() => window.spinshotFirstFrame !== undefined, { timeout: 60000 });
  await page.goto(url);
  await wait();
  const cold = await page.evaluate(() => window.spinshotFirstFrame);
  await page.reload();
  await wait();
  const warm = await page.evaluate(() => window.spinshotFirstFrame);
  await context.close();
  return { cold, warm };
}

async function webFrameTimes(browser, base, canvas) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((s) => { window.spinshotStartScript = s; }, level.replace(/^quit$/m, ''));
  await page.setViewport(viewport);
  await page.goto(`${base}/spinshot.html?stage=1&mode=normal&seed=1&ads=off&canvas=${canvas}`);
  await page.waitForFunction(() => window.spinshotFirstFrame && window.spinshot.scriptStatus() === 'running',
    { timeout: 60000 });
  await page.evaluate(() => window.spinshot.frameTimes());  // loading and the first frames left out
  await page.waitForFunction(() => window.spinshot.scriptStatus() !== 'running', { timeout: 120000, polling: 200 });
  const [p50, p99, count] = (await page.evaluate(() => window.spinshot.frameTimes())).split(' ').map(Number);
  await context.close();
  return { p50, p99, count };
}

function desktopFrameTimes() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'spin-web-bench-'));
  try {
    writeFileSync(path.join(dir, 'level.txt'), level);
    const run = spawnSync(desktop, ['--window', '390x844', '--stage', '1', '--mode', 'normal', '--seed', '1',
      '--ads', 'off', '--data-dir', path.join(dir, 'data'), '--script', path.join(dir, 'level.txt')],
    { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy',
      SPIN_RENDERER: 'software', SPIN_FRAME_STATS: '1' } });
    const lines = [...run.stderr.matchAll(/frames: (\d+) presented, CPU per frame p50 ([\d.]+) ms, p99 ([\d.]+) ms/g)];
    if (run.status !== 0 || lines.length === 0) throw new Error(`the desktop build did not run: ${run.stderr}`);
    const last = lines[lines.length - 1];
    return { p50: Number(last[2]), p99: Number(last[3]), count: Number(last[1]) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A touch dispatched between two frames; the script dumps the state after each frame, and the
// first dump with a move spent is the frame that fired, shown when its turn ends.
async function touchToShot(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(`${base}/spinshot.html?stage=1&mode=normal&seed=1&ads=off`);
  await page.waitForFunction(() => window.spinshotFirstFrame !== undefined, { timeout: 60000 });
  const result = await page.evaluate(async () => {
    const s = window.spinshot;
    const run = async (text) => {
      s.runScript(text);
      while (s.scriptStatus() === 'running') await new Promise((r) => requestAnimationFrame(r));
    };
    await run('frames 60\ndump state /tmp/before.json');
    const movesOf = (file) => JSON.parse(s.readText(file)).Controller[0].moves;
    const before = movesOf('/tmp/before.json');
    let script = '';
    for (let i = 0; i < 6; ++i) script += `frames 1\ndump state /tmp/after${i}.json\n`;
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const touch = new Touch({ identifier: 7, target: c, clientX: r.x + r.width / 2, clientY: r.y + r.height / 2 });
    const shown = [];
    window.spinshotPresented = (frame) => shown.push({ frame, at: performance.now() });
    s.runScript(script);
    const touched = performance.now();
    for (const type of ['touchstart', 'touchend'])
      c.dispatchEvent(new TouchEvent(type, { touches: type === 'touchstart' ? [touch] : [], targetTouches: [],
        changedTouches: [touch], bubbles: true, cancelable: true }));
    while (s.scriptStatus() === 'running') await new Promise((r2) => requestAnimationFrame(r2));
    for (let i = 0; i < 6; ++i)
      if (movesOf(`/tmp/after${i}.json`) === before - 1) return { frames: i + 1, ms: shown[i] ? shown[i].at - touched : NaN };
    return { frames: Infinity, ms: NaN };
  });
  await context.close();
  return result;
}

const server = await serve();
copyFileSync(path.join(here, 'anchor.html'), path.join(buildDir, 'bench-anchor.html'));
const browser = await launch();
try {
  const size = downloadBytes();
  const game = [];
  const anchor = [];
  const webFrames = [];
  const webFrames2d = [];
  const deskFrames = [];
  const shots = [];
  for (let i = 0; i < rounds; ++i) {
    anchor.push(await firstFrame(browser, `${server.url}/bench-anchor.html`));
    game.push(await firstFrame(browser, `${server.url}/spinshot.html?seed=1&ads=off`));
    webFrames.push(await webFrameTimes(browser, server.url, 'webgl'));
    webFrames2d.push(await webFrameTimes(browser, server.url, '2d'));
    deskFrames.push(desktopFrameTimes());
    shots.push(await touchToShot(browser, server.url));
  }
  const cold = median(game.map((g) => g.cold));
  const warm = median(game.map((g) => g.warm));
  const anchorCold = median(anchor.map((a) => a.cold));
  const anchorWarm = median(anchor.map((a) => a.warm));
  const web = median(webFrames.map((f) => f.p50));
  const web2d = median(webFrames2d.map((f) => f.p50));
  const desk = median(deskFrames.map((f) => f.p50));
  console.log(`rounds: ${rounds} (medians)`);
  console.log(`first frame, cold: ${cold.toFixed(0)} ms = ${(cold / anchorCold).toFixed(1)}x the anchor page's ${anchorCold.toFixed(0)} ms`);
  console.log(`first frame, warm: ${warm.toFixed(0)} ms = ${(warm / anchorWarm).toFixed(1)}x the anchor page's ${anchorWarm.toFixed(0)} ms`);
  console.log(`download: ${(size.gz / 1e6).toFixed(2)} MB gzipped (${(size.raw / 1e6).toFixed(2)} MB as built)`);
  console.log(`frame time p50 at 390x844: browser ${web.toFixed(2)} ms = ${(web / desk).toFixed(2)}x the desktop's ${desk.toFixed(2)} ms` +
    ` (p99 ${median(webFrames.map((f) => f.p99)).toFixed(2)} against ${median(deskFrames.map((f) => f.p99)).toFixed(2)} ms;` +
    ` ${webFrames[0].count} and ${deskFrames[0].count} frames)`);
  console.log(`frame time p50 at 390x844 through the 2D canvas: ${web2d.toFixed(2)} ms = ${(web2d / desk).toFixed(2)}x the desktop's` +
    ` (p99 ${median(webFrames2d.map((f) => f.p99)).toFixed(2)} ms)`);
  console.log(`touch to shot on screen: ${median(shots.map((s) => s.frames))} frame(s), ${median(shots.map((s) => s.ms)).toFixed(1)} ms`);
} finally {
  await browser.close();
  server.stop();
  rmSync(path.join(buildDir, 'bench-anchor.html'), { force: true });
}
