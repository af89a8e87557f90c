// The browser player in a real browser: Debian's chromium, headless, on the page served from
// build-web/. The page's deterministic mode must show what the native headless player shows at
// the same virtual times, pixel for pixel; a dropped show folder must play; a damaged file
// must give the player's message band; the speaker must reach the page's sound output.
//
// Usage: node tests/web/page_test.js [BUILD_WEB_DIR] [NATIVE_BUILD_DIR]
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve} = require('./static_server');
const {decodePng} = require('./png');

const root = path.resolve(__dirname, '..', '..');
const webDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const nativeDir = path.resolve(process.argv[3] || path.join(root, 'build'));
const projector = path.join(nativeDir, 'src', 'projector');
const seqtool = path.join(nativeDir, 'tools', 'seqtool', 'seqtool');
const demoShow = path.join(nativeDir, 'demo', 'show');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'projector-web-'));

// The first microsecond at which the BIOS tick count reaches `ticks`, as milliseconds text.
const stopOfTicks = (ticks) => {
  const micros = (BigInt(ticks) * 65536n * 1000000n + 1193181n) / 1193182n;
  return `${micros / 1000n}.${String(micros % 1000n).padStart(3, '0')}`;
};

// The native player, headless: the last page as indices and as the PNG's RGB.
const runNative = (name, args, ticks, keys) => {
  const dump = path.join(work, `${name}.raw`);
  const png = path.join(work, `${name}.png`);
  const stats = path.join(work, `${name}.json`);
  const keyArgs = [];
  if (keys) {
    const keyFile = path.join(work, `${name}.keys`);
    fs.writeFileSync(keyFile, keys.map(([ms, key]) => `${ms} ${key}\n`).join(''));
    keyArgs.push('--keys', keyFile);
  }
  childProcess.execFileSync(projector, ['--headless', '--max-ticks', String(ticks), ...keyArgs,
    '--dump-screen', dump, '--screenshot', png, '--stats', stats, ...args],
  {stdio: ['ignore', 'ignore', 'ignore']});
  return {indices: fs.readFileSync(dump), rgb: decodePng(fs.readFileSync(png)),
          stats: JSON.parse(fs.readFileSync(stats, 'utf8'))};
};

const waitFor = async (page, what, test, seconds = 30) => {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const state = await page.evaluate(() => window.projector && window.projector.state());
    if (state && test(state)) return state;
    if (state && state.phase === 'error') throw new Error(`the page stopped: ${state.error}`);
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(state)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};

// The page's last picture: its colour indices, and the canvas's own pixels as RGB.
const pageShows = async (page) => {
  const shown = await page.evaluate(() => {
    const view = window.projector.page();
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000)
      text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    return {...view, canvas: btoa(text), canvasHeight: canvas.height};
  });
  const rgba = Buffer.from(shown.canvas, 'base64');
  const rgb = Buffer.alloc(rgba.length / 4 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgba.copy(rgb, j, i, i + 3);
  return {indices: Buffer.from(shown.indices, 'base64'), rgb, height: shown.height,
          canvasHeight: shown.canvasHeight};
};

const samePicture = (shown, native, what, rows = 480) => {
  assert.strictEqual(shown.indices.length, 640 * rows, `${what}: the page's size`);
  assert.strictEqual(native.indices.length, shown.indices.length, `${what}: the native size`);
  assert.strictEqual(shown.canvasHeight, rows, `${what}: the canvas's size`);
  const differing = (a, b, step) => {
    let count = 0;
    let first = -1;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] === b[i]) continue;
      if (first < 0) first = Math.floor(i / step);
      ++count;
    }
    return count ? `${count} values differ, the first at pixel ${first % 640},` +
        `${Math.floor(first / 640)}` : '';
  };
  assert.strictEqual(differing(shown.indices, native.indices, 1), '', `${what}: colour indices`);
  assert.strictEqual(native.rgb.width, 640, `${what}: the screenshot's width`);
  assert.strictEqual(differing(shown.rgb, native.rgb.pixels, 3), '', `${what}: canvas colours`);
};

// Drops files onto the page as a visitor drops them from a file manager.
const drop = (page, files) => page.evaluate((list) => {
  const transfer = new DataTransfer();
  for (const file of list) {
    const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], file.name));
  }
  document.getElementById('stage').dispatchEvent(
      new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
}, files.map((f) => ({name: f.name, base64: f.bytes.toString('base64')})));

const fileOf = (folder, name) => ({name, bytes: fs.readFileSync(path.join(folder, name))});

