// The frame benchmarks in the browser beside the native ones, in one run: the native
// velvetmirror_bench draws the salon and paint frames on one thread (its best SIMD, SSE4.1
// and the portable kernels), the benchmark page draws the same frames in Debian's chromium
// (wasm SIMD and portable), then the native ones again; the ratios are printed.
//
//   node bench.mjs --site DIR --native-bench PROGRAM [--iterations N]
import { spawn, execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(process.env.VM_NODE_PREFIX
  ? path.join(path.resolve(process.env.VM_NODE_PREFIX), 'package.json') : import.meta.url);
const puppeteer = require('puppeteer-core');
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = path.resolve(args.site || 'build-web/site');
const nativeBench = path.resolve(args['native-bench'] || 'build/bench/velvetmirror_bench');
const iterations = Number(args.iterations) || 200;

function nativeRun() {
  const out = execFileSync(nativeBench, [
    '--benchmark_filter=^BM_(Salon|Paint)Frame(/threads:1/real_time|Without/5|Without/6)$',
    '--benchmark_format=json', '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true',
  ], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const figures = {};
  for (const b of JSON.parse(out).benchmarks) {
    if (b.aggregate_name !== 'median') continue;
    const ms = b.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
    figures[b.run_name] = ms;
  }
  return figures;
}

async function browserRun() {
  const server = spawn('python3', [path.join(root, 'host/web/serve.py'), site, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((r) => server.stdout.once('data', (d) => r(String(d).trim())));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await puppeteer.launch({
    executablePath: args.chromium || '/usr/lib/chromium/chromium', headless: true,
    args: asRoot ? ['--no-sandbox'] : [],
  });
  try {
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'error') console.log('console error: ' + m.text()); });
    await page.goto(`${url}bench.html?iterations=${iterations}`);
    await page.waitForFunction(() => window.vmBench, { timeout: 300000, polling: 200 });
    return await page.evaluate(() => window.vmBench);
  } finally {
    await browser.close();
    server.kill();
  }
}

const before = nativeRun();
const web = await browserRun();
const after = nativeRun();
if (web.error) {
  console.log('bench: the page failed: ' + web.error);
  process.exit(1);
}
const native = (name) => (before[name] + after[name]) / 2;
const cores = (await import('node:os')).cpus().length;
console.log(`frame benchmarks, one thread, ${cores} cores (shared machine); medians in ms`);
console.log('frame   browser (wasm)          native                        ratio');
for (const frame of ['salon', 'paint']) {
  const cap = frame === 'salon' ? 'Salon' : 'Paint';
  const simd = web.frames.find((r) => r.frame === frame && r.simd === 1);
  const portable = web.frames.find((r) => r.frame === frame && r.simd === 0);
  const best = native(`BM_${cap}Frame/threads:1/real_time`);
  const sse = native(`BM_${cap}FrameWithout/5`);
  const scalar = native(`BM_${cap}FrameWithout/6`);
  console.log(`${frame}   SIMD ${simd.median.toFixed(2).padStart(6)} (slowest ${simd.max.toFixed(2)})   best ${best.toFixed(2).padStart(6)}, SSE4.1 ${sse.toFixed(2).padStart(6)}   ${(simd.median / best).toFixed(2)}x best, ${(simd.median / sse).toFixed(2)}x SSE4.1`);
  console.log(`        portable ${portable.median.toFixed(2).padStart(6)}           portable ${scalar.toFixed(2).padStart(6)}            ${(portable.median / scalar).toFixed(2)}x`);
  console.log(`        wasm SIMD over portable: ${(portable.median / simd.median).toFixed(2)}x faster; pixel hashes ${simd.hash === portable.hash ? 'agree' : 'DIFFER'}`);
}
for (const p of web.present) console.log(`present: ${p.way} ${p.median.toFixed(3)} ms`);
