// Pages of a built web application in a real browser (Debian's chromium driven by
// playwright-core): the showcase form rendered with its controls, events sent by the
// page's script and answered with patches (no page load), two browser contexts holding
// sessions of their own, the session cookie out of reach of scripts, and no script or
// policy errors on the way. Screenshots go to OVARO_WEB_SCREENSHOTS when it is set.
//
// Environment (set by ctest): OVARO_WEB_APP_MAKER (the web_app_maker tool),
// OVARO_PROGRAM (the program to append the project to).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const maker = process.env.OVARO_WEB_APP_MAKER;
const program = process.env.OVARO_PROGRAM;
const shots = process.env.OVARO_WEB_SCREENSHOTS || '';
const chromiumPath = process.env.OVARO_CHROMIUM || '/usr/bin/chromium';

let work;
let server;
let base;
let browser;

// Starts the built application on a free port and waits for its listening line.
function startServer(app) {
  return new Promise((resolve, reject) => {
    const child = spawn(app, [], {
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', OVARO_WEB_PORT: '0', OVARO_WEB_ADDRESS: '127.0.0.1' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`no listening line: ${out} ${err}`)), 60000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/The application server started, listening on port: (\d+)\n/);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: Number(m[1]) });
      }
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => reject(new Error(`server ended with ${code}: ${err}`)));
  });
}

before(async () => {
  assert.ok(maker && program, 'OVARO_WEB_APP_MAKER and OVARO_PROGRAM must be set');
  work = mkdtempSync(join(tmpdir(), 'ovaro-web-browser-'));
  const app = execFileSync(maker, [program, work, 'showcase', '25'], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  }).toString().trim();
  const started = await startServer(app);
  server = started.child;
  base = `http://127.0.0.1:${started.port}`;
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  if (shots) mkdirSync(shots, { recursive: true });
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    const ended = new Promise((resolve) => server.once('exit', (code, signal) => resolve({ code, signal })));
    server.kill('SIGTERM');
    const { code } = await ended;
    assert.equal(code, 0, 'the server ends cleanly on SIGTERM');
  }
  if (work) rmSync(work, { recursive: true, force: true });
});

// A new browser context (its own cookies) on a new session; collects the page's errors.
async function openSession() {
  const context = await browser.newContext({ viewport: { width: 640, height: 460 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()} (${m.location().url})`); });
  let loads = 0;
  page.on('load', () => { loads += 1; });
  // Events still on their way to the server or back.
  let pending = 0;
  const isEvent = (r) => r.url().endsWith('/event');
  page.on('request', (r) => { if (isEvent(r)) pending += 1; });
  page.on('requestfinished', (r) => { if (isEvent(r)) pending -= 1; });
  page.on('requestfailed', (r) => { if (isEvent(r)) { pending -= 1; problems.push(`event failed: ${r.failure().errorText}`); } });
  const settled = async () => {
    // The script sends one event at a time: wait until none is queued or in flight.
    for (let quiet = 0; quiet < 3;) {
      await page.waitForTimeout(50);
      quiet = pending === 0 ? quiet + 1 : 0;
    }
  };
  const response = await page.goto(`${base}/`);
  assert.equal(response.status(), 200);
  assert.match(page.url(), /\/s\/[0-9a-f]{32}\/$/);
  return { context, page, problems, loads: () => loads, settled };
}

// Polls from here: the page's policy forbids the evaluated strings the browser-side
// waiting would need.
async function until(probe, what) {
  for (let i = 0; i < 200; i += 1) {
    if (await probe()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}
const inputValue = (page, selector) => page.locator(selector).inputValue();

const shot = async (page, name) => { if (shots) await page.screenshot({ path: join(shots, `${name}.png`) }); };

test('the showcase page shows its controls where they were designed', async () => {
  const { context, page, problems } = await openSession();
  // The grid shows ten rows of items with the current row marked.
  const rows = page.locator('#c1 tbody tr');
  assert.equal(await rows.count(), 10);
  assert.equal(await page.locator('#c1 tbody tr.kv-current td').nth(1).textContent(), 'Item 1');
  // The data-aware edit holds the current record's name; the edit its stored text.
  assert.equal(await page.locator('#c2 input').inputValue(), 'Item 1');
  assert.equal(await page.locator('#c3 input').inputValue(), 'typed');
  // Placed at the designed bounds.
  const box = await page.locator('#c3').boundingBox();
  assert.deepEqual([box.x, box.y, box.width, box.height], [8, 252, 200, 24]);
  // Texts arrive as text, the caption's accelerator taken out.
  assert.equal(await page.locator('#c6 label span').textContent(), 'I agree <really>');
  assert.equal(await page.locator('#c6 input').isChecked(), true);
  // The password edit is a password input that does not carry its text.
  const password = page.locator('#c12 input');
  assert.equal(await password.getAttribute('type'), 'password');
  assert.equal(await password.inputValue(), '');
  // The picture is served by the session; the data-aware radio group has no caption.
  const picture = page.locator('#c13 img');
  assert.equal(await picture.evaluate((img) => img.complete && img.naturalWidth), 100);
  assert.equal(await page.locator('#c17').textContent().then((t) => t.includes('never shown')), false);
  // The session's cookie is HttpOnly: no script sees it.
  assert.equal(await page.evaluate(() => document.cookie), '');
  await shot(page, 'showcase');
  assert.deepEqual(problems, []);
  await context.close();
});

test('events go to the server and come back as patches, without loading the page', async () => {
  const { context, page, problems, loads, settled } = await openSession();
  const loadsBefore = loads();
  // The navigator moves the query; the grid, the data-aware edit and text follow.
  await page.locator('#c15 button[data-button="next"]').click();
  await until(async () => (await inputValue(page, '#c2 input')) === 'Item 2', 'the next record');
  assert.equal(await page.locator('#c16').textContent(), '20');
  assert.equal(await page.locator('#c1 tbody tr.kv-current td').nth(1).textContent(), 'Item 2');
  // Typing into the edit is kept by the session: a reload shows it.
  await page.locator('#c3 input').fill('<b>bold</b> & more');
  await page.locator('#c3 input').press('Enter');
  // A list choice, a combo choice and a radio button, in order.
  await page.locator('#c9 select').selectOption('1');
  await page.locator('#c10 select').selectOption('2');
  await page.locator('#c8 input').check();
  await settled();
  assert.equal(await page.locator('#c7 input').isChecked(), false);
  assert.equal(loads(), loadsBefore, 'no page load for events');
  await shot(page, 'after-events');

  await page.reload();
  assert.equal(await page.locator('#c3 input').inputValue(), '<b>bold</b> & more');
  assert.equal(await page.locator('#c2 input').inputValue(), 'Item 2');
  assert.equal(await page.locator('#c9 select').inputValue(), '1');
  assert.equal(await page.locator('#c10 select').inputValue(), '2');
  assert.equal(await page.locator('#c8 input').isChecked(), true);
  assert.deepEqual(problems, []);
  await context.close();
});

test('two browsers hold sessions of their own', async () => {
  const a = await openSession();
  const b = await openSession();
  assert.notEqual(a.page.url(), b.page.url());
  await a.page.locator('#c15 button[data-button="last"]').click();
  await until(async () => (await inputValue(a.page, '#c2 input')) === 'Item 25', 'the last record');
  await b.page.reload();
  assert.equal(await b.page.locator('#c2 input').inputValue(), 'Item 1');
  // One browser's address opened in the other's context: its cookie does not fit.
  const stolen = await b.page.goto(a.page.url());
  assert.equal(stolen.status(), 403);
  await a.context.close();
  await b.context.close();
});
