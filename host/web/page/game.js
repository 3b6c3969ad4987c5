// The web host's page side: picks the build the browser can run, lays out the canvas, feeds
// touches, the back key and visibility to the game, presents its frames, plays its sounds
// through WebAudio and keeps the writable folder in IndexedDB.
'use strict';

(function () {
  const DESIGN_W = 768, DESIGN_H = 1024;
  // The player's screen shape the pictures are drawn for (a phone's 9:16).
  const SHOWN_ASPECT = 9 / 16;
  const DATA = '/data';
  const params = new URLSearchParams(location.search);

  // A module using one SIMD instruction: browsers without wasm SIMD refuse it.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);

  const BUILDS = ['simd-threads', 'simd', 'portable'];

  function chooseBuild() {
    // Only a build of ours by name: the address must not choose what script the page runs.
    const asked = params.get('build');
    if (asked && BUILDS.includes(asked)) return asked;
    if (asked) console.warn('no build "' + asked + '"; choosing one');
    const simd = WebAssembly.validate(SIMD_PROBE);
    const threads = self.crossOriginIsolated === true && typeof SharedArrayBuffer !== 'undefined';
    if (!simd) return 'portable';
    return threads ? 'simd-threads' : 'simd';
  }

  const status = {
    build: null, started: performance.now(), firstFrameMs: null, frames: 0,
    slowestFrameMs: 0, framesOver16ms: 0, frameMs: [], slowFrames: [], script: null, storage: 'none',
  };
  window.vmStatus = status;

  const canvas = document.getElementById('game');
  const notice = document.getElementById('notice');

  // ---- layout: the largest 9:16 box in the page, centred.
  function layout() {
    const w = window.innerWidth, h = window.innerHeight;
    let cw = w, ch = w / SHOWN_ASPECT;
    if (ch > h) { ch = h; cw = h * SHOWN_ASPECT; }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = ((w - cw) / 2) + 'px';
    canvas.style.top = ((h - ch) / 2) + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  // ---- presenting frames
  const ctx2d = canvas.getContext('2d', { alpha: false });
  let image = null;
  function present(mod) {
    const ptr = mod._vm_frame_pixels();
    const w = mod._vm_frame_width(), h = mod._vm_frame_height();
    if (!ptr || w <= 0 || h <= 0) return;
    if (!image || image.width !== w || image.height !== h) {
      image = new ImageData(w, h);
      canvas.width = w;
      canvas.height = h;
    }
    // With threads the memory may have grown on another thread, leaving HEAPU8 a view of the
    // old, shorter buffer: read through the memory's current one.
    const buffer = (mod.wasmMemory && mod.wasmMemory.buffer) || mod.HEAPU8.buffer;
    image.data.set(new Uint8Array(buffer, ptr, w * h * 4));
    ctx2d.putImageData(image, 0, 0);
  }

  // ---- sound
  function makeAudio(mod) {
    let ac = null, musicGain = null, effectsGain = null;
    const buffers = new Map();  // path -> Promise<AudioBuffer|null>
    let music = null;  // {path, loop, source}
    const effects = new Map();  // id -> source
    let volumes = { music: 1, effects: 1 };
    function context() {
      if (ac) return ac;
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      ac = new AC();
      musicGain = ac.createGain();
      effectsGain = ac.createGain();
      musicGain.connect(ac.destination);
      effectsGain.connect(ac.destination);
      musicGain.gain.value = volumes.music;
      effectsGain.gain.value = volumes.effects;
      return ac;
    }
    function buffer(path) {
      if (!buffers.has(path)) {
        let bytes;
        try {
          bytes = mod.FS.readFile(path);
        } catch (e) {
          console.warn('audio: cannot read ' + path);
          buffers.set(path, Promise.resolve(null));
          return buffers.get(path);
        }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        buffers.set(path, context().decodeAudioData(copy).catch(() => {
          console.warn('audio: ' + path + ' does not decode');
          return null;
        }));
      }
      return buffers.get(path);
    }
    function running() { return ac && ac.state === 'running'; }
    function startMusic() {
      if (!music || music.source || !running()) return;
      const wanted = music;
      buffer(wanted.path).then((b) => {
        if (!b || music !== wanted || wanted.source) return;
        const s = ac.createBufferSource();
        s.buffer = b;
        s.loop = wanted.loop;
        s.connect(musicGain);
        s.start();
        wanted.source = s;
      });
    }
    function stopSource(s) { try { s.stop(); } catch (e) { /* never started */ } }
    const audio = {
      prepare() { context(); },
      // Browsers start sound only from a user gesture: the first touch or key resumes it.
      unlock() {
        const c = context();
        if (!c) return;
        if (c.state !== 'running') c.resume().then(startMusic, () => {});
      },
      playMusic(path, loop) {
        audio.stopMusic();
        music = { path, loop, source: null };
        if (context()) startMusic();
      },
      stopMusic() {
        if (music && music.source) stopSource(music.source);
        music = null;
      },
      setVolumes(m, e) {
        volumes = { music: m, effects: e };
        if (musicGain) musicGain.gain.value = m;
        if (effectsGain) effectsGain.gain.value = e;
      },
      playEffect(id, path, loop) {
        // An effect asked for before sound is allowed is dropped, not saved up for the
        // first touch, where it would play out of its moment.
        if (!running()) return;
        buffer(path).then((b) => {
          if (!b) return;
          const s = ac.createBufferSource();
          s.buffer = b;
          s.loop = loop;
          s.connect(effectsGain);
          s.onended = () => { if (effects.get(id) === s) effects.delete(id); };
          effects.set(id, s);
          s.start();
        });
      },
      stopEffect(id) {
        const s = effects.get(id);
        if (s) { stopSource(s); effects.delete(id); }
      },
      stopAllEffects() {
        for (const s of effects.values()) stopSource(s);
        effects.clear();
      },
      suspend() { if (ac) ac.suspend(); },
      resume() { if (ac && navigator.userActivation && navigator.userActivation.hasBeenActive) ac.resume().then(startMusic, () => {}); },
      state() { return ac ? ac.state : 'none'; },
    };
    return audio;
  }

  // ---- the writable folder, kept in IndexedDB. Writes under it mark it changed; the change
  // is saved at the end of that frame (the settings' flush and a saved look both end in a
  // close or a rename), and once more when the page goes away.
  function makeStorage(mod) {
    let dirty = false, syncing = false, again = false;
    const under = (p) => typeof p === 'string' && (p === DATA || p.startsWith(DATA + '/'));
    const FS = mod.FS;
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (under(pathOf.apply(null, arguments))) dirty = true;
        return result;
      };
    };
    wrap('close', (stream) => stream && stream.path);
    wrap('rename', (from, to) => (under(from) ? from : to));
    wrap('unlink', (p) => p);
    const storage = {
      save() {
        if (!dirty) return;
        if (syncing) { again = true; return; }
        dirty = false;
        syncing = true;
        FS.syncfs(false, (err) => {
          syncing = false;
          if (err) console.warn('storage: saving the writable folder failed: ' + err);
          status.saves = (status.saves || 0) + 1;
          if (again) { again = false; dirty = true; storage.save(); }
        });
      },
    };
    return storage;
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.style.display = 'block';
    clearTimeout(showNotice.timer);
    showNotice.timer = setTimeout(() => { notice.style.display = 'none'; }, 4000);
  }

  function sharePicture(mod, path, name) {
    let bytes;
    try { bytes = mod.FS.readFile(path); } catch (e) { console.warn('share: cannot read ' + path); return; }
    const blob = new Blob([bytes], { type: 'image/png' });
    const done = () => mod._vm_host_event && callHostEvent(mod, 'saveShareCallback', '');
    const file = typeof File === 'function' ? new File([blob], name, { type: 'image/png' }) : null;
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: 'Velvet Mirror' }).then(done, done);
      return;
    }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    status.lastDownload = name;
    showNotice('The picture is in your downloads');
    done();
  }

  function callHostEvent(mod, name, arg) {
    const n = mod.lengthBytesUTF8(name) + 1, a = mod.lengthBytesUTF8(arg) + 1;
    const pn = mod._malloc(n), pa = mod._malloc(a);
    mod.stringToUTF8(name, pn, n);
    mod.stringToUTF8(arg, pa, a);
    mod._vm_host_event(pn, pa);
    mod._free(pn);
    mod._free(pa);
  }

  // ---- input
  function designPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) / r.width * DESIGN_W, (1 - (e.clientY - r.top) / r.height) * DESIGN_H];
  }

  function attachInput(mod, audio) {
    const ids = new Map();  // pointerId -> touch id (the mouse 1, fingers 2, 3, ...)
    function claim(e) {
      if (e.pointerType === 'mouse') return 1;
      const used = new Set(ids.values());
      let id = 2;
      while (used.has(id)) id++;
      return id;
    }
    function send(phase, e) {
      const [x, y] = designPoint(e);
      mod._vm_touch(phase, ids.get(e.pointerId), x, y);
    }
    canvas.addEventListener('pointerdown', (e) => {
      audio.unlock();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      if (ids.has(e.pointerId)) return;
      ids.set(e.pointerId, claim(e));
      canvas.setPointerCapture(e.pointerId);
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!ids.has(e.pointerId)) return;
      send(1, e);
      e.preventDefault();
    });
    const end = (phase) => (e) => {
      if (!ids.has(e.pointerId)) return;
      send(phase, e);
      ids.delete(e.pointerId);
      e.preventDefault();
    };
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('keydown', (e) => {
      audio.unlock();
      if (e.repeat) return;
      if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack' || e.key === 'BrowserBack') {
        mod._vm_back();
        e.preventDefault();
      }
    });
    // The browser's back button and gesture: one history entry of our own stands in front,
    // so going back is the game's back key and the page stays. Browsers skip entries made
    // before the player did anything, so it is made on the first touch or key.
    let guarded = history.state && history.state.vm === 'game';
    const guard = () => {
      if (guarded) return;
      guarded = true;
      history.pushState({ vm: 'game' }, '');
    };
    canvas.addEventListener('pointerup', guard);
    window.addEventListener('keyup', guard);
    window.addEventListener('popstate', () => {
      mod._vm_back();
      guarded = false;
      guard();
    });
    document.addEventListener('visibilitychange', () => {
      mod._vm_set_away(document.hidden ? 1 : 0);
      if (document.hidden) audio.suspend(); else audio.resume();
    });
  }

  function fail(text) {
    const f = document.getElementById('failure');
    f.textContent = text;
    f.style.display = 'block';
    console.error(text);
  }

  // ---- start
  const build = chooseBuild();
  status.build = build;
  const script = params.get('script');
  const args = script
    ? ['--headless', '--script', '/vm/scripts/' + script.replace(/[^A-Za-z0-9_.-]/g, ''),
       '--shots', '/shots', '--data-dir', '/script-data']
    : ['--data-dir', DATA, '--lang', params.get('lang') || navigator.language || 'en'];
  if (params.get('verbose')) args.push('--verbose');

  const config = {
    arguments: args,
    canvas,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    locateFile: (name) => (window.VM_SINGLE_FILE ? name : build + '/' + name),
    preRun: [function () {
      if (script) return;
      const FS = config.FS;
      FS.mkdir(DATA);
      try {
        FS.mount(config.IDBFS, {}, DATA);
        status.storage = 'indexeddb';
        config.addRunDependency('vm-storage');
        FS.syncfs(true, (err) => {
          if (err) console.warn('storage: the saved folder could not be read: ' + err);
          config.removeRunDependency('vm-storage');
        });
      } catch (e) {
        console.warn('storage: no IndexedDB, nothing is kept across visits');
      }
    }],
    onAbort: (what) => fail('The game stopped: ' + what),
  };

  config.vmHost = {
    scriptDone(code) {
      const shots = {};
      try {
        for (const name of config.FS.readdir('/shots')) {
          if (name.endsWith('.png')) shots[name] = config.FS.readFile('/shots/' + name);
        }
      } catch (e) { /* no shots */ }
      status.script = { code, shots };
    },
    sharePicture: (path, name) => sharePicture(config, path, name),
    showNotice,
  };

  function run(factory) {
    factory(config).then((mod) => {
      if (script) return;
      const audio = makeAudio(mod);
      mod.vmAudio = audio;
      // Making the audio context takes chromium some 60 ms: here, before the first frame,
      // not inside the frame whose screen first asks for music (it stays suspended until
      // the first touch either way).
      audio.prepare();
      const storage = makeStorage(mod);
      attachInput(mod, audio);
      // What the browser test reads (the same questions as a play script's expectations).
      window.vmInspect = {
        screen: () => mod.UTF8ToString(mod._vm_screen_name()),
        shows(file) {
          const n = mod.lengthBytesUTF8(file) + 1, p = mod._malloc(n);
          mod.stringToUTF8(file, p, n);
          const shown = mod._vm_shows_picture(p) === 1;
          mod._free(p);
          return shown;
        },
        readData(name) {
          try { return Array.from(mod.FS.readFile(DATA + '/' + name)); } catch (e) { return null; }
        },
        listData() { try { return mod.FS.readdir(DATA); } catch (e) { return []; } },
        audioState: () => audio.state(),
      };
      window.addEventListener('pagehide', () => storage.save());
      function frame(now) {
        const t0 = performance.now();
        if (mod._vm_frame(now / 1000)) {
          present(mod);
          const spent = performance.now() - t0;
          status.frames++;
          if (status.firstFrameMs === null) status.firstFrameMs = performance.now();
          if (status.frames > 1) {  // the first frame builds the first screen
            status.slowestFrameMs = Math.max(status.slowestFrameMs, spent);
            if (spent > 16) {
              status.framesOver16ms++;
              // Which screen was running, to tell building a screen from drawing one.
              if (status.slowFrames.length < 500)
                status.slowFrames.push([Math.round(spent), mod.UTF8ToString(mod._vm_screen_name())]);
            }
            if (status.frameMs.length < 20000) status.frameMs.push(spent);
          }
        }
        storage.save();
        requestAnimationFrame(frame);
      }
      requestAnimationFrame(frame);
    }, (e) => fail('The game could not start: ' + e));
  }

  if (window.VelvetMirror) {
    run(window.VelvetMirror);  // the single-file page carries the module inline
  } else {
    const tag = document.createElement('script');
    tag.src = build + '/velvetmirror.js';
    tag.onload = () => run(window.VelvetMirror);
    tag.onerror = () => fail('The game files (' + build + ') are missing');
    document.head.appendChild(tag);
  }
})();