const compileScript = (name, text) => {
  const source = path.join(work, `${name}.txt`);
  const script = path.join(work, name);
  fs.writeFileSync(source, text);
  childProcess.execFileSync(seqtool, ['script', 'compile', source, script], {stdio: 'ignore'});
  return {name, bytes: fs.readFileSync(script)};
};

const cases = [];
const test = (name, body) => cases.push({name, body});

let browser;
let site;
const open = async (query, settings = {}) => {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  await page.setViewport({width: 1400, height: 1100});
  await page.goto(`${site}index.html${query}`);
  return page;
};

// The demo show with a key script, at several virtual times: each time a fresh page.
test('the demo show in the deterministic mode matches the native player', async () => {
  const keys = [[2500, 'Space'], [7000.5, 'KP-Plus'], [12000, 'Enter']];
  const query = keys.map(([ms, key]) => `${ms}:${key}`).join(',');
  const times = [[30, false], [75, false], [160, false], [330, false], [75, true]];
  for (const [ticks, ega] of times) {
    const what = `tick ${ticks}${ega ? ' (EGA)' : ''}`;
    const native = runNative(`demo-${ticks}${ega ? '-ega' : ''}`,
                             ['--dir', demoShow, ...(ega ? ['--ega'] : [])], ticks, keys);
    const page = await open(`?headless=1${ega ? '&ega=1' : ''}&keys=${encodeURIComponent(query)}` +
                            `&stop=${stopOfTicks(ticks)}`);
    const state = await waitFor(page, `the end at ${what}`, (s) => s.phase === 'ended');
    samePicture(await pageShows(page), native, what, ega ? 350 : 480);
    assert.strictEqual(state.virtualMs * 1000, Math.round(Number(stopOfTicks(ticks)) * 1000));
    await page.close();
  }
});

// Folders dropped onto the page, each played by the show-folder rule.
test('a dropped show folder plays by the show-folder rule', async () => {
  const tour = compileScript('TOUR.SHW', 'NOP\nLOAD "ZEP00.SEQ"\nPLAY\nLOAD "ZEP10.SEQ"\nPLAY\n');
  const folders = [
    {what: 'one show script', files: [tour, fileOf(demoShow, 'ZEP00.SEQ'),
      fileOf(demoShow, 'ZEP10.SEQ')], native: ['--script', path.join(work, 'TOUR.SHW')]},
    {what: 'only sequences', files: [fileOf(demoShow, 'ZEP00.SEQ'), fileOf(demoShow, 'ZEP10.SEQ')],
     choose: 'ZEP00.SEQ', native: ['--play', 'ZEP00.SEQ']},
  ];
  for (const folder of folders) {
    const dir = path.join(work, folder.what.replace(/ /g, '-'));
    fs.mkdirSync(dir);
    for (const file of folder.files) fs.writeFileSync(path.join(dir, file.name), file.bytes);
    // The show's first picture: the first of these times at which the native player shows one.
    let ticks;
    let native;
    for (ticks of [10, 20, 40, 80, 160]) {
      native = runNative(path.basename(dir), ['--dir', dir, ...folder.native], ticks);
      if (native.indices.some((v) => v !== 0)) break;
    }
    const page = await open(`?headless=1&stop=${stopOfTicks(ticks)}`);
    await waitFor(page, 'the demo show', (s) => s.phase === 'running' || s.phase === 'ended');
    await drop(page, folder.files);
    if (folder.choose) {
      const state = await waitFor(page, 'the list of shows', (s) => s.phase === 'choose');
      assert.strictEqual(state.show, 'dropped files');
      const names = await page.$$eval('#card-choices button', (b) => b.map((x) => x.textContent));
      assert.deepStrictEqual(names, ['ZEP00.SEQ', 'ZEP10.SEQ']);
      const [button] = await page.$$(`xpath/.//button[text()="${folder.choose}"]`);
      await button.click();
    }
    await waitFor(page, `${folder.what}: its end`, (s) => s.phase === 'ended' &&
        s.show !== 'The projector demo show');
    const shown = await pageShows(page);
    assert.ok(shown.indices.some((v) => v !== 0), `${folder.what}: a picture is shown`);
    samePicture(shown, native, folder.what);
    await page.close();
  }
});

