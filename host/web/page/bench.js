// The benchmark page: the engine's salon and paint frames on one thread, with wasm SIMD and
// with the portable kernels, and the two ways of putting a frame on the page. The results
// are shown and left in window.vmBench for tests/web/bench.mjs, which sets them beside the
// native figures of the same run.
'use strict';

(async function () {
  const params = new URLSearchParams(location.search);
  const iterations = Number(params.get('iterations')) || 100;
  const state = document.getElementById('state');
  const table = document.getElementById('results');
  const pause = () => new Promise((r) => setTimeout(r, 0));
  const results = { frames: [], present: [] };
  try {
    const mod = await window.VelvetMirrorBench({ print: (t) => console.log(t), printErr: (t) => console.warn(t) });
    for (const frame of ['salon', 'paint']) {
      for (const simd of [1, 0]) {
        await pause();
        const r = JSON.parse(mod.ccall('vm_bench_run', 'string', ['string', 'number', 'number'], [frame, iterations, simd]));
        results.frames.push(r);
        const row = table.insertRow();
        for (const v of [frame, simd ? 'wasm SIMD' : 'portable', r.median.toFixed(3), r.min.toFixed(3), r.max.toFixed(3), r.hash.toString(16)])
          row.insertCell().textContent = v;
      }
    }
    results.present = await presentWays(iterations);
    const ptable = document.getElementById('present');
    for (const p of results.present) {
      const row = ptable.insertRow();
      row.insertCell().textContent = p.way;
      row.insertCell().textContent = p.median.toFixed(3);
    }
    state.textContent = 'Done.';
  } catch (e) {
    state.textContent = 'Failed: ' + e;
    results.error = String(e);
    console.error('bench: ' + e);
  }
  window.vmBench = results;

  // A frame's pixels onto a canvas by putImageData and by a WebGL texture upload and draw,
  // each waited for (a pixel read back) so that the GPU's share is counted.
  async function presentWays(n) {
    const w = 768, h = 1024;
    const pixels = new Uint8Array(w * h * 4);
    for (let i = 0; i < pixels.length; i++) pixels[i] = (i * 7) & 255;
    const out = [];
    const median = (a) => a.sort((x, y) => x - y)[Math.floor(a.length / 2)];

    const c2 = document.createElement('canvas');
    c2.width = w; c2.height = h;
    const ctx = c2.getContext('2d', { alpha: false });
    const image = new ImageData(w, h);
    const times2d = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      image.data.set(pixels);
      ctx.putImageData(image, 0, 0);
      ctx.getImageData(0, 0, 1, 1);
      times2d.push(performance.now() - t0);
    }
    out.push({ way: 'putImageData', median: median(times2d) });

    const cg = document.createElement('canvas');
    cg.width = w; cg.height = h;
    const gl = cg.getContext('webgl', { alpha: false, antialias: false });
    if (!gl) return out;
    const vs = gl.createShader(gl.VERTEX_SHADER);
    gl.shaderSource(vs, 'attribute vec2 p; varying vec2 t; void main(){ t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }');
    gl.compileShader(vs);
    const fs = gl.createShader(gl.FRAGMENT_SHADER);
    gl.shaderSource(fs, 'precision mediump float; varying vec2 t; uniform sampler2D s; void main(){ gl_FragColor = texture2D(s, t); }');
    gl.compileShader(fs);
    const prog = gl.createProgram();
    gl.attachShader(prog, vs); gl.attachShader(prog, fs); gl.linkProgram(prog); gl.useProgram(prog);
    const buf = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buf);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const loc = gl.getAttribLocation(prog, 'p');
    gl.enableVertexAttribArray(loc);
    gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
    const tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const probe = new Uint8Array(4);
    const timesGl = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, probe);
      timesGl.push(performance.now() - t0);
    }
    out.push({ way: 'WebGL texture upload', median: median(timesGl) });
    return out;
  }
})();
