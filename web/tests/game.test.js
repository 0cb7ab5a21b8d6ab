// The browser build played in Chromium as a phone player and as the automation would: touch
// to shoot, sound after the first touch, a level won through the page's script runner, a save
// that outlives a reload, the leaderboard on a spinshot-server over HTTP, the same picture as
// the desktop build at the same frame, and the page's word where the browser lacks what the
// game needs.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, open, play, root, serve } from './browser.js';

const desktop = process.env.SPIN_DESKTOP_BINARY || path.join(root, 'build', 'spinshot');
const boardServer = process.env.SPIN_SERVER_BINARY || path.join(root, 'build', 'server', 'spinshot-server');

// spinshot-server on a private loopback port, its board in `folder`, allowing `origin`;
// resolves to { url, stop, log } once it listens.
function startBoard(folder, origin) {
  return new Promise((resolve, reject) => {
    const server = spawn(boardServer, ['--listen', '127.0.0.1:0', '--store', `sqlite:${folder}/board.db`,
      '--allow-origin', origin], { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    server.stderr.on('data', (chunk) => {
      log += chunk;
      const m = /listening on (127\.0\.0\.1:\d+)/.exec(log);
      if (m) resolve({ url: `http://${m[1]}`, stop: () => server.kill(), log: () => log });
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`spinshot-server ended (${code}): ${log}`)));
  });
}
const levelScript = (n) => readFileSync(path.join(root, 'tests', 'levels', `Stage${n}.txt`), 'utf8');

// The game's fields as `dump state` gives them: { Controller: [ {...} ], ... }.
async function state(page) {
  await play(page, 'dump state /tmp/state.json');
  return JSON.parse(await page.evaluate(() => window.spinshot.readText('/tmp/state.json')));
}

async function prefs(page) {
  await play(page, 'dump prefs /tmp/prefs.json');
  return JSON.parse(await page.evaluate(() => window.spinshot.readText('/tmp/prefs.json')));
}

describe('the game in Chromium', () => {
  let server;
  let browser;
  before(async () => {
    server = await serve();
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });

  // Each test starts from an empty browser storage, as a first visit does.
  async function fresh(options) {
    const context = await browser.createBrowserContext();
    const opened = await open(browser, server.url, { ...options, context });
    return { ...opened, context };
  }

  test('a tap on the stage shoots a ball', async () => {
    const { page, context } = await fresh({ query: 'stage=1&seed=1&ads=off' });
    try {
      await play(page, 'frames 30');  // the stage settles in
      const before = await state(page);
      const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await play(page, 'frames 2');
      const after = await state(page);
      assert.equal(after.Controller[0].moves, before.Controller[0].moves - 1, 'one move spent on one tap');
      assert.equal((after.ShootBall || []).length, (before.ShootBall || []).length + 1, 'a ball is in flight');
    } finally {
      await context.close();
    }
  });

  test('a turned phone gives the game the canvas\'s new shape', async () => {
    const { page, context } = await fresh({ query: 'seed=1&ads=off' });
    try {
      // The shape a screenshot takes is the one the engine last heard of.
      const shape = async () => {
        await play(page, 'frames 2\nscreenshot /tmp/shape.png');
        const png = await page.evaluate(() => Array.from(window.spinshot.readBytes('/tmp/shape.png').slice(16, 24)));
        const word = (i) => ((png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3]) >>> 0;
        return [word(0), word(4)];
      };
      assert.deepEqual(await shape(), [1080, 2337]);
      await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
      assert.deepEqual(await shape(), [4155, 1920], 'as the desktop build shapes a 844x390 window');
    } finally {
      await context.close();
    }
  });

  test('the music plays once the player has touched the page', async () => {
    const { page, context } = await fresh({ query: 'seed=1&ads=off' });
    try {
      await page.touchscreen.tap(20, 20);  // browsers keep a page silent until a gesture
      await play(page, 'wait 1');
      const audio = await page.evaluate(() => ({
        state: Module.spinAudio.context.state,
        voices: Object.keys(Module.spinAudio.voices).length,
      }));
      assert.equal(audio.state, 'running');
      assert.ok(audio.voices >= 1, 'the music is playing');
    } finally {
      await context.close();
    }
  });

  test('a level is won through the page\'s script runner', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      // From the game's first frame, as the desktop's --script plays it.
      await page.evaluateOnNewDocument((s) => { window.spinshotStartScript = s; },
        levelScript(1).replace(/^dump state$/m, 'dump state /tmp/won.json').replace(/^quit$/m, ''));
      await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
      await page.goto(`${server.url}/spinshot.html?stage=1&mode=normal&seed=1&ads=off`);
      await page.waitForFunction(() => window.spinshotFirstFrame && window.spinshot.scriptStatus() !== 'running',
        { timeout: 120000, polling: 200 });
      assert.equal(await page.evaluate(() => window.spinshot.scriptStatus()), 'finished');
      const won = JSON.parse(await page.evaluate(() => window.spinshot.readText('/tmp/won.json')));
      assert.equal(won.Controller[0].levelCompleted, true);
      assert.equal(won.Controller[0].levelFailed, false);
    } finally {
      await context.close();
    }
  });

  test('the accepted terms outlive a reload', async () => {
    const { page, context } = await fresh({ query: 'seed=1&ads=off' });
    try {
      assert.notEqual((await prefs(page)).IsFirstTimeGameOpened, 1);
      await play(page, 'click AcceptTerms');
      await page.waitForFunction(() => window.spinshot.saved(), { timeout: 10000 });
      await page.reload();
      await page.waitForFunction(() => window.spinshotFirstFrame !== undefined, { timeout: 30000 });
      assert.equal((await prefs(page)).IsFirstTimeGameOpened, 1);
      // The entry scene no longer asks: the menu comes by itself.
      await play(page, 'wait 2\ndump scene /tmp/scene.json');
      const scenes = JSON.parse(await page.evaluate(() => window.spinshot.readText('/tmp/scene.json')));
      assert.deepEqual(scenes.map((s) => s.scene).filter((name) => name !== 'Kept across scenes'), ['MainMenu']);
    } finally {
      await context.close();
    }
  });

  test('the leaderboard is reached over HTTP on a server that allows the page', async () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'spin-web-board-'));
    const board = await startBoard(folder, server.url);
    try {
      // The menu logs in and sends the score as it opens.
      const { page, log, context } = await fresh({ query: `server=${encodeURIComponent(board.url)}&seed=1&ads=off` });
      try {
        await play(page, 'click AcceptTerms\nwait 3');
        assert.ok(log.some((l) => /Successfull leaderboard sent/.test(l)), `no score sent:\n${log.join('\n')}`);
        assert.match(board.log(), /POST \/v1\/login 200/);
        assert.match(board.log(), /OPTIONS/, 'the browser asked first (CORS)');
      } finally {
        await context.close();
      }
    } finally {
      board.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('the first frame looks as the desktop build\'s does', async (t) => {
    const out = mkdtempSync(path.join(os.tmpdir(), 'spin-web-shot-'));
    try {
      const script = 'frames 20\nscreenshot SHOT\n';
      writeFileSync(path.join(out, 'shot.txt'), script.replace('SHOT', path.join(out, 'desktop.png')) + 'quit\n');
      const run = spawnSync(desktop, ['--headless', '--seed', '1', '--ads', 'off', '--window', '390x844',
        '--data-dir', path.join(out, 'data'), '--script', path.join(out, 'shot.txt')], { encoding: 'utf8' });
      assert.equal(run.status, 0, `the desktop build (${desktop}) did not run: ${run.stderr}`);
      const expected = readFileSync(path.join(out, 'desktop.png')).toString('base64');

      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument((s) => { window.spinshotStartScript = s; },
        script.replace('SHOT', '/tmp/web.png'));
      await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
      await page.goto(`${server.url}/spinshot.html?seed=1&ads=off`);
      await page.waitForFunction(() => window.spinshotFirstFrame && window.spinshot.scriptStatus() === 'finished',
        { timeout: 60000, polling: 100 });
      const diff = await page.evaluate(async (desktopPng) => {
        const load = async (bytes) => {
          const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
          const c = new OffscreenCanvas(bitmap.width, bitmap.height);
          const g = c.getContext('2d');
          g.drawImage(bitmap, 0, 0);
          return g.getImageData(0, 0, bitmap.width, bitmap.height);
        };
        const web = await load(window.spinshot.readBytes('/tmp/web.png'));
        const desk = await load(Uint8Array.from(atob(desktopPng), (ch) => ch.charCodeAt(0)));
        if (web.width !== desk.width || web.height !== desk.height)
          return { size: `${web.width}x${web.height} against ${desk.width}x${desk.height}` };
        let differing = 0;
        let worst = 0;
        for (let i = 0; i < web.data.length; i += 4) {
          let d = 0;
          for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(web.data[i + k] - desk.data[i + k]));
          if (d > 2) ++differing;
          worst = Math.max(worst, d);
        }
        return { differing, worst, pixels: web.data.length / 4 };
      }, expected);
      await context.close();
      assert.equal(diff.size, undefined, diff.size);
      t.diagnostic(`pixels off by more than 2 levels: ${diff.differing} of ${diff.pixels} (worst ${diff.worst})`);
      assert.ok(diff.differing <= diff.pixels / 1000, `${diff.differing} pixels differ (worst by ${diff.worst})`);
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  });
});

test('a browser without what the game needs is told so instead of a blank page', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const cases = [
      { taken: 'WebAssembly', script: 'delete window.WebAssembly', message: /needs WebAssembly, which/ },
      { taken: 'SIMD', script: 'WebAssembly.validate = () => false', message: /needs WebAssembly SIMD/ },
    ];
    for (const c of cases) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(c.script);
      await page.goto(`${server.url}/spinshot.html`);
      const message = await page.$eval('#message', (m) => m.textContent);
      assert.match(message, c.message, `without ${c.taken}`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.stop();
  }
});