// A picked show whose file is damaged gets the player's message band, drawn as the native
// player draws it; a folder with nothing to play says so in the page.
test('a damaged file shows the player\'s message band', async () => {
  const dir = path.join(work, 'damaged');
  fs.mkdirSync(dir);
  // A sequence file grown past what the player loads (65,535 bytes), by damage.
  const bytes = Buffer.alloc(70000, 0x5a);
  bytes.write('SEQ', 0, 'latin1');
  const damaged = {name: 'BIG.SEQ', bytes};
  fs.writeFileSync(path.join(dir, damaged.name), damaged.bytes);
  const native = runNative('damaged', ['--dir', dir, '--play', 'BIG.SEQ'], 200);
  assert.notStrictEqual(native.stats.message, null, 'the native player shows a message');
  const page = await open('?headless=1&stop=10000');
  await waitFor(page, 'the demo show', (s) => s.phase !== 'loading');
  await drop(page, [damaged]);
  await waitFor(page, 'the list of shows', (s) => s.phase === 'choose');
  await page.click('#card-choices button');
  const state = await waitFor(page, 'the message', (s) => s.phase === 'ended' && s.show === 'BIG.SEQ');
  assert.strictEqual(state.message, native.stats.message);
  samePicture(await pageShows(page), native, 'the message band');

  await drop(page, [{name: 'NOTES.TXT', bytes: Buffer.from('no show here\n')}]);
  await waitFor(page, 'the folder\'s answer', (s) => s.show === 'NOTES.TXT' && s.phase === 'ended');
  const band = await page.$eval('#band', (b) => (b.hidden ? '' : b.textContent));
  assert.ok(band.includes('holds no show script and no sequence file'), band);
  await page.close();
});

// Only the player's nine switches reach its scanner: the page's own parameters (headless=1
// would read as S=1), unknown letters and values that would smuggle in more switches do not.
test('the switches of the address reach the player, and only they', async () => {
  const report = childProcess.execFileSync(projector, ['V=1', 'R=1', 'T=50']).toString('latin1');
  const page = await open('?headless=1&V=1&R=1&t=50&X=9&K=1%20S=1');
  const state = await waitFor(page, 'the settings report', (s) => s.phase === 'ended');
  assert.strictEqual(state.switches, 'T=50 R=1 V=1');
  assert.strictEqual(state.console, report);
  await page.close();
});

// A deterministic run that cannot start says why in the page, as the native player's usage
// errors do on standard error.
test('a bad key script or end time is refused in the page', async () => {
  for (const [query, says] of [['keys=1500', 'TIME:KEY'], ['keys=100:Nope', 'Nope'],
    ['keys=100:Escape,50:Enter,x:y', 'line 3'], ['stop=soon', 'milliseconds']]) {
    const page = await open(`?headless=1&${query}`);
    const state = await waitFor(page, query, (s) => s.phase === 'ended');
    assert.strictEqual(state.status, 2, query);
    const band = await page.$eval('#band', (b) => (b.hidden ? '' : b.textContent));
    assert.ok(band.includes(says), `${query}: the band says "${band}"`);
    await page.close();
  }
});

// A visitor's key starts the show and its sound: through the AudioWorklet, and through the
// fallback of pages that are not a secure context.
test('the speaker reaches the sound output after a key', async () => {
  for (const [query, kind] of [['', 'worklet'], ['?sound=basic', 'script-processor']]) {
    const page = await open(query);
    await waitFor(page, 'the start card', (s) => s.phase === 'card');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the show', (s) => s.phase === 'running');
    const until = Date.now() + 20000;
    let audio;
    do {
      await new Promise((resolve) => setTimeout(resolve, 100));
      audio = await page.evaluate(() => window.projector.audio());
    } while ((audio.fromEngine === 0 || audio.loud === 0) && Date.now() < until);
    assert.strictEqual(audio.kind, kind);
    assert.ok(audio.fromEngine > 0, `${kind}: samples from the engine were played`);
    assert.ok(audio.loud > 0, `${kind}: the show's sound was heard`);
    await page.close();
  }
});

