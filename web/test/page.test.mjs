// The page in Debian's Chromium: start-up, the three ways to recalculate,
// the window's corrections and messages, the CSV against daisyworld-export,
// the clipboard, the drawing at twice the pixels, the page on phones and
// tablets, and the page installed and offline; the memory switch, the run
// through time against daisyworld-run, the hysteresis loop, and the planet
// on a lattice against daisyworld-run --lattice; the notes beside corrected
// boxes, the tabs and the keyboard, the state in the address, the lessons,
// and an accessibility audit of every view with axe-core. Measures the
// page's load, its requests and the planet's frames and writes them to the
// report and into docs/browser.md; pictures the page for the docs; no
// check here depends on time.
//
//   DAISY_WEB_SITE=build-web/site DAISY_EXPORT=build/tools/daisyworld-export \
//       node web/test/page.test.mjs

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const site = path.resolve(process.env.DAISY_WEB_SITE ?? 'build-web/site');
const exportTool = path.resolve(process.env.DAISY_EXPORT ?? 'build/tools/daisyworld-export');
const runTool = path.resolve(process.env.DAISY_RUN ?? path.join(path.dirname(exportTool), 'daisyworld-run'));
const reportPath = process.env.DAISY_WEB_REPORT ?? path.join(site, '..', 'page-report.txt');
// The module carries the model's steady states since sweeps may settle to
// them (about 37 kB), though the page's views settle by the window's rule,
// the report chart's layout (117 kB: the page loaded 535,833 bytes with
// it), and then the planet's legend, the species' albedos one by one and
// the equilibrium's attracting states (563,150 bytes with them all); then
// the page's own words, its lessons, the notes beside corrected boxes and
// the state in the address (38,830 bytes more: 601,980). The lattice's
// temperature field and heredity brought the module to 523,952 bytes
// (629,745 in all); the planet's heat flow and mutation sliders, the field's
// picture and key and the mean albedo's panel then added 16,848 (646,593),
// and sweeps of up to 100 species brought the module to 545,110 bytes
// (656,781 in all).
const PageBudgetBytes = 660 * 1000;
// The page on a phone, for the README.
const phoneShot = fileURLToPath(new URL('../../docs/web-phone.png', import.meta.url));
// The run through time and the loop, for the README.
const timeShot = fileURLToPath(new URL('../../docs/web-time.png', import.meta.url));
const loopShot = fileURLToPath(new URL('../../docs/web-loop.png', import.meta.url));
const planetShot = fileURLToPath(new URL('../../docs/web-planet.png', import.meta.url));
// Each view at each width, and the lessons, for the docs.
const docsShot = (name) => fileURLToPath(new URL(`../../docs/${name}.png`, import.meta.url));
// The page's figures in the docs, written from each complete run between
// these two lines.
const figuresPage = fileURLToPath(new URL('../../docs/browser.md', import.meta.url));
const FiguresBegin = '<!-- page figures: written by web/test/page.test.mjs from its last run -->';
const FiguresEnd = '<!-- end of page figures -->';
const axeScript = fileURLToPath(new URL('../node_modules/axe-core/axe.min.js', import.meta.url));

const Types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.txt': 'text/plain; charset=utf-8',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

// The site's files as a static host would serve them, on a free port.
function serve(root) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = path.join(root, name === '/' ? 'index.html' : name);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {
            'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream',
            // Isolated, the page's clock ticks in microseconds, not in 100 µs.
            'Cross-Origin-Opener-Policy': 'same-origin',
            'Cross-Origin-Embedder-Policy': 'require-corp',
        });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let base;
let browser;
let chromiumVersion = '';
const report = [];

before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'index.html')), `no page in ${site}: run web/build.sh`);
    assert.ok(fs.existsSync(exportTool), `no ${exportTool}: build the native tree first`);
    server = await serve(site);
    base = `http://127.0.0.1:${server.address().port}/`;
    // Playwright starts Chromium on a fresh profile of its own each time
    // and removes it on close.
    browser = await chromium.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--disable-quic'],
    });
    chromiumVersion = browser.version().split('.')[0];
});

after(async () => {
    if (referencePage) await closePage(referencePage);
    await browser?.close();
    server?.close();
    if (report.length) {
        fs.writeFileSync(reportPath, report.join('\n') + '\n');
        console.log(report.join('\n'));
    }
    writeFigures();
});

// The report into the docs, once a run has measured it all: what the docs
// say of the page's size and speed is what the build measured.
function writeFigures() {
    const complete = ['everything the page loads', '"Calculate" in the page (daisyworld.js)',
        'a frame of the planet'].every((start) => report.some((line) => line.startsWith(start)));
    if (!complete) return;
    const text = fs.readFileSync(figuresPage, 'utf8');
    const from = text.indexOf(FiguresBegin);
    const to = text.indexOf(FiguresEnd);
    if (from < 0 || to < from) return;
    const block = [FiguresBegin, '', `In Chromium ${chromiumVersion} (headless):`, '',
        ...report.map((line) => `- ${line}`), `- the budget of everything the page loads: ${PageBudgetBytes} bytes`,
        '', FiguresEnd].join('\n');
    fs.writeFileSync(figuresPage, text.slice(0, from) + block + text.slice(to + FiguresEnd.length));
}

// --- Helpers ----------------------------------------------------------------

// A fresh page with the first chart drawn; its errors fail the test.
// Without `vectors` the page sees a browser that lacks WebAssembly's 128-bit
// vectors and loads the build for such browsers.
// A `screen` ({ width, height, scale }) is a phone's or tablet's: the page is
// laid out for that many CSS pixels, as a mobile browser lays it out.
async function openPage({ scale = 1, url = base, permissions = [], vectors = true, screen } = {}) {
    const context = await browser.newContext(screen
        ? { viewport: { width: screen.width, height: screen.height }, deviceScaleFactor: screen.scale,
            isMobile: screen.mobile ?? true, hasTouch: screen.mobile ?? true, acceptDownloads: true }
        : { deviceScaleFactor: scale, acceptDownloads: true });
    if (permissions.length) await context.grantPermissions(permissions, { origin: base });
    if (!vectors) await context.addInitScript(() => { WebAssembly.validate = () => false; });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.errors = errors;
    await page.goto(url);
    await page.evaluate(() => window.daisyPage.ready);
    page.module = await page.evaluate(() => [...document.scripts]
        .map((s) => s.src.split('/').pop()).find((name) => name.startsWith('daisyworld')));
    return page;
}

async function closePage(page) {
    assert.deepEqual(page.errors, [], 'errors in the page');
    await page.context().close();
}

const boxIds = ['species', 'whitest', 'blackest'];

function boxes(page) {
    return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), boxIds);
}

// Sets the texts as a user's editing would leave them, without a key that
// could start a request.
async function setBoxes(page, texts) {
    await page.evaluate(([ids, values]) => {
        ids.forEach((id, i) => { document.getElementById(id).value = values[i]; });
    }, [boxIds, texts]);
}

function caption(page) {
    return page.evaluate(() => document.getElementById('caption').textContent);
}

// The canvas's pixels: size, a digest, and how many pixels are not white.
function chart(page) {
    return page.evaluate(() => {
        const c = document.getElementById('chart');
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const px = new Uint32Array(data.buffer);
        let hash = 2166136261;
        let ink = 0;
        for (const p of px) {
            hash = Math.imul(hash ^ p, 16777619) >>> 0;
            if (p !== 0xffffffff) ++ink;
        }
        return { width: c.width, height: c.height, hash, ink };
    });
}

// How many pure black pixels each row of the canvas holds.
function blackRows(page) {
    return page.evaluate(() => {
        const c = document.getElementById('chart');
        const px = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
        const black = [];
        for (let y = 0; y < c.height; ++y) {
            let n = 0;
            for (let x = 0; x < c.width; ++x) n += px[y * c.width + x] === 0xff000000;
            black.push(n);
        }
        return black;
    });
}

// The texts of the report chart on show; none for the window's chart.
function chartTexts(page) {
    return page.evaluate(() => window.daisyPage.chartTexts());
}

async function dialogShown(page) {
    return page.evaluate(() => {
        const d = document.getElementById('error');
        return d.open ? {
            title: document.getElementById('error-title').textContent,
            text: document.getElementById('error-text').textContent,
            buttons: [...d.querySelectorAll('button')].map((b) => b.textContent),
            modal: d.matches(':modal'),
        } : null;
    });
}

// The chart a request draws from these texts, on a page of its own. A
// request depends on nothing but its texts and the switch, so one page
// serves every reference.
let referencePage = null;

async function referenceChart(texts, heat) {
    referencePage ??= await openPage();
    await setBoxes(referencePage, texts);
    await referencePage.evaluate((h) => { document.getElementById('heat').checked = h; }, heat);
    await referencePage.click('#calculate');
    return chart(referencePage);
}

// The page reads its boxes as the window does, texts that are no number
// included; so does the export tool when asked. A range is the loop's
// luminosities, [from, to].
function exportCsv(texts, heat, memory = false, range = null) {
    const args = ['--quiet', '--as-window', '--csv', '-', '--species', texts[0],
        '--white', texts[1], '--black', texts[2]];
    if (heat) args.push('--heat-then-cool');
    if (memory) args.push('--memory');
    if (range) args.push('--luminosity', `${range[0]}..${range[1]}`);
    return execFileSync(exportTool, args, {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        stdio: ['ignore', 'pipe', 'ignore'],
    });
}

function runCsv(args) {
    return execFileSync(runTool, ['--quiet', '--csv', '-', ...args], {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        stdio: ['ignore', 'pipe', 'ignore'],
    });
}

// Whether the export tool has grown memory sweeps yet.
function exportHasMemory() {
    return execFileSync(exportTool, ['--help'], {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    }).toString().includes('--memory');
}

// The bytes the CSV link downloads as the page stands.
async function downloadedCsv(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv')]);
    return { bytes: fs.readFileSync(await download.path()), name: download.suggestedFilename() };
}

// A slider, the run's unless named, moved to a factor as a reader's drag
// leaves it.
async function slideTo(page, factor, id = 'luminosity') {
    await page.locator(`#${id}`).fill(String(factor));
}

