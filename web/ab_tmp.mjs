import http from 'node:http'; import fs from 'node:fs'; import path from 'node:path';
import { chromium } from 'playwright-core';
const root = path.resolve(process.argv[2]);
const server = http.createServer((q, r) => { const n = new URL(q.url,'http://x').pathname; const f = path.join(root, n==='/'?'index.html':n);
  if (!fs.existsSync(f)) { r.writeHead(404).end(); return; }
  r.writeHead(200, {'Content-Type': f.endsWith('.js')?'text/javascript':f.endsWith('.css')?'text/css':'text/html','Cross-Origin-Opener-Policy':'same-origin','Cross-Origin-Embedder-Policy':'require-corp'}); r.end(fs.readFileSync(f)); });
await new Promise((res) => server.listen(0, '127.0.0.1', res));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--headless','--no-sandbox','--disable-gpu','--no-first-run'] });
const page = await (await browser.newContext()).newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.evaluate(() => window.daisyPage.ready);
for (const [sp,wh,bl] of [['2','0.8','0.2'],['10','1','0']]) {
await page.evaluate(([a,b,c]) => { species.value=a; whitest.value=b; blackest.value=c; for (let i=0;i<60;++i) window.daisyPage.calculate(); }, [sp,wh,bl]);
await page.waitForTimeout(1500);
const t = await page.evaluate(() => { const all={}; for (let i=0;i<401;++i){const s=performance.now(); window.daisyPage.calculate(); const w=performance.now()-s; for (const [k,v] of Object.entries({whole:w,...window.daisyPage.times})) (all[k]??=[]).push(v);} const m={}; for (const [k,v] of Object.entries(all)){v.sort((a,b)=>a-b); m[k]=Math.round(v[200]*1000);} return m; });
console.log(sp, JSON.stringify(t));
}
await browser.close(); server.close();