// The show's clock stands still while the tab is hidden and goes on from there; a show that
// waits for the visitor's key leaves the page its frames.
test('a hidden tab pauses the show, and a wait for a key keeps the page alive', async () => {
  const page = await open('');
  await waitFor(page, 'the start card', (s) => s.phase === 'card');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the show', (s) => s.phase === 'running' && s.virtualMs > 300);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden);
  const hidden = (await page.evaluate(() => {
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) window.visibleAgainAt = performance.now();
    });
    return window.projector.state();
  })).virtualMs;
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.strictEqual((await page.evaluate(() => window.projector.state())).virtualMs, hidden);
  await page.bringToFront();
  await other.close();
  await waitFor(page, 'the show to go on', (s) => s.virtualMs > hidden);
  // The show may only have gone on for as long as the tab has been visible again (and a frame),
  // however slowly a loaded machine switched tabs; the hidden second must not count.
  const back = await page.evaluate(() => ({virtualMs: window.projector.state().virtualMs,
    visibleMs: performance.now() - window.visibleAgainAt}));
  assert.ok(back.virtualMs - hidden <= back.visibleMs + 100,
            `the show went on from ${hidden} ms to ${back.virtualMs} ms in ` +
            `${back.visibleMs.toFixed(0)} ms of a visible tab`);

  const bytes = Buffer.alloc(70000, 0x5a);
  await drop(page, [{name: 'BIG.SEQ', bytes}]);
  await waitFor(page, 'the list of shows', (s) => s.phase === 'choose' && s.show === 'BIG.SEQ');
  await page.click('#card-choices button');
  await waitFor(page, 'the message band', (s) => s.phase === 'running' && s.message >= 0);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    let count = 0;
    const next = () => (++count === 10 ? resolve(count) : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  assert.strictEqual(frames, 10);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the end card', (s) => s.phase === 'ended');
  assert.strictEqual(await page.$eval('#card-button', (b) => b.hidden ? '' : b.textContent),
                     'play again');
  await page.close();
});

// The picture takes the largest whole factor of device pixels that fits the window (EGA's rows
// at 4:3), and a window smaller than the stored picture still shows all of it.
test('the picture is scaled to the window by whole factors, and shrinks into a small one',
     async () => {
  const rooms = [
    {width: 1400, height: 1100, ega: false, shows: [1280, 960]},
    {width: 2600, height: 1700, ega: false, shows: [1920, 1440]},
    {width: 700, height: 620, ega: false, shows: [640, 480]},
    {width: 1000, height: 800, deviceScaleFactor: 2, ega: false, shows: [640, 480]},
    {width: 1400, height: 1100, ega: true, shows: [933, 700]},
    {width: 480, height: 420, ega: false},
  ];
  for (const room of rooms) {
    const what = `${room.width} x ${room.height}${room.ega ? ' (EGA)' : ''}` +
        `${room.deviceScaleFactor ? ` at ${room.deviceScaleFactor} device pixels` : ''}`;
    const page = await browser.newPage();
    await page.setViewport(room);
    await page.goto(`${site}index.html?headless=1&stop=2000${room.ega ? '&ega=1' : ''}`);
    await waitFor(page, what, (s) => s.phase === 'ended');
    const box = await page.$eval('#screen', (c) => {
      const r = c.getBoundingClientRect();
      return {left: r.left, right: r.right, width: r.width, height: r.height,
              room: document.documentElement.clientWidth};
    });
    if (room.shows) {
      assert.deepStrictEqual([box.width, box.height], room.shows, what);
    } else {
      assert.ok(box.left >= 0 && box.right <= box.room, `${what}: all of it is in the window`);
      assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 3, `${what}: 4:3, not ${box.width}`);
    }
    await page.close();
  }
});

// What the page costs: the bytes a visitor transfers (with gzip) and the time from the
// navigation to the demo show's first picture, the start card passed at once.
const measure = async () => {
  let total = 0;
  for (const file of ['index.html', 'style.css', 'player.js', 'audio-worklet.js', 'projector.js',
    'projector.wasm'])
    total += zlib.gzipSync(fs.readFileSync(path.join(webDir, file)), {level: 9}).length;
  console.log(`page transferred size: ${total} bytes with gzip (wasm, JavaScript, page; ` +
              'without the show files)');
  const page = await open('');
  const card = await waitFor(page, 'the start card', (s) => s.phase === 'card');
  await page.mouse.click(700, 300);
  const shown = await waitFor(page, 'the first picture', (s) => s.firstPictureMs !== null);
  console.log(`time to first picture: ${shown.firstPictureMs.toFixed(0)} ms after the load ` +
              `began (start card at ${card.loadedMs.toFixed(0)} ms, clicked at once)`);
  await page.close();
};

(async () => {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'projector-chromium-'))}`,
    '--autoplay-policy=user-gesture-required', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const {server, url} = await serve(webDir);
  site = url;
  browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                    headless: true, args});
  let passed = 0;
  let failed = 0;
  try {
    await measure();
    for (const c of cases) {
      try {
        await c.body();
        ++passed;
        console.log(`ok: ${c.name}`);
      } catch (error) {
        ++failed;
        console.log(`FAILED: ${c.name}\n  ${error.stack || error}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.log(`the page test could not run: ${error.stack || error}`);
  process.exit(1);
});