// The CSV link's file for each case, against daisyworld-export's; then a
// text the window rejects, which shows its message and downloads nothing.
async function checkCsv(page, cases) {
    for (const [texts, heat] of cases) {
        const name = `${page.module} ${texts.join(' ')}${heat ? ' heat then cool' : ''}`;
        await setBoxes(page, texts);
        await page.evaluate((h) => { document.getElementById('heat').checked = h; }, heat);
        const before = await chart(page);
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv')]);
        const bytes = fs.readFileSync(await download.path());
        assert.ok(bytes.equals(exportCsv(texts, heat)), `${name}: the CSV differs`);
        assert.equal(download.suggestedFilename(), 'daisyworld.csv');
        // The link neither corrects the boxes nor draws.
        assert.deepEqual(await boxes(page), texts, name);
        assert.deepEqual(await chart(page), before, name);
    }

    await setBoxes(page, ['abc', '0.8', '0.2']);
    let downloads = 0;
    page.on('download', () => ++downloads);
    await page.click('#csv');
    assert.equal((await dialogShown(page))?.text, "'abc' is not a valid integer value.");
    await page.getByRole('button', { name: 'OK' }).click();
    await page.waitForTimeout(200);
    assert.equal(downloads, 0, 'a CSV for texts the window rejects');
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The median time of a "Calculate" for two inputs, with the time in the
// WebAssembly and in painting; into the report.
async function measureRequests(page) {
    assert.ok(await page.evaluate(() => window.crossOriginIsolated), 'a coarse clock');
    const runs = 201;
    const cases = [[['2', '0.8', '0.2'], '2 species 0.2 to 0.8'],
        [['10', '1', '0'], '10 species 0 to 1']];
    // The browser first runs WebAssembly from a quick translation and
    // optimises what runs often on a thread of its own: the figures
    // are for the optimised code, once that thread has had its time.
    for (const [texts] of cases) {
        await setBoxes(page, texts);
        await page.evaluate(() => { for (let i = 0; i < 30; ++i) window.daisyPage.calculate(); });
    }
    await page.waitForTimeout(2000);
    for (const [texts, label] of cases) {
        await setBoxes(page, texts);
        const samples = await page.evaluate((n) => {
            const all = { whole: [], request: [], paint: [] };
            for (let i = 0; i < n; ++i) {
                const start = performance.now();
                window.daisyPage.calculate();
                all.whole.push(performance.now() - start);
                all.request.push(window.daisyPage.times.request);
                all.paint.push(window.daisyPage.times.paint);
            }
            return all;
        }, runs);
        const us = (values) => `${(median(values) * 1000).toFixed(0)} µs`;
        report.push(`"Calculate" in the page (${page.module}), ${label}: median ${us(samples.whole)} ` +
            `of ${runs} (WebAssembly ${us(samples.request)}, painting ${us(samples.paint)})`);
    }
    await closePage(page);
}


// Where each control and its label stand, the canvas's size in CSS and
// device pixels, and whether the page scrolls sideways. Each control is
// first scrolled into view, as a reader would scroll to it.
const controlIds = ['species', 'whitest', 'blackest', 'heat', 'memory', 'calculate', 'copy', 'csv',
    'view-sweep', 'view-time', 'view-loop', 'view-planet'];
const runControlIds = ['species', 'whitest', 'blackest', 'calculate', 'copy', 'csv', 'view-sweep',
    'view-time', 'view-loop', 'view-planet', 'luminosity', 'play', 'cull', 'speed', 'start'];
const planetControlIds = ['species', 'whitest', 'blackest', 'calculate', 'copy', 'csv', 'view-sweep',
    'view-time', 'view-loop', 'view-planet', 'planet-luminosity', 'planet-diffusion', 'planet-mutation',
    'planet-play'];
const loopControlIds = ['species', 'whitest', 'blackest', 'calculate', 'copy', 'csv', 'view-sweep',
    'view-time', 'view-loop', 'view-planet', 'loop-from', 'loop-to'];

function layoutOf(page, ids = controlIds) {
    return page.evaluate((ids) => {
        const edges = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        };
        const controls = ids.map((id) => {
            const control = document.getElementById(id);
            control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
            const label = document.querySelector(`label[for="${id}"]`);
            return { id, box: edges(control), label: label && edges(label),
                panel: edges(document.querySelector('.panel')) };
        });
        window.scrollTo(0, 0);
        const c = document.getElementById('chart');
        const css = c.getBoundingClientRect();
        return {
            controls,
            canvas: { width: c.width, height: c.height, cssWidth: css.width, cssHeight: css.height },
            scrollWidth: document.scrollingElement.scrollWidth,
            width: window.innerWidth,
            height: window.innerHeight,
            ratio: window.devicePixelRatio,
            touch: window.matchMedia('(any-pointer: coarse)').matches,
            flowing: window.matchMedia('(max-width: 685px), (any-pointer: coarse)').matches,
        };
    }, ids);
}

// Controls whose label stands beside them on the same row.
const besideIds = new Set(['luminosity', 'speed', 'start', 'loop-from', 'loop-to', 'planet-luminosity']);

// The page's layout on a screen: nothing sideways, every control reachable
// and clear of its label, a label beside its control on its row, the
// canvas at the screen's device pixels, and on a narrow or a touch screen
// every control a finger's height and the memory switch in the boxes'
// panel.
function checkLayout(layout, name) {
    const { controls, canvas, width, height, ratio } = layout;
    assert.ok(layout.scrollWidth <= width, `${name}: scrolls sideways (${layout.scrollWidth} > ${width})`);
    // Touching counts: a label needs clear space before its control.
    const overlap = (a, b) => a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    for (const { id, box, label, panel } of controls) {
        const where = `${name}: #${id} ${JSON.stringify(box)}`;
        // The page scrolls by whole CSS pixels, so a control at a fraction
        // of one (under a picture of whole device pixels) may end within one
        // of the edge it is scrolled to.
        assert.ok(box.left >= 0 && box.right <= width && box.top > -1 && box.bottom < height + 1,
            `${where} is not inside the screen`);
        if (label) assert.ok(!overlap(label, box), `${where}: its label ${JSON.stringify(label)} meets it`);
        if (label && besideIds.has(id) && !(layout.flowing && id.includes('luminosity'))) {
            assert.ok(label.top < box.bottom && box.top < label.bottom,
                `${where}: its label ${JSON.stringify(label)} is not on its row`);
        }
        if (width < 686 || layout.touch) assert.ok(box.bottom - box.top >= 44, `${where}: under 44 pixels high`);
        if (id === 'memory' && layout.flowing) {
            assert.ok(box.top >= panel.top && box.bottom <= panel.bottom, `${where}: outside ${JSON.stringify(panel)}`);
        }
    }
    assert.equal(canvas.width, Math.round(canvas.cssWidth * ratio), `${name}: ${JSON.stringify(canvas)}`);
    assert.equal(canvas.height, Math.round(canvas.cssHeight * ratio), `${name}: ${JSON.stringify(canvas)}`);
}

// The window and the view's own controls under it, as a picture for the
// docs.
async function viewShot(page, file) {
    const clip = await page.evaluate(() => {
        const page = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left + window.scrollX, right: r.right + window.scrollX,
                top: r.top + window.scrollY, bottom: r.bottom + window.scrollY };
        };
        const area = page(document.querySelector('.window'));
        const panel = page(document.getElementById('view-panel'));
        const top = Math.max(0, Math.floor(area.top) - 8);
        return { x: 0, y: top, width: Math.ceil(Math.max(area.right, panel.right)) + 8,
            height: Math.ceil(panel.bottom) + 8 - top };
    });
    await page.screenshot({ path: file, clip, fullPage: true });
}

// The row of the x axis, the chart's longest black row, and how thick it is.
async function axisRows(page) {
    const rows = await blackRows(page);
    const axis = rows.indexOf(Math.max(...rows));
    const heavy = (y) => rows[y] > rows[axis] / 2;
    let top = axis;
    let bottom = axis;
    while (heavy(top - 1)) --top;
    while (heavy(bottom + 1)) ++bottom;
    return { axis, thick: bottom - top + 1 };
}

// --- Tests ------------------------------------------------------------------

