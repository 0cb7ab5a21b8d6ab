// Starts what a browser test needs: the build served on a private loopback port by
// web/serve.py, and Debian's Chromium driven by puppeteer-core. Each test opens its own page.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const buildDir = process.env.SPIN_WEB_BUILD || path.join(root, 'build-web');
const chromium = process.env.SPIN_CHROMIUM || '/usr/bin/chromium';

// Serves the build folder; resolves to { url, stop } once the server listens.
export function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(root, 'web', 'serve.py'), buildDir, '--port', '0', '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+)\//.exec(text);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code}) before it listened`)));
  });
}

export async function launch(extraArgs = []) {
  if (!existsSync(chromium)) throw new Error(`no Chromium at ${chromium} (scripts/web-test.sh installs it)`);
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'];
  // Chromium refuses its sandbox to root, as CI runs; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args: args.concat(extraArgs) });
}

// Opens the game at `size` (CSS pixels), as a phone (touch) unless `touch` is false, and
// waits for its first frame. `query` is the page address's query ("seed=3&ads=off").
export async function open(browser, base, { width = 390, height = 844, scale = 1, touch = true, query = '',
  context = null } = {}) {
  const page = await (context || browser).newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  await page.goto(`${base}/spinshot.html${query ? '?' + query : ''}`);
  try {
    await page.waitForFunction(() => window.spinshotFirstFrame !== undefined, { timeout: 30000 });
  } catch (e) {
    throw new Error(`no first frame: ${e.message}\n${log.join('\n')}`);
  }
  return { page, log };
}

// Plays an automation script into the game and waits for it to end; throws with the
// script's failure.
export async function play(page, script, timeout = 120000) {
  const started = await page.evaluate((s) => window.spinshot.runScript(s), script);
  if (started !== 0) throw new Error('the script was refused: ' + await page.evaluate(() => window.spinshot.scriptStatus()));
  await page.waitForFunction(() => window.spinshot.scriptStatus() !== 'running', { timeout, polling: 100 });
  const status = await page.evaluate(() => window.spinshot.scriptStatus());
  if (status.startsWith('failed')) throw new Error(status);
  return status;
}