// A guard against a page that hangs, long enough for the whole suite on a
// busy machine: the lessons, the audit and the pictures take minutes there.
describe('DaisyWorld page', { timeout: 900_000 }, () => {
    test('opens with the default chart drawn, its caption and named controls', async () => {
        const loaded = [];
        const context = await browser.newContext();
        const page = await context.newPage();
        page.on('response', async (response) => {
            loaded.push({ url: response.url(), bytes: (await response.body()).length });
        });
        await page.goto(base);
        await page.evaluate(() => window.daisyPage.ready);

        assert.deepEqual(await boxes(page), ['2', '0.8', '0.2']);
        assert.equal(await page.isChecked('#heat'), false);
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2');
        const shown = await chart(page);
        assert.equal(shown.width, 601);
        assert.equal(shown.height, 305);
        assert.ok(shown.ink > 1000, 'the chart is blank');
        assert.equal(await dialogShown(page), null);

        // The curves in the chart's colours: red, blue and green among them.
        const colours = await page.evaluate(() => {
            const c = document.getElementById('chart');
            const px = new Uint32Array(c.getContext('2d').getImageData(0, 0, 601, 305).data.buffer);
            const count = (v) => px.filter((p) => p === v).length;
            return [count(0xff0000ff), count(0xffff0000), count(0xff008000)];
        });
        colours.forEach((n) => assert.ok(n > 100, `colours ${colours}`));

        // The window's value tip over the plot, nothing beside it.
        const area = await page.locator('#chart').boundingBox();
        await page.mouse.move(area.x + 200, area.y + 150);
        await page.waitForFunction(() => document.getElementById('chart').title !== '');
        const tip = await page.getAttribute('#chart', 'title');
        assert.match(tip, /^Point \d+\nX: [0-9.]+\nIf no life: /, tip);
        await page.mouse.move(area.x + 590, area.y + 300);
        await page.waitForFunction(() => document.getElementById('chart').title === '');

        const img = page.getByRole('img', { name: 'DaisyWorld chart' });
        assert.equal(await img.count(), 1);
        assert.equal(await img.evaluate((c) =>
            document.getElementById(c.getAttribute('aria-describedby')).textContent),
        '2 Species of Daisy between albedos 0.8 and 0.2');
        const labels = {
            'Num Daisies': 'species', 'Whitest Albedo': 'whitest', 'Blackest Albedo': 'blackest',
            'Heat then cool': 'heat', 'With memory': 'memory',
            'Steps per frame': 'speed', Start: 'start',
        };
        for (const [label, id] of Object.entries(labels)) {
            assert.equal(await page.getByLabel(label, { exact: true }).getAttribute('id'), id, label);
            assert.equal(await page.locator(`label[for="${id}"]`).textContent(), label);
        }
        for (const name of ['Sweep', 'Through time', 'Hysteresis loop', 'Planet']) {
            assert.equal(await page.getByRole('tab', { name, exact: true }).count(), 1, name);
        }
        for (const name of ['Calculate', 'ToClipBrd']) {
            assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
        }
        assert.equal(await page.getByRole('button', { name: 'Exit' }).count(), 0);
        assert.equal(await page.getByRole('link', { name: 'CSV' }).count(), 1);
        assert.equal(await page.title(), "Tolver's DaisyWorld Simulator");

        const bytes = loaded.reduce((sum, r) => sum + r.bytes, 0);
        const firstChart = await page.evaluate(() =>
            performance.getEntriesByName('daisy-first-chart')[0].startTime);
        report.push(`everything the page loads: ${bytes} bytes in ${loaded.length} files ` +
            `(${loaded.map((r) => `${path.basename(new URL(r.url).pathname) || 'index.html'} ${r.bytes}`).join(', ')})`);
        report.push(`navigation to first chart: ${firstChart.toFixed(1)} ms`);
        assert.ok(bytes <= PageBudgetBytes, `the page loads ${bytes} bytes`);
        const modules = loaded.map((r) => path.basename(new URL(r.url).pathname))
            .filter((name) => name.startsWith('daisyworld'));
        assert.deepEqual(modules, ['daisyworld-simd.js'], 'one module, with vectors');
        assert.ok(loaded.every((r) => !r.url.includes('favicon')), 'an extra request');
        await context.close();
    });

    test('also works opened from disk', async () => {
        const page = await openPage({ url: pathToFileURL(path.join(site, 'index.html')).href });
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2');
        assert.ok((await chart(page)).ink > 1000);
        await closePage(page);
    });

    test('fits every screen from a small phone to a wide one, chart at device pixels', async () => {
        const screens = [
            { name: 'phone', width: 360, height: 740, scale: 3 },
            { name: 'phone turned', width: 740, height: 360, scale: 3 },
            { name: 'small phone', width: 320, height: 568, scale: 2 },
            { name: 'tablet', width: 768, height: 1024, scale: 2 },
            { name: 'laptop', width: 1280, height: 800, scale: 1, mobile: false },
            { name: 'wide screen', width: 1920, height: 1080, scale: 1, mobile: false },
        ];
        for (const screen of screens) {
            const name = `${screen.name} ${screen.width} x ${screen.height} at ${screen.scale}`;
            const page = await openPage({ screen });
            const layout = await layoutOf(page);
            checkLayout(layout, name);
            const shown = await chart(page);
            assert.ok(shown.ink > 1000, `${name}: the chart is blank`);
            const room = screen.width - 16;
            if (room < 601) {
                // Laid out for the width there is, lines one device pixel wide.
                assert.ok(Math.abs(layout.canvas.cssWidth - room) < 1, `${name}: ${layout.canvas.cssWidth}`);
                assert.equal((await axisRows(page)).thick, 1, `${name}: the axis's thickness`);
                const area = await page.locator('#chart').boundingBox();
                await page.mouse.move(area.x + area.width / 3, area.y + area.height / 2);
                await page.waitForFunction(() => document.getElementById('chart').title !== '');
                assert.match(await page.getAttribute('#chart', 'title'), /^Point \d+\nX: /, name);
            } else {
                // The window's chart, painted at the screen's pixel ratio.
                assert.deepEqual([layout.canvas.cssWidth, layout.canvas.cssHeight], [601, 305], name);
                if (screen.scale === 1) {
                    assert.deepEqual(shown, await referenceChart(['2', '0.8', '0.2'], false), name);
                }
            }
            if (screen.name === 'phone') await page.screenshot({ path: phoneShot });
            if (screen.name === 'laptop') await page.screenshot({ path: docsShot('web') });
            // The other views, with the controls each shows.
            await page.click('#view-time');
            checkLayout(await layoutOf(page, runControlIds), `${name}, through time`);
            await page.click('#view-loop');
            checkLayout(await layoutOf(page, loopControlIds), `${name}, the loop`);
            assert.ok((await chart(page)).ink > 1000, `${name}: the loop is blank`);
            // The report chart, laid out for the canvas: its X axis titled.
            assert.ok((await chartTexts(page)).includes('Luminosity (\u00d7 reference)'),
                `${name}: the loop's axis title`);
            await page.click('#view-planet');
            checkLayout(await layoutOf(page, planetControlIds), `${name}, the planet`);
            // Every cell a square of whole device pixels, painted at one
            // (the page's planet has no barren ground to hatch) and scaled
            // up; the picture within the page's width, and 512 CSS pixels or
            // more where the window's layout fits.
            const cells = await page.evaluate(() => {
                const c = document.getElementById('planet');
                const r = c.getBoundingClientRect();
                return { width: c.width, css: r.width, across: r.width * window.devicePixelRatio,
                    right: r.right, room: window.innerWidth };
            });
            // Layout keeps 1/64 of a CSS pixel.
            const scaled = Math.round(cells.across) / cells.width;
            const perCell = Math.round(cells.across) / 128;
            assert.ok(Math.abs(cells.across - Math.round(cells.across)) < 0.1 && scaled >= 1 &&
                Number.isInteger(scaled) && Number.isInteger(perCell),
                `${name}: cells ${JSON.stringify(cells)}`);
            assert.equal(cells.width, 128, `${name}: cells ${JSON.stringify(cells)}`);
            assert.ok(cells.right <= cells.room, `${name}: the planet ${JSON.stringify(cells)}`);
            if (screen.width >= 686) assert.ok(cells.css >= 512, `${name}: the planet ${JSON.stringify(cells)}`);
            await closePage(page);
        }
    });

    test('a phone turned lays the chart out again for its width, without recalculating', async () => {
        const portrait = { width: 360, height: 740 };
        const landscape = { width: 740, height: 360 };
        const page = await openPage({ screen: { ...portrait, scale: 3 } });
        const upright = await chart(page);
        // Edited since the last request: turning the phone must not read it.
        await page.fill('#species', '7');
        for (const [size, name] of [[landscape, 'turned'], [portrait, 'turned back']]) {
            const before = await chart(page);
            await page.setViewportSize(size);
            await page.waitForFunction((w) => document.getElementById('chart').width !== w, before.width);
            checkLayout(await layoutOf(page), name);
            assert.equal(await page.inputValue('#species'), '7', name);
            assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2', name);
        }
        assert.deepEqual(await chart(page), upright, 'the chart turned back differs');
        await closePage(page);
    });

    test('installed, it works offline: reloaded without a network, it calculates and downloads', async () => {
        const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
        assert.equal(manifest.short_name, 'DaisyWorld');
        assert.deepEqual([manifest.start_url, manifest.display], ['.', 'standalone']);
        for (const icon of manifest.icons) {
            // A PNG's width and height stand at bytes 16 and 20.
            const png = fs.readFileSync(path.join(site, icon.src));
            const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
            assert.deepEqual([icon.type, icon.sizes], ['image/png', size], icon.src);
        }
        assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);

        const context = await browser.newContext({ acceptDownloads: true });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(base);
        await page.evaluate(() => window.daisyPage.ready);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

        await context.setOffline(true);
        await page.reload();
        assert.equal(await page.evaluate(() => window.daisyPage.ready), true, 'started offline');
        // Offline indeed: what the worker does not keep does not come.
        assert.equal(await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'failed')),
            'failed');
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2');
        await setBoxes(page, ['3', '0.7', '0.1']);
        await page.click('#calculate');
        assert.equal(await caption(page), '3 Species of Daisy between albedos 0.7 and 0.1');
        assert.deepEqual(await chart(page), await referenceChart(['3', '0.7', '0.1'], false));
        page.module = 'offline';
        await checkCsv(page, [[['3', '0.7', '0.1'], false]]);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('Enter in any box recalculates and other keys only edit', async () => {
        const cases = [
            { box: 'species', typed: '11', after: ['10', '0.8', '0.2'] },
            { box: 'species', typed: '0', after: ['0', '0.8', '0.2'] },
            { box: 'whitest', typed: '1.5', after: ['2', '1.0', '0.2'] },
            { box: 'whitest', typed: 'abc', after: ['2', '0.2', '0.2'] },
            { box: 'blackest', typed: '-0.2', after: ['2', '0.8', '0.0'] },
            { box: 'blackest', typed: '0.9', after: ['2', '0.9', '0.9'] },
        ];
        const page = await openPage();
        for (const c of cases) {
            const name = `${c.box} typed ${c.typed}`;
            await setBoxes(page, ['2', '0.8', '0.2']);
            await page.click('#calculate');
            const before = await chart(page);

            await page.fill(`#${c.box}`, '');
            await page.locator(`#${c.box}`).pressSequentially(c.typed);
            await page.press(`#${c.box}`, 'Escape');
            await page.press(`#${c.box}`, 'Home');
            assert.equal(await page.inputValue(`#${c.box}`), c.typed, name);
            assert.deepEqual(await chart(page), before, `${name}: a key other than Enter drew`);

            await page.press(`#${c.box}`, 'Enter');
            assert.deepEqual(await boxes(page), c.after, name);
            assert.equal(await caption(page),
                `${c.after[0]} Species of Daisy between albedos ${c.after[1]} and ${c.after[2]}`, name);
            assert.deepEqual(await chart(page), await referenceChart(c.after, false), name);
        }
        assert.equal(await dialogShown(page), null);
        await closePage(page);
    });

    test('every change of the switch and Calculate recalculate', async () => {
        const page = await openPage();
        // The species box changes without a request between the clicks, so
        // each chart shows which click drew it.
        await page.fill('#species', '3');
        await page.click('#heat');
        assert.equal(await page.isChecked('#heat'), true);
        assert.deepEqual(await chart(page), await referenceChart(['3', '0.8', '0.2'], true));

        await page.fill('#species', '4');
        await page.click('#heat');
        assert.equal(await page.isChecked('#heat'), false);
        assert.deepEqual(await chart(page), await referenceChart(['4', '0.8', '0.2'], false));

        await page.fill('#species', '5');
        await page.click('#calculate');
        assert.equal(await caption(page), '5 Species of Daisy between albedos 0.8 and 0.2');
        assert.deepEqual(await chart(page), await referenceChart(['5', '0.8', '0.2'], false));
        assert.equal(await dialogShown(page), null);
        await closePage(page);
    });

    test('corrects the boxes as the window does, or shows its message and keeps the chart', async () => {
        // [typed, after, message shown ('' when the chart is drawn), what asks]
        const cases = [
            [['2', '0.8', '0.2'], ['2', '0.8', '0.2'], ''],
            [['11', '0.8', '0.2'], ['10', '0.8', '0.2'], ''],
            [['2147483647', '0.8', '0.2'], ['10', '0.8', '0.2'], ''],
            [['10', '0.8', '0.2'], ['10', '0.8', '0.2'], ''],
            [['0', '0.8', '0.2'], ['0', '0.8', '0.2'], ''],
            [['-3', '0.8', '0.2'], ['1', '0.8', '0.2'], ''],
            [[' 3', '0.8', '0.2'], [' 3', '0.8', '0.2'], ''],
            [['$A', '0.8', '0.2'], ['$A', '0.8', '0.2'], ''],
            [['abc', '1.5', '0.2'], ['abc', '1.5', '0.2'], "'abc' is not a valid integer value."],
            [['', '0.8', '0.2'], ['', '0.8', '0.2'], "'' is not a valid integer value.", 'enter'],
            [['12 ', '0.8', '0.2'], ['12 ', '0.8', '0.2'], "'12 ' is not a valid integer value."],
            [['99999999999', '0.8', '0.2'], ['99999999999', '0.8', '0.2'],
                "'99999999999' is not a valid integer value.", 'switch'],
            [['2.5', '0.8', '0.2'], ['2.5', '0.8', '0.2'], "'2.5' is not a valid integer value."],
            [['2', '1.5', '0.2'], ['2', '1.0', '0.2'], ''],
            [['2', '1.5', '1.5'], ['2', '1.0', '1.0'], ''],
            [['2', '-0.2', '-0.2'], ['2', '0.0', '0.0'], ''],
            [['2', '0.8', '-0.2'], ['2', '0.8', '0.0'], ''],
            [['2', '1', '0'], ['2', '1', '0'], ''],
            [['2', '0.3', '0.6'], ['2', '0.6', '0.6'], ''],
            [['2', '0.6', '0.6'], ['2', '0.6', '0.6'], ''],
            [['2', 'abc', '0.2'], ['2', '0.2', '0.2'], ''],
            [['2', '0.8', 'abc'], ['2', '0.8', 'abc'], ''],
            [['2', '0.8', '0,5'], ['2', '0.8', '0,5'], ''],
            [['2', '0.8', '0.5 '], ['2', '0.8', '0.5 '], ''],
            [['2', '0.8', '.5'], ['2', '0.8', '.5'], ''],
            [['2', '5e-1', '0.2'], ['2', '5e-1', '0.2'], ''],
            [['2', '0.8', '.'], ['2', '0.8', '.'], ''],
            [['11', '1e400', '0.2'], ['10', '1e400', '0.2'], 'Floating point overflow.'],
            [['2', '1.5', '1e400'], ['2', '1.0', '1e400'], 'Floating point overflow.', 'enter'],
        ];
        const page = await openPage();
        for (const [typed, expected, message, trigger = 'button'] of cases) {
            const name = `typed '${typed.join("' '")}' (${trigger})`;
            await setBoxes(page, ['5', '0.7', '0.3']);
            await page.click('#calculate');
            const before = await chart(page);
            const beforeCaption = await caption(page);

            await setBoxes(page, typed);
            if (trigger === 'button') await page.click('#calculate');
            if (trigger === 'enter') await page.press('#species', 'Enter');
            if (trigger === 'switch') await page.click('#heat');

            assert.deepEqual(await boxes(page), expected, name);
            const shown = await dialogShown(page);
            if (message) {
                assert.deepEqual(shown,
                    { title: 'Daisyworld', text: message, buttons: ['OK'], modal: true }, name);
                assert.deepEqual(await chart(page), before, `${name}: the chart changed`);
                assert.equal(await caption(page), beforeCaption, name);
                await page.getByRole('button', { name: 'OK' }).click();
                assert.equal(await dialogShown(page), null, `${name}: OK left the message open`);
            } else {
                assert.equal(shown, null, name);
                assert.equal(await caption(page),
                    `${expected[0]} Species of Daisy between albedos ${expected[1]} and ${expected[2]}`,
                    name);
            }
            if (trigger === 'switch') await page.evaluate(() => { document.getElementById('heat').checked = false; });
        }
        await closePage(page);
    });

    // On a small phone the message is taller than the screen: the dialog
    // scrolls down it, and the text still wraps inside the dialog's sides.
    test('a text of 3,000 characters comes back in a message that stays inside its dialog', async () => {
        const text = '7'.repeat(3000);
        for (const screen of [undefined, { width: 320, height: 568, scale: 2 }]) {
            const name = screen ? `${screen.width} pixels wide` : 'the window\'s size';
            const page = await openPage({ screen });
            await setBoxes(page, [text, '0.8', '0.2']);
            await page.click('#calculate');
            assert.equal((await dialogShown(page))?.text, `'${text}' is not a valid integer value.`);
            const boxes = await page.evaluate(() => {
                const edges = (element) => {
                    const r = element.getBoundingClientRect();
                    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
                };
                const message = document.getElementById('error-text');
                const dialog = document.getElementById('error');
                return {
                    dialog: edges(dialog),
                    text: edges(message),
                    overflow: message.scrollWidth - message.clientWidth,
                    sideways: dialog.scrollWidth - dialog.clientWidth,
                    scrolls: dialog.scrollHeight > dialog.clientHeight,
                    ok: edges(document.getElementById('error-ok')),
                    window: { width: window.innerWidth, height: window.innerHeight },
                };
            });
            const across = (inner, outer) => inner.left >= outer.left && inner.right <= outer.right;
            const inside = (inner, outer) => across(inner, outer) &&
                inner.top >= outer.top && inner.bottom <= outer.bottom;
            const shown = `${name}: ${JSON.stringify(boxes)}`;
            assert.equal(boxes.overflow, 0, shown);
            assert.equal(boxes.sideways, 0, shown);
            assert.ok(across(boxes.text, boxes.dialog), shown);
            if (!boxes.scrolls) assert.ok(inside(boxes.text, boxes.dialog), shown);
            assert.ok(inside(boxes.ok, boxes.dialog), shown);
            assert.ok(inside(boxes.dialog, { left: 0, top: 0, right: boxes.window.width,
                bottom: boxes.window.height }), shown);
            await page.getByRole('button', { name: 'OK' }).click();
            assert.equal(await dialogShown(page), null, name);
            await closePage(page);
        }
    });

    test('a module that fails says so in the dialog, and no control acts without it', async () => {
        const simd = fs.readFileSync(path.join(site, 'daisyworld-simd.js'), 'latin1');
        const wasmStart = 'data:application/octet-stream;base64,AGFzbQ';
        assert.ok(simd.includes(wasmStart), 'the module holds its WebAssembly');
        // [what goes wrong, the module's request, the reason shown, the
        // errors the broken file itself raises]
        const cases = [
            ['the file does not load', (route) => route.abort('connectionrefused'),
                'daisyworld-simd.js did not load.', null],
            ['the file does not run', (route) => route.fulfill({
                contentType: 'text/javascript', body: 'throw new Error("a broken module");',
            }), 'daisyworld-simd.js did not run.', /a broken module/],
            ['its WebAssembly does not compile', (route) => route.fulfill({
                contentType: 'text/javascript',
                body: simd.replace(wasmStart, 'data:application/octet-stream;base64,AAAAAA'),
            }), /^Aborted\(CompileError/, /Aborted|CompileError/],
        ];
        for (const [name, answer, reason, ownErrors] of cases) {
            const context = await browser.newContext({ acceptDownloads: true });
            await context.route('**/daisyworld-simd.js', answer);
            const page = await context.newPage();
            const errors = [];
            page.on('pageerror', (error) => errors.push(error.message));
            await page.goto(base);
            assert.equal(await page.evaluate(() => window.daisyPage.ready), false, name);

            const shown = await dialogShown(page);
            assert.ok(shown, `${name}: no message`);
            assert.equal(shown.title, 'Daisyworld', name);
            const prefix = 'The page could not start: ';
            assert.ok(shown.text.startsWith(prefix), `${name}: ${shown.text}`);
            if (typeof reason === 'string') assert.equal(shown.text, prefix + reason, name);
            else assert.match(shown.text.slice(prefix.length), reason, name);
            assert.deepEqual([shown.buttons, shown.modal], [['OK'], true], name);
            await page.getByRole('button', { name: 'OK' }).click();
            assert.equal(await dialogShown(page), null, name);

            // Every control, pressed or called, with a clipboard that tells
            // whether anything reached it: nothing is drawn, downloaded,
            // copied or shown, and the page raises nothing.
            const blank = await chart(page);
            await page.evaluate(() => {
                window.copied = false;
                navigator.clipboard.write = async () => { window.copied = true; };
            });
            let downloads = 0;
            page.on('download', () => ++downloads);
            for (const id of ['calculate', 'copy', 'heat', 'csv']) {
                await page.locator(`#${id}`).click({ force: true });
            }
            await page.press('#species', 'Enter');
            assert.equal(await page.evaluate(() => window.daisyPage.calculate()), false, name);
            await page.waitForTimeout(200);
            assert.deepEqual(await chart(page), blank, `${name}: drew`);
            assert.equal(await caption(page), '', name);
            assert.equal(downloads, 0, `${name}: downloaded`);
            assert.equal(await page.evaluate(() => window.copied), false, `${name}: copied`);
            assert.equal(await dialogShown(page), null, name);
            const disabled = await page.evaluate(() => ['calculate', 'copy', 'heat']
                .map((id) => document.getElementById(id).disabled));
            assert.deepEqual(disabled, [true, true, true], name);
            assert.deepEqual(errors.filter((e) => !ownErrors || !ownErrors.test(e)), [], name);
            await context.close();
        }
    });

    test('the CSV link downloads what daisyworld-export writes for the boxes as they stand', async () => {
        const cases = [
            [['2', '0.8', '0.2'], false],
            [['10', '1', '0'], true],
            [['11', '1.5', 'abc'], false],
        ];
        for (const vectors of [true, false]) {
            const page = await openPage({ vectors });
            assert.equal(page.module, vectors ? 'daisyworld-simd.js' : 'daisyworld.js');
            await checkCsv(page, cases);
            await closePage(page);
        }
    });

    // Both builds of the module draw the same charts.
    test('the build for browsers without vectors draws what the other draws', async () => {
        const page = await openPage({ vectors: false });
        assert.equal(page.module, 'daisyworld.js');
        for (const [texts, heat] of [[['2', '0.8', '0.2'], false], [['10', '1', '0'], true]]) {
            await setBoxes(page, texts);
            await page.evaluate((h) => { document.getElementById('heat').checked = h; }, heat);
            await page.click('#calculate');
            assert.deepEqual(await chart(page), await referenceChart(texts, heat), texts.join(' '));
        }
        await closePage(page);
    });

    test('ToClipBrd puts the chart on the clipboard as PNG, or says it cannot', async () => {
        // The system clipboard of a headless browser serves only the page in
        // focus, which other tests' pages can take at any time; so the test
        // takes what the page hands to the clipboard instead.
        const page = await openPage();
        await page.evaluate(() => {
            window.handedOver = undefined;
            navigator.clipboard.write = async (items) => {
                const item = items.find((i) => i.types.includes('image/png'));
                window.handedOver = item ? await item.getType('image/png') : null;
            };
        });
        await page.click('#copy');
        await page.waitForFunction(() => window.handedOver !== undefined);
        const copied = await page.evaluate(async () => {
            if (!window.handedOver) return null;
            const bitmap = await createImageBitmap(window.handedOver);
            const c = new OffscreenCanvas(bitmap.width, bitmap.height);
            const ctx = c.getContext('2d');
            ctx.drawImage(bitmap, 0, 0);
            const mine = document.getElementById('chart');
            const a = ctx.getImageData(0, 0, c.width, c.height).data;
            const b = mine.getContext('2d').getImageData(0, 0, mine.width, mine.height).data;
            return { width: c.width, height: c.height, same: a.every((v, i) => v === b[i]) };
        });
        assert.deepEqual(copied, { width: 601, height: 305, same: true });
        assert.equal(await dialogShown(page), null);
        await closePage(page);

        // Without the clipboard permission the browser refuses.
        const refused = await openPage();
        await refused.evaluate(() => {
            navigator.clipboard.write = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
        });
        await refused.click('#copy');
        await refused.waitForFunction(() => document.getElementById('error').open);
        assert.equal((await dialogShown(refused)).text, 'Cannot open clipboard.');
        await closePage(refused);
    });

    test('at twice the device pixels the chart is drawn at twice the pixels, lines sharp', async () => {
        const page = await openPage({ scale: 2 });
        const shown = await chart(page);
        assert.equal(shown.width, 1202);
        assert.equal(shown.height, 610);
        const box = await page.locator('#chart').boundingBox();
        assert.deepEqual([box.width, box.height], [601, 305]);

        // The x axis: the one-pixel row at a scale of 1 becomes two device
        // rows of pure black, with no grey beside them.
        const rows = await blackRows(page);
        const axis = rows.indexOf(Math.max(...rows));
        const single = await openPage();
        const rows1 = await blackRows(single);
        const axis1 = rows1.indexOf(Math.max(...rows1));
        await closePage(single);
        assert.ok([2 * axis1, 2 * axis1 + 1].includes(axis), `axis at ${axis}, at scale 1 ${axis1}`);
        const top = 2 * axis1;
        assert.ok(Math.abs(rows[top] - 2 * rows1[axis1]) <= 4, `${rows[top]} vs ${rows1[axis1]}`);
        assert.ok(Math.abs(rows[top + 1] - 2 * rows1[axis1]) <= 4);
        assert.ok(rows[top - 1] < rows[top] / 4 && rows[top + 2] < rows[top] / 4);
        await closePage(page);
    });

    test('the memory switch sweeps with memory, and its CSV is daisyworld-export --memory', async (t) => {
        const page = await openPage();
        await page.click('#heat');
        const seeded = await downloadedCsv(page);
        await page.click('#memory');
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2, with memory');
        const remembered = await downloadedCsv(page);
        // Without memory the way down retraces the way up, point 10 as point
        // 88; with it the established cover holds on the way down.
        const row = (csv, i) => csv.bytes.toString().split('\n')[i + 1].split(',').slice(2).join(',');
        assert.equal(row(seeded, 10), row(seeded, 88));
        assert.notEqual(row(remembered, 10), row(remembered, 88));
        await page.click('#memory');
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2');
        assert.ok((await downloadedCsv(page)).bytes.equals(seeded.bytes));
        await closePage(page);
        if (!exportHasMemory()) {
            t.skip('daisyworld-export has no --memory yet');
            return;
        }
        assert.ok(remembered.bytes.equals(exportCsv(['2', '0.8', '0.2'], true, true)), 'the CSV differs');
    });

    // A script of slider moves, steps and culls, and the run the tool makes
    // of what the page recorded. The page steps through its test hook so
    // that the steps between moves are known; the slider, the cull and the
    // CSV link are the reader's.
    test('the run through time: its CSV is daisyworld-run\'s for the slider moves and culls made', async () => {
        const cases = [
            {
                name: 'seed, moves and culls while it runs',
                texts: ['3', '0.7', '0.1'], after: ['3', '0.7', '0.1'], start: 'seed',
                script: [['step', 50], ['slide', 1.2], ['step', 30], ['cull'], ['step', 1],
                    ['slide', 0.9], ['slide', 0.95], ['step', 40], ['cull'], ['cull'], ['step', 20]],
                args: '--species 3 --white 0.7 --black 0.1 --luminosity 0:1,50:1,51:1.2,81:1.2,82:0.95 ' +
                    '--steps 141 --cull 80:0.5 --cull 121:0.5 --cull 121:0.5',
            },
            {
                // At the start a move starts the run again there, keeping its culls.
                name: 'settled, ten species, moves at the start',
                texts: ['10', '1', '0.2'], after: ['10', '1', '0.2'], start: 'settled',
                script: [['slide', 1.1], ['cull'], ['slide', 1.15], ['step', 10], ['step', 1]],
                args: '--species 10 --white 1 --black 0.2 --luminosity 1.15 --steps 11 --start settled ' +
                    '--cull 0:0.5',
            },
        ];
        const page = await openPage();
        await page.click('#view-time');
        for (const c of cases) {
            await slideTo(page, 1);
            await setBoxes(page, c.texts);
            await page.selectOption('#start', c.start);
            await page.click('#calculate');
            assert.deepEqual(await boxes(page), c.after, c.name);
            for (const [what, value] of c.script) {
                if (what === 'step') await page.evaluate((n) => window.daisyPage.run.step(n), value);
                if (what === 'slide') await slideTo(page, value);
                if (what === 'cull') await page.click('#cull');
            }
            assert.equal(await page.evaluate(() => window.daisyPage.run.arguments()), c.args, c.name);
            const { bytes, name } = await downloadedCsv(page);
            const expected = runCsv(c.args.split(' '));
            assert.ok(bytes.equals(expected), `${c.name}: the CSV differs`);
            assert.equal(name, 'daisyworld-run.csv');
            // What the page shows now is the tool's last row.
            const last = expected.toString().trim().split('\n').pop().split(',').map(Number);
            assert.deepEqual(await page.evaluate(() => window.daisyPage.run.state()), last, c.name);
        }
        await closePage(page);
    });

    test('the run plays, pauses, and a run without a step has no CSV', async () => {
        const page = await openPage();
        await page.click('#view-time');
        let downloads = 0;
        page.on('download', () => ++downloads);
        await page.click('#csv');
        assert.equal((await dialogShown(page))?.text, 'The run has no step yet: play it first.');
        await page.getByRole('button', { name: 'OK' }).click();
        assert.equal(downloads, 0);
        await page.click('#play');
        await page.waitForFunction(() => window.daisyPage.run.state()[0] >= 100);
        await page.click('#play');
        const paused = (await page.evaluate(() => window.daisyPage.run.state()))[0];
        await page.waitForTimeout(200);
        assert.equal((await page.evaluate(() => window.daisyPage.run.state()))[0], paused);
        assert.match(await caption(page), /^2 Species of Daisy between albedos 0.8 and 0.2, step \d+ at luminosity 1$/);
        // Another view pauses nothing it does not show, and coming back shows the run as it was.
        const before = await chart(page);
        await page.click('#view-sweep');
        assert.equal(await caption(page), '2 Species of Daisy between albedos 0.8 and 0.2');
        await page.click('#view-time');
        assert.deepEqual(await chart(page), before);
        await closePage(page);
    });

    test('the loop view draws the memory sweep over the range chosen; its CSV is the export tool\'s', async (t) => {
        const page = await openPage();
        await setBoxes(page, ['2', '0.8', '0.2']);
        const sweep = await chart(page);
        await page.click('#view-loop');
        assert.equal(await caption(page),
            '2 Species of Daisy between albedos 0.8 and 0.2, with memory, luminosity 0.4 to 2.4');
        // The report chart: titled by the caption, titled panels over the
        // luminosity, each curve named, the way up solid and the way down
        // dashed.
        const texts = await chartTexts(page);
        assert.ok(texts.join(' ').includes(await caption(page)), JSON.stringify(texts));
        for (const text of ['Temperature (\u00b0C)', 'Cover (% of the planet)', 'Luminosity (\u00d7 reference)',
            'Temperature', 'All daisy', 'Daisy 1, albedo 0.2', 'Daisy 2, albedo 0.8', 'rising',
            'falling']) {
            assert.ok(texts.includes(text), `${text} is not among ${JSON.stringify(texts)}`);
        }
        const loop = await downloadedCsv(page);
        assert.equal(loop.name, 'daisyworld-loop.csv');
        const rows = loop.bytes.toString().trim().split('\n').slice(1).map((line) => Number(line.split(',')[2]));
        assert.deepEqual([rows[0], Math.max(...rows), rows[rows.length - 1]], [0.4, 2.4, 0.4]);
        await viewShot(page, loopShot);

        // Another range, and one that does not rise, which draws nothing.
        await page.fill('#loop-from', '0.6');
        await page.fill('#loop-to', '1.2');
        await page.click('#calculate');
        assert.equal(await caption(page),
            '2 Species of Daisy between albedos 0.8 and 0.2, with memory, luminosity 0.6 to 1.2');
        const narrower = await downloadedCsv(page);
        const before = await chart(page);
        await page.fill('#loop-to', '0.5');
        await page.press('#loop-to', 'Enter');
        assert.equal((await dialogShown(page))?.text, "Luminosity to '0.5' is not above '0.6'.");
        await page.getByRole('button', { name: 'OK' }).click();
        assert.deepEqual(await chart(page), before);

        // The sweep is the window's chart as it was.
        await page.click('#view-sweep');
        assert.deepEqual(await chart(page), sweep);
        assert.deepEqual(await chartTexts(page), []);
        await closePage(page);
        if (!exportHasMemory()) {
            t.skip('daisyworld-export has no --memory yet');
            return;
        }
        assert.ok(loop.bytes.equals(exportCsv(['2', '0.8', '0.2'], true, true, [0.4, 2.4])),
            'the CSV differs');
        assert.ok(narrower.bytes.equals(exportCsv(['2', '0.8', '0.2'], true, true, [0.6, 1.2])),
            'the CSV of 0.6 to 1.2 differs');
    });

    // The views other than the sweep lay the report chart out for the
    // canvas's CSS pixels and paint it at the device pixels; before a played
    // run's first step they say what to press.
    test('the run and the planet draw the report chart at the device pixels; the sweep stays the window\'s', async () => {
        const page = await openPage({ scale: 2 });
        const sweep = await chart(page);
        for (const [tab, hooks, hint] of [
            ['#view-time', 'run', 'Press Play to run the planet through time.'],
            ['#view-planet', 'planet', 'Press Play to let the daisies grow.'],
        ]) {
            await page.click(tab);
            assert.deepEqual(await chartTexts(page), [hint], tab);
            await page.evaluate((h) => window.daisyPage[h].step(40), hooks);
            const texts = await chartTexts(page);
            assert.match(await caption(page), /, step 40 at luminosity 1$/, tab);
            assert.ok(texts.join(' ').includes(await caption(page)), `${tab}: ${JSON.stringify(texts)}`);
            for (const text of ['Step', 'Temperature (\u00b0C)', 'Cover (% of the planet)',
                'Temperature', 'If no life', 'All daisy', 'Daisy 1, albedo 0.2']) {
                assert.ok(texts.includes(text), `${tab}: ${text} is not among ${JSON.stringify(texts)}`);
            }
            // On a wide screen, wider and taller than the window's chart.
            const shown = await chart(page);
            const box = await page.locator('#chart').boundingBox();
            assert.deepEqual([shown.width, shown.height], [2 * box.width, 2 * box.height], tab);
            assert.ok(box.width > 601 && box.height > 305, `${tab}: ${JSON.stringify(box)}`);
            assert.ok(shown.ink > 10000, `${tab}: the chart is blank`);
        }
        await page.click('#view-sweep');
        assert.deepEqual(await chart(page), sweep, 'the sweep changed');
        await closePage(page);
    });

    // From the slider's input event to the frame painted with the steps made
    // at the new luminosity, while the run plays, for 10 species.
    test('measures the slider while the run plays', async () => {
        const page = await openPage();
        await setBoxes(page, ['10', '1', '0']);
        await page.click('#view-time');
        await page.selectOption('#speed', '5');
        await page.click('#play');
        await page.waitForFunction(() => window.daisyPage.run.state()[0] >= 1000);
        await page.locator('#luminosity').scrollIntoViewIfNeeded();
        const box = await page.locator('#luminosity').boundingBox();
        const y = box.y + box.height / 2;
        await page.mouse.move(box.x + box.width * 0.4, y);
        await page.mouse.down();
        await page.evaluate(() => { window.daisyPage.run.latencies.length = 0; });
        for (let i = 0; i < 120; ++i) {
            const along = 0.4 + 0.3 * Math.sin(i / 10);
            await page.mouse.move(box.x + box.width * along, y);
            await page.waitForTimeout(16);
        }
        await page.mouse.up();
        await page.waitForTimeout(100);
        const latencies = await page.evaluate(() => [...window.daisyPage.run.latencies]);
        assert.ok(latencies.length > 20, `${latencies.length} frames after input`);
        const sorted = [...latencies].sort((a, b) => a - b);
        const steps = (await page.evaluate(() => window.daisyPage.run.state()))[0];
        report.push(`slider input to frame painted while the run plays (${page.module}), 10 species, ` +
            `5 steps a frame: median ${median(latencies).toFixed(2)} ms, ` +
            `95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(2)} ms, ` +
            `longest ${sorted[sorted.length - 1].toFixed(2)} ms of ${latencies.length} frames (budget 16 ms)`);
        await page.click('#play');

        // For the README: a run that recovers from a cull, then is heated.
        await setBoxes(page, ['2', '0.8', '0.2']);
        await slideTo(page, 1);
        await page.click('#calculate');
        await page.evaluate(() => window.daisyPage.run.step(150));
        await page.click('#cull');
        await page.evaluate(() => window.daisyPage.run.step(150));
        await slideTo(page, 1.3);
        await page.evaluate(() => window.daisyPage.run.step(200));
        await viewShot(page, timeShot);
        assert.ok(steps > 1000);
        await closePage(page);
    });

    // The canvas of the cells as the page painted it: a digest, and how many
    // pixels hold each colour.
    function planetCells(page) {
        return page.evaluate(() => {
            const c = document.getElementById('planet');
            const px = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
            let hash = 2166136261;
            const colours = {};
            for (const p of px) {
                hash = Math.imul(hash ^ p, 16777619) >>> 0;
                colours[p] = (colours[p] ?? 0) + 1;
            }
            return { hash, colours };
        });
    }

    // The key to the planet's colours as the page shows it, row by row.
    function planetLegend(page) {
        return page.evaluate(() => [...document.querySelectorAll('#planet-legend tr')].map((row) => ({
            colour: getComputedStyle(row.cells[0]).backgroundColor,
            lines: row.cells[0].style.backgroundImage !== '',
            name: row.cells[1].textContent,
            albedo: row.cells[2].textContent,
            cover: row.cells[3].textContent,
        })));
    }

    const cssColour = (pixel) => `rgb(${pixel & 0xff}, ${(pixel >>> 8) & 0xff}, ${(pixel >>> 16) & 0xff})`;

    // The legend: each species' colour, albedo and cover as the state has
    // it, then bare and barren ground's, the colours those of the cells.
    async function checkLegend(page, cells, name) {
        const state = await page.evaluate(() => window.daisyPage.planet.state());
        const legend = await planetLegend(page);
        const species = state.length - 5;
        const percent = (value) => `${value.toFixed(1)} %`;
        assert.deepEqual(legend.map((row) => [row.name, row.cover]), [
            ...Array.from({ length: species }, (_, k) => [`Daisy ${k + 1}`, percent(state[5 + k])]),
            ['Bare ground', percent(100 - state[4])],
            ['Barren ground', '0.0 %'],
        ], name);
        assert.deepEqual(legend.map((row) => row.lines), [...Array(species + 1).fill(false), true], name);
        const keyed = new Set(legend.map((row) => row.colour));
        assert.equal(keyed.size, legend.length, `${name}: ${JSON.stringify(legend)}`);
        for (const pixel of Object.keys(cells.colours).map(Number)) {
            assert.ok(keyed.has(cssColour(pixel)), `${name}: ${cssColour(pixel)} is not in the legend`);
        }
        return legend;
    }

    test('the planet starts, plays, pauses, and takes the slider while it plays', async () => {
        const page = await openPage();
        await page.click('#view-planet');
        assert.match(await caption(page),
            /^2 Species of Daisy between albedos 0.8 and 0.2, lattice 128x128(, seed \d+)?, step 0 at luminosity 1$/);
        // Sown from the seed cover: brown bare ground, with a few daisies of
        // each species as grey as its albedo, 51 for 0.2 (the first species)
        // and 204 for 0.8.
        const sown = await planetCells(page);
        const [brown, light, dark] = [0xff2b5a8b, 0xffcccccc, 0xff333333];
        assert.deepEqual(Object.keys(sown.colours).map(Number).sort(), [brown, light, dark].sort());
        const pixels = Object.values(sown.colours).reduce((sum, n) => sum + n, 0);
        assert.ok(sown.colours[brown] > pixels / 2, JSON.stringify(sown.colours));
        const legend = await checkLegend(page, sown, 'sown');
        assert.deepEqual(legend.map((row) => [row.colour, row.albedo]), [
            [cssColour(dark), 'albedo 0.2'], [cssColour(light), 'albedo 0.8'],
            [cssColour(brown), 'albedo 0.5'], ['rgb(140, 158, 184)', 'albedo 0.5']]);

        await page.click('#planet-play');
        await page.waitForFunction(() => window.daisyPage.planet.state()[0] >= 30);
        assert.notEqual((await planetCells(page)).hash, sown.hash, 'the cells did not change');
        // While it plays the slider's luminosity reaches the steps.
        await slideTo(page, 1.2, 'planet-luminosity');
        await page.waitForFunction(() => window.daisyPage.planet.state()[1] === 1.2);
        await page.click('#planet-play');
        assert.equal(await page.evaluate(() => window.daisyPage.planet.playing()), false);
        const paused = await page.evaluate(() => window.daisyPage.planet.state());
        const cells = await planetCells(page);
        await checkLegend(page, cells, 'paused');
        await page.waitForTimeout(300);
        assert.deepEqual(await page.evaluate(() => window.daisyPage.planet.state()), paused);
        assert.deepEqual(await planetCells(page), cells);
        assert.match(await page.evaluate(() => window.daisyPage.planet.arguments()),
            new RegExp(`--luminosity 0:1,\\d+:1,\\d+:1.2 --steps ${paused[0]} --lattice 128x128 --random-seed \\d+$`));

        // Another view pauses it and shows the planet as it was on return; a
        // Calculate sows a new planet.
        await page.click('#planet-play');
        await page.click('#view-sweep');
        assert.equal(await page.evaluate(() => window.daisyPage.planet.playing()), false);
        const left = await page.evaluate(() => window.daisyPage.planet.state());
        await page.click('#view-planet');
        await page.waitForTimeout(100);
        assert.deepEqual(await page.evaluate(() => window.daisyPage.planet.state()), left);
        await page.click('#calculate');
        const sownAgain = await page.evaluate(() => window.daisyPage.planet.state());
        assert.equal(sownAgain[0], 0);
        // A text the window rejects keeps the planet as it is.
        await setBoxes(page, ['abc', '0.8', '0.2']);
        await page.click('#calculate');
        assert.equal((await dialogShown(page))?.text, "'abc' is not a valid integer value.");
        await page.getByRole('button', { name: 'OK' }).click();
        assert.deepEqual(await page.evaluate(() => window.daisyPage.planet.state()), sownAgain);
        await closePage(page);
    });

    // A script of slider moves and steps on a planet of a given seed: the
    // state the page showed at every step is the tool's row of that step,
    // and the CSV link's file the tool's CSV for the arguments the page
    // recorded, made from the rows the page kept (past 1,024 rows every
    // second one, as --every 2 keeps them).
    test('the planet\'s steps are daisyworld-run --lattice\'s for the seed and the slider moves', async () => {
        const cases = [
            {
                name: 'two species, heated while it grows',
                texts: ['2', '0.8', '0.2'], after: ['2', '0.8', '0.2'], seed: 7,
                script: [['step', 20], ['slide', 1.25], ['step', 15]],
                args: '--species 2 --white 0.8 --black 0.2 --luminosity 0:1,20:1,21:1.25 --steps 35 ' +
                    '--lattice 128x128 --random-seed 7',
            },
            {
                // At the start a move sows the planet again at it.
                name: 'ten species, moved at the start',
                texts: ['10', '1', '0.2'], after: ['10', '1', '0.2'], seed: 4294967295,
                script: [['slide', 0.9], ['slide', 1.1], ['step', 12]],
                args: '--species 10 --white 1 --black 0.2 --luminosity 1.1 --steps 12 ' +
                    '--lattice 128x128 --random-seed 4294967295',
            },
            {
                name: 'longer than the rows the chart keeps',
                texts: ['3', '0.7', '0.3'], after: ['3', '0.7', '0.3'], seed: 5,
                script: [['step', 1100], ['slide', 0.8], ['step', 3]],
                args: '--species 3 --white 0.7 --black 0.3 --luminosity 0:1,1100:1,1101:0.8 --steps 1103 ' +
                    '--lattice 128x128 --random-seed 5 --every 2',
            },
            {
                // The field's and the living albedos' columns too, the
                // species ten albedo classes.
                name: 'heat flowing between cells, albedos mutating',
                texts: ['2', '0.8', '0.2'], after: ['2', '0.8', '0.2'], seed: 3,
                sliders: { diffusion: '21', mutation: '0.05' },
                script: [['step', 10], ['slide', 1.2], ['step', 10]],
                args: '--species 2 --white 0.8 --black 0.2 --luminosity 0:1,10:1,11:1.2 --steps 20 ' +
                    '--lattice 128x128 --random-seed 3 --diffusion 10 --mutation 0.05',
            },
        ];
        const page = await openPage();
        await page.click('#view-planet');
        for (const c of cases) {
            await slideTo(page, 1, 'planet-luminosity');
            await setBoxes(page, c.texts);
            await page.evaluate(({ diffusion, mutation }) => {
                document.getElementById('planet-diffusion').value = diffusion;
                document.getElementById('planet-mutation').value = mutation;
            }, c.sliders ?? { diffusion: '0', mutation: '0' });
            await page.evaluate((seed) => window.daisyPage.planet.start(seed), c.seed);
            assert.deepEqual(await boxes(page), c.after, c.name);
            const states = [await page.evaluate(() => window.daisyPage.planet.state())];
            for (const [what, value] of c.script) {
                if (what === 'slide') {
                    await slideTo(page, value, 'planet-luminosity');
                    states[states.length - 1] = await page.evaluate(() => window.daisyPage.planet.state());
                }
                if (what === 'step') {
                    states.push(...await page.evaluate((n) => Array.from({ length: n }, () => {
                        window.daisyPage.planet.step(1);
                        return window.daisyPage.planet.state();
                    }), value));
                }
            }
            assert.equal(await page.evaluate(() => window.daisyPage.planet.arguments()), c.args, c.name);
            const expected = runCsv(c.args.split(' '));
            // The tool's CSV adds the mean local temperature, which the page
            // does not show.
            const rows = expected.toString().trim().split('\n').slice(1)
                .map((line) => line.split(',').map(Number));
            const every = c.args.includes('--every 2') ? 2 : 1;
            const shown = states.filter((state, i) => state[0] % every === 0 || i === states.length - 1);
            assert.equal(rows.length, shown.length, c.name);
            rows.forEach((row, i) => assert.deepEqual(shown[i], row.slice(0, shown[i].length),
                `${c.name}, step ${shown[i][0]}`));
            const { bytes, name } = await downloadedCsv(page);
            assert.ok(bytes.equals(expected), `${c.name}: the CSV differs`);
            assert.equal(name, 'daisyworld-planet.csv');
        }

        // A planet without a step has no CSV.
        await page.evaluate(() => window.daisyPage.planet.start(1));
        let downloads = 0;
        page.on('download', () => ++downloads);
        await page.click('#csv');
        assert.equal((await dialogShown(page))?.text, 'The planet has no step yet: play it first.');
        await page.getByRole('button', { name: 'OK' }).click();
        assert.equal(downloads, 0);
        await closePage(page);
    });

    // The heat flow and mutation sliders sow a new planet whose numbers are
    // their own; the field's picture shows only with heat flow, mutation
    // only counts with it, and the address keeps both.
    test('the heat flow and mutation sliders change the planet, and its field shows only with heat flow', async () => {
        const page = await openPage();
        await page.click('#view-planet');
        const fieldShown = () => page.evaluate(() => {
            const figure = document.getElementById('planet-field-figure');
            if (figure.hidden) return null;
            // The field's picture is painted, not blank: white at the
            // optimum, coloured elsewhere.
            const c = document.getElementById('planet-field');
            const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const colours = new Set();
            for (let i = 0; i < pixels.length; i += 4) colours.add(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
            const cells = document.getElementById('planet').getBoundingClientRect();
            const field = c.getBoundingClientRect();
            return { colours: colours.size, size: [field.width, field.height], cells: [cells.width, cells.height] };
        });
        const grown = async (diffusion, mutation) => {
            await page.locator('#planet-diffusion').fill(diffusion);
            if (mutation !== undefined) await page.locator('#planet-mutation').fill(mutation);
            await page.evaluate(() => window.daisyPage.planet.start(9));
            await page.evaluate(() => window.daisyPage.planet.step(30));
            return page.evaluate(() => window.daisyPage.planet.state());
        };
        const plain = await grown('0');
        assert.equal(await fieldShown(), null);
        assert.equal(await page.evaluate(() => document.getElementById('planet-mutation').disabled), true);

        const heated = await grown('21');
        assert.notDeepEqual(heated, plain, 'heat flow left the numbers as they were');
        const field = await fieldShown();
        assert.ok(field && field.colours > 1, `the field's picture: ${JSON.stringify(field)}`);
        assert.deepEqual(field.size, field.cells);
        assert.equal(await page.evaluate(() => document.getElementById('planet-diffusion-value').value), '10');
        assert.match(await page.evaluate(() => window.daisyPage.planet.arguments()), / --diffusion 10$/);

        const mutating = await grown('21', '0.05');
        assert.notDeepEqual(mutating, heated, 'mutation left the numbers as they were');
        // Ten albedo classes for the species, charted as the tool charts
        // them, with the living daisies' mean albedo.
        assert.equal(mutating.length, 5 + 10);
        const texts = await chartTexts(page);
        for (const text of ['Mean albedo of the living daisies', 'Daisy 10, albedo 0.95']) {
            assert.ok(texts.includes(text), `${text} is not among ${JSON.stringify(texts)}`);
        }
        assert.match(await page.evaluate(() => window.daisyPage.planet.arguments()),
            / --diffusion 10 --mutation 0\.05$/);
        assert.match(page.url(), /planet-diffusion=21&planet-mutation=0\.05/);

        // The address gives them back.
        const again = await openPage({ url: page.url() });
        assert.deepEqual(await again.evaluate(() => ['planet-diffusion', 'planet-mutation'].map((id) =>
            document.getElementById(id).value)), ['21', '0.05']);
        await closePage(again);

        // Off again: the mutation with it, the field gone, the numbers the
        // plain planet's.
        assert.deepEqual(await grown('0'), plain);
        assert.equal(await fieldShown(), null);
        assert.match(await page.evaluate(() => window.daisyPage.planet.arguments()), / --random-seed 9$/);
        await closePage(page);
    });

    // A frame of the planet as it plays: its steps and the painting of the
    // curves and the cells, at the page's steps a frame; into the report.
    test('measures the planet\'s frames, and pictures it for the README', async () => {
        // A screen just wide enough for the legend beside 512 pixels of cells.
        const page = await openPage({ screen: { width: 900, height: 560, scale: 1, mobile: false } });
        await page.click('#view-planet');
        await page.evaluate(() => window.daisyPage.planet.start(1));
        await page.evaluate(() => window.daisyPage.planet.step(300));
        const frames = await page.evaluate(() => {
            const times = [];
            for (let i = 0; i < 200; ++i) {
                const start = performance.now();
                window.daisyPage.planet.step(2);
                times.push(performance.now() - start);
            }
            return times;
        });
        const painted = await page.evaluate(() => document.getElementById('planet').width);
        report.push(`a frame of the planet (${page.module}), 128 x 128 cells, 2 species, 2 steps and ` +
            `the curves, the ${painted} x ${painted} pixels of cells and the legend painted: ` +
            `median ${median(frames).toFixed(2)} ms of ${frames.length}`);

        // With heat flowing between the cells: a solve of the field each
        // step, and one more for its picture.
        await page.locator('#planet-diffusion').fill('21');
        await page.evaluate(() => window.daisyPage.planet.start(1));
        await page.evaluate(() => window.daisyPage.planet.step(100));
        const heated = await page.evaluate(() => {
            const times = [];
            for (let i = 0; i < 100; ++i) {
                const start = performance.now();
                window.daisyPage.planet.step(2);
                times.push(performance.now() - start);
            }
            return times;
        });
        report.push(`a frame of the planet with heat flow 10 (${page.module}), 128 x 128 cells, 2 steps, ` +
            `the curves, the cells, the field and the legend painted: median ${median(heated).toFixed(2)} ms ` +
            `of ${heated.length}, longest ${Math.max(...heated).toFixed(2)} ms`);
        await page.locator('#planet-diffusion').fill('0');

        // For the README: grown at 1, then heated: the dark daisies give way.
        await page.evaluate(() => window.daisyPage.planet.start(1));
        await page.evaluate(() => window.daisyPage.planet.step(200));
        await slideTo(page, 1.3, 'planet-luminosity');
        await page.evaluate(() => window.daisyPage.planet.step(200));
        await viewShot(page, planetShot);
        await closePage(page);
    });

    test('a note beside each box the sweep read otherwise than typed, gone at the next change', async () => {
        const Comma = "'0,7' is not a number (a decimal comma: write 0.7): read as 0";
        const Below = 'below the blackest albedo, which the whitest may not be';
        // [typed, the note beside each box ('' for none)]
        const cases = [
            [['11', '0.8', '0.2'], ['at most 10 species: read as 10', '', '']],
            [['-3', '0.8', '0.2'], ["'-3' is fewer than no species: read as 1", '', '']],
            [['2', '0,7', '0.2'], ['', `${Comma}; then ${Below}: read as 0.2`, '']],
            [['2', '0.8', 'abc'], ['', '', "'abc' is not a number: read as 0"]],
            [['2', '0.8', '0.5 '], ['', '', "'0.5 ' is not a number: read as 0"]],
            [['2', '0.8', ''], ['', '', 'an empty box is not a number: read as 0']],
            [['2', '1.5', '-0.2'], ['', "'1.5' is above 1, the lightest an albedo can be: read as 1.0",
                "'-0.2' is below 0, the darkest an albedo can be: read as 0.0"]],
            [['2', '0.3', '0.6'], ['', `${Below}: read as 0.6`, '']],
            // Read as typed, however written: no note.
            [[' 3', '5e-1', '.2'], ['', '', '']],
        ];
        const page = await openPage();
        const notesShown = () => page.evaluate((ids) => ids.map((id) =>
            document.getElementById(`${id}-note`).textContent), boxIds);
        for (const [typed, expected] of cases) {
            const name = `typed '${typed.join("' '")}'`;
            await setBoxes(page, typed);
            await page.click('#calculate');
            assert.deepEqual(await notesShown(), expected, name);
            // The window's corrections stand as they were: the caption is
            // the boxes', and the chart the request's.
            const after = await boxes(page);
            assert.equal(await caption(page),
                `${after[0]} Species of Daisy between albedos ${after[1]} and ${after[2]}`, name);
            // Each note is its box's description, and pushes the tabs down
            // rather than covering them.
            const placed = await page.evaluate((ids) => {
                const tabs = document.querySelector('.views').getBoundingClientRect();
                return ids.map((id) => {
                    const note = document.getElementById(`${id}-note`);
                    return { described: document.getElementById(id).getAttribute('aria-describedby') === note.id,
                        clear: !note.textContent || note.getBoundingClientRect().bottom <= tabs.top };
                });
            }, boxIds);
            assert.deepEqual(placed, boxIds.map(() => ({ described: true, clear: true })), name);
        }
        // Typing in a box takes its note away; a request with nothing to
        // correct takes them all.
        await setBoxes(page, ['11', '1.5', '0.2']);
        await page.click('#calculate');
        await page.locator('#species').pressSequentially('1');
        assert.deepEqual(await notesShown(), ['', "'1.5' is above 1, the lightest an albedo can be: read as 1.0", '']);
        await setBoxes(page, ['2', '0.8', '0.2']);
        await page.click('#calculate');
        assert.deepEqual(await notesShown(), ['', '', '']);
        // A request that fails says why in its message alone.
        await setBoxes(page, ['11', '1.5', '0.2']);
        await page.click('#calculate');
        await setBoxes(page, ['11', '1e400', '0.2']);
        await page.click('#calculate');
        assert.equal((await dialogShown(page))?.text, 'Floating point overflow.');
        await page.getByRole('button', { name: 'OK' }).click();
        assert.deepEqual(await notesShown(), ['', '', '']);
        await closePage(page);
    });

    test('the other views refuse boxes the sweep would correct: a note says why, nothing new is drawn', async () => {
        const page = await openPage();
        for (const view of ['time', 'loop', 'planet']) {
            await page.click(`#view-${view}`);
            await page.click('#calculate');
            for (const [typed, note] of [
                [['11', '0.8', '0.2'], ['at most 10 species: nothing drawn', '', '']],
                [['2', '0,7', '0.2'], ['', "'0,7' is not a number (a decimal comma: write 0.7): nothing drawn", '']],
            ]) {
                const name = `${view}: '${typed.join("' '")}'`;
                const before = [await chart(page), await caption(page)];
                await setBoxes(page, typed);
                await page.click('#calculate');
                assert.deepEqual(await boxes(page), typed, `${name}: the boxes changed`);
                assert.deepEqual(await page.evaluate((ids) => ids.map((id) =>
                    document.getElementById(`${id}-note`).textContent), boxIds), note, name);
                assert.deepEqual([await chart(page), await caption(page)], before, `${name}: drew`);
                assert.equal(await dialogShown(page), null, name);
            }
            await setBoxes(page, ['2', '0.8', '0.2']);
        }
        await closePage(page);

        // A view never drawn shows nothing, not the sweep under its tab.
        for (const view of ['time', 'loop', 'planet']) {
            const fresh = await openPage();
            await setBoxes(fresh, ['11', '0.8', '0.2']);
            await fresh.click(`#view-${view}`);
            assert.equal(await fresh.textContent('#species-note'), 'at most 10 species: nothing drawn', view);
            assert.deepEqual([(await chart(fresh)).ink, await caption(fresh)], [0, ''], view);
            await closePage(fresh);
        }
    });

    test('the view tabs are a tab list: arrow keys, Home and End move along and show', async () => {
        const page = await openPage();
        const selected = () => page.evaluate(() => {
            const tabs = [...document.querySelectorAll('[role="tab"]')];
            return {
                focused: document.activeElement.id,
                selected: tabs.filter((t) => t.getAttribute('aria-selected') === 'true').map((t) => t.id),
                tabbable: tabs.filter((t) => t.tabIndex === 0).map((t) => t.id),
                panel: document.getElementById('view-panel').getAttribute('aria-labelledby'),
                view: document.body.dataset.view,
            };
        });
        await page.focus('#view-sweep');
        for (const [key, id] of [['ArrowRight', 'view-time'], ['ArrowRight', 'view-loop'], ['End', 'view-planet'],
            ['ArrowRight', 'view-sweep'], ['ArrowLeft', 'view-planet'], ['Home', 'view-sweep'],
            ['ArrowLeft', 'view-planet']]) {
            await page.keyboard.press(key);
            assert.deepEqual(await selected(), { focused: id, selected: [id], tabbable: [id], panel: id,
                view: id.replace('view-', '') }, `${key} to ${id}`);
        }
        // Tab leaves the tab list for the view's own controls.
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'planet-luminosity');
        await closePage(page);
    });

    test('the address holds the experiment: a link opens on it, Back and Forward step between states', async () => {
        const page = await openPage();
        await setBoxes(page, ['3', '0.7', '0.1']);
        await page.click('#calculate');
        await page.click('#view-loop');
        await page.fill('#loop-from', '0.6');
        await page.press('#loop-from', 'Enter');
        const loopCaption = '3 Species of Daisy between albedos 0.7 and 0.1, with memory, luminosity 0.6 to 2.4';
        assert.equal(await caption(page), loopCaption);
        const link = page.url();
        assert.match(link, /#view=loop&species=3&whitest=0\.7&blackest=0\.1&from=0\.6&to=2\.4/);

        // A link opens on its state, the heat switch included.
        const other = await openPage({ url: link });
        assert.equal(await caption(other), loopCaption);
        assert.deepEqual(await boxes(other), ['3', '0.7', '0.1']);
        assert.equal(await other.evaluate(() => document.body.dataset.view), 'loop');
        await closePage(other);
        const heated = await openPage({ url: `${base}#view=sweep&species=4&whitest=0.8&blackest=0.2&heat=1` });
        assert.equal(await heated.isChecked('#heat'), true);
        assert.deepEqual(await chart(heated), await referenceChart(['4', '0.8', '0.2'], true));
        await closePage(heated);

        // Back: the loop before its range changed, the sweep, the page as it opened.
        for (const [view, texts, shown] of [
            ['loop', ['3', '0.7', '0.1'],
                '3 Species of Daisy between albedos 0.7 and 0.1, with memory, luminosity 0.4 to 2.4'],
            ['sweep', ['3', '0.7', '0.1'], '3 Species of Daisy between albedos 0.7 and 0.1'],
            ['sweep', ['2', '0.8', '0.2'], '2 Species of Daisy between albedos 0.8 and 0.2'],
        ]) {
            await page.goBack();
            await page.waitForFunction((c) => document.getElementById('caption').textContent === c, shown);
            assert.equal(await page.evaluate(() => document.body.dataset.view), view, shown);
            assert.deepEqual(await boxes(page), texts, shown);
        }
        await page.goForward();
        await page.waitForFunction((c) => document.getElementById('caption').textContent === c,
            '3 Species of Daisy between albedos 0.7 and 0.1');
        assert.deepEqual(await chart(page), await referenceChart(['3', '0.7', '0.1'], false));
        await closePage(page);
    });

    test('each lesson step\'s "Show me" sets the controls and shows its experiment', async () => {
        // [step, view, boxes, heat, memory, what the page then shows]
        const cases = [
            ['1-1', 'sweep', ['0', '0.8', '0.2'], false, false, '0 Species of Daisy between albedos 0.8 and 0.2'],
            ['1-2', 'sweep', ['2', '0.8', '0.2'], false, false, '2 Species of Daisy between albedos 0.8 and 0.2'],
            ['1-3', 'time', ['2', '0.8', '0.2'], false, false, 'playing'],
            ['2-1', 'sweep', ['2', '0.8', '0.2'], true, false, '2 Species of Daisy between albedos 0.8 and 0.2'],
            ['2-2', 'sweep', ['2', '0.8', '0.2'], true, true,
                '2 Species of Daisy between albedos 0.8 and 0.2, with memory'],
            ['2-3', 'loop', ['2', '0.8', '0.2'], true, true,
                '2 Species of Daisy between albedos 0.8 and 0.2, with memory, luminosity 0.4 to 2.4'],
            ['3-1', 'planet', ['2', '0.8', '0.2'], true, true, 'playing'],
            ['3-2', 'planet', ['2', '0.8', '0.2'], true, true, 'playing at 1.300'],
            ['3-3', 'time', ['2', '0.8', '0.2'], true, true, 'culled'],
        ];
        const page = await openPage();
        const shots = {
            '1-2': 'lesson-regulation', '2-3': 'lesson-loop', '3-2': 'lesson-planet', '3-3': 'lesson-cull',
        };
        for (const [step, view, texts, heat, memory, shown] of cases) {
            // Boxes a student left odd: the step sets its own, unless it
            // goes on with the planet on show.
            if (step !== '3-2') await setBoxes(page, ['7', '0.6', '0.4']);
            await page.locator(`#step-${step}`).evaluate((item) => { item.closest('details').open = true; });
            await page.getByRole('button', { name: 'Show me', exact: true })
                .and(page.locator(`[data-step="${step}"]`)).click();
            assert.equal(await page.evaluate(() => document.body.dataset.view), view, step);
            assert.deepEqual(await boxes(page), texts, step);
            assert.deepEqual([await page.isChecked('#heat'), await page.isChecked('#memory')], [heat, memory], step);
            assert.equal(await page.getAttribute(`#step-${step}`, 'aria-current'), 'step', step);
            assert.match(page.url(), new RegExp(`lesson=${step}$`), step);
            const hooks = view === 'planet' ? 'planet' : 'run';
            if (shown === 'playing') {
                assert.equal(await page.evaluate((h) => window.daisyPage[h].playing(), hooks), true, step);
            } else if (shown === 'playing at 1.300') {
                assert.equal(await page.inputValue('#planet-luminosity'), '1.3', step);
                assert.equal(await page.evaluate(() => window.daisyPage.planet.playing()), true, step);
            } else if (shown === 'culled') {
                assert.match(await page.evaluate(() => window.daisyPage.run.arguments()),
                    /--start settled --cull 40:0\.5$/, step);
            } else {
                assert.equal(await caption(page), shown, step);
            }
            if (shots[step]) {
                // Still, a known way along, for the pictures.
                if (view !== 'sweep' && view !== 'loop') {
                    if (await page.evaluate((h) => window.daisyPage[h].playing(), hooks)) {
                        await page.click(view === 'time' ? '#play' : '#planet-play');
                    }
                    await page.evaluate((h) => window.daisyPage[h].step(300), hooks);
                }
                await viewShot(page, docsShot(shots[step]));
            }
        }
        await closePage(page);
    });

    // Each view at each width with every panel open, audited by axe-core
    // and pictured for the docs.
    test('no accessibility violations in any view at 360, 768 and 1366 pixels; pictured for the docs', async () => {
        const screens = [
            { width: 360, height: 740, scale: 1 },
            { width: 768, height: 1024, scale: 1 },
            { width: 1366, height: 768, scale: 1, mobile: false },
        ];
        for (const screen of screens) {
            const page = await openPage({ screen });
            await page.addScriptTag({ path: axeScript });
            for (const view of ['sweep', 'time', 'loop', 'planet']) {
                const name = `${view} at ${screen.width}`;
                await page.click(`#view-${view}`);
                if (view === 'time') await page.evaluate(() => window.daisyPage.run.step(300));
                if (view === 'planet') await page.evaluate(() => window.daisyPage.planet.step(200));
                await page.screenshot({ path: docsShot(`page-${view}-${screen.width}`) });
                const violations = await page.evaluate(async () => {
                    document.querySelectorAll('details').forEach((d) => { d.open = true; });
                    const { violations } = await window.axe.run(document);
                    document.querySelectorAll('details').forEach((d) => { d.open = false; });
                    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
                });
                assert.deepEqual(violations, [], name);
            }
            // The planet with its temperature field and mutation on show.
            await page.locator('#planet-diffusion').fill('21');
            await page.locator('#planet-mutation').fill('0.05');
            await page.evaluate(() => window.daisyPage.planet.step(20));
            const fieldViolations = await page.evaluate(async () => {
                const { violations } = await window.axe.run(document);
                return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
            });
            assert.deepEqual(fieldViolations, [], `the planet's field at ${screen.width}`);
            await closePage(page);
        }
    });

    // From the first Tab on, with no pointer: every control of the first
    // view is reached in order, a panel opens, a lesson step runs, and the
    // run plays.
    test('the keyboard alone reaches every control and works them', async () => {
        const page = await openPage();
        const order = ['About the model', 'species', 'whitest', 'blackest', 'heat', 'memory', 'calculate',
            'copy', 'csv', 'view-sweep', '1. Regulation: the temperature with and without daisies'];
        const reached = [];
        while (reached.length < 40 && reached[reached.length - 1] !== order[order.length - 1]) {
            await page.keyboard.press('Tab');
            reached.push(await page.evaluate(() => {
                const e = document.activeElement;
                return e.id || (e.tagName === 'SUMMARY' ? e.textContent.trim() : e.tagName);
            }));
        }
        assert.deepEqual(reached, order);
        // Enter opens the lesson, and Space on its first "Show me" runs it.
        await page.keyboard.press('Enter');
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.dataset.step), '1-1');
        await page.keyboard.press('Space');
        assert.equal(await caption(page), '0 Species of Daisy between albedos 0.8 and 0.2');
        // To the run through time by its tab, then its Play.
        await page.focus('#view-sweep');
        await page.keyboard.press('ArrowRight');
        for (let i = 0; i < 2; ++i) await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'play');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => window.daisyPage.run.state()[0] > 0);
        await page.keyboard.press('Enter');
        await closePage(page);
    });

    test('measures the requests in the page', async () => {
        for (const vectors of [true, false]) await measureRequests(await openPage({ vectors }));
    });
});
