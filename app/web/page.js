// The page around the game: lays the canvas out for a portrait phone screen,
// shows the loading bar while the game and its data download, and offers the
// game's read-only hook as window.tidyshelf (for the browser test and the
// console). The hook is all the page puts on window: the game's module (its
// file system, memory and exports) stays inside this function, so no other
// script of the page, nor the console, can write the player's files or call
// into the game.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const turn = document.getElementById('turn');
  const stage = document.getElementById('stage');

  // The game is laid out for portrait phones, from 9:21 to 9:16. A screen in
  // that range is filled; a wider one (a tablet, a desktop, a turned phone)
  // gets a 9:16 column, a taller one a 9:21 band. The drawing buffer follows
  // the CSS size at the device pixel ratio (the game reads both each frame).
  const TALLEST = 9 / 21;
  const WIDEST = 9 / 16;
  function layout() {
    // The stage's padding is the screen's safe-area insets.
    const pad = getComputedStyle(stage);
    const w = window.innerWidth - parseFloat(pad.paddingLeft) - parseFloat(pad.paddingRight);
    const h = window.innerHeight - parseFloat(pad.paddingTop) - parseFloat(pad.paddingBottom);
    const aspect = Math.min(Math.max(w / h, TALLEST), WIDEST);
    const width = w / h > aspect ? h * aspect : w;
    const height = w / h > aspect ? h : w / aspect;
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
    const touchScreen = window.matchMedia('(pointer: coarse)').matches;
    turn.classList.toggle('hidden', !(touchScreen && w > h));
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();

  // The page is the game's screen: no pinch zoom, no double-tap zoom, no
  // pull-to-refresh (overscroll-behavior in the page's style) and no
  // long-press menu or text selection anywhere on it.
  const block = (e) => e.preventDefault();
  document.addEventListener('gesturestart', block);
  document.addEventListener('dblclick', block);
  document.addEventListener('contextmenu', block);
  document.addEventListener('selectstart', block);
  document.addEventListener('touchmove', (e) => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });

  // Installed to a home screen, the game starts with no network: the service
  // worker keeps this build's files (a secure page only: https or localhost).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.error('[error] the service worker did not register: ' + e.message);
    });
  }

  function fail(text) {
    loading.classList.remove('hidden');
    fill.parentElement.style.display = 'none';
    status.textContent = text;
  }

  const game = {
    canvas: canvas,
    // The file packager reports "Downloading data... (loaded/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        fill.style.width = Math.round((100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
        status.textContent = 'Downloading…';
      } else if (text) {
        status.textContent = 'Starting…';
      }
    },
    print(text) { console.log(text); },
    printErr(text) { console.error(text); },
    onFirstFrame() {
      fill.style.width = '100%';
      loading.classList.add('hidden');
      // Milliseconds from the page's navigation start.
      firstFrameMs = performance.now();
    },
    onNoWebGL() { fail('This browser cannot show the game: it needs WebGL 2.'); },
    onStartFailed() { fail('The game could not start; the browser console says why.'); },
    onAbort(what) { fail('The game stopped: ' + what); },
  };

  let firstFrameMs = null;

  const KINDS = { basket: 0, cell: 1, tray: 2 };
  function call(name, types, args) {
    return JSON.parse(game.ccall(name, 'string', types, args));
  }
  // Drawing-buffer pixels from the bottom-left to client coordinates.
  function toClient(reply) {
    if (reply.error) throw new Error(reply.error);
    const box = canvas.getBoundingClientRect();
    return {
      x: box.left + (reply.pixel[0] * box.width) / canvas.width,
      y: box.top + ((canvas.height - reply.pixel[1]) * box.height) / canvas.height,
    };
  }
  const hook = {
    // Milliseconds from the page's navigation start to the first frame, or
    // null before it.
    get firstFrameMs() { return firstFrameMs; },
    // The puzzle, stored counters and page figures (see app/web/page_hook.h).
    state() {
      const s = call('tidyshelf_state', [], []);
      s.storage = game.tidyshelfStorage || null;
      if (s.storage) s.storage = { ...s.storage, sync: undefined };
      return s;
    },
    // Where a finger sees {basket: b}, {basket: b, cell: [x, z]} or {tray: t},
    // in the page's client coordinates (CSS pixels from the top-left).
    aim(target) {
      const kind = target.tray ? KINDS.tray : target.cell ? KINDS.cell : KINDS.basket;
      const index = target.tray || target.basket || 0;
      const [x, z] = target.cell || [0, 0];
      return toClient(call('tidyshelf_aim', ['number', 'number', 'number', 'number'], [kind, index, x, z]));
    },
    // The middle of the button at `path` ("Lobby/Start"), in client
    // coordinates, with whether it is shown and interactable.
    control(path) {
      const r = call('tidyshelf_control', ['string'], [path]);
      return { ...toClient(r), shown: r.shown, interactable: r.interactable };
    },
    // Frame times after frame `since` (milliseconds).
    frames(since) { return call('tidyshelf_frames', ['number'], [since || 0]); },
  };
  // Read-only: a script cannot swap its functions for others.
  Object.defineProperty(window, 'tidyshelf', { value: Object.freeze(hook), enumerable: true });

  // The game's script defines one factory; it is taken off window once it
  // has made the game, which keeps its module to itself.
  const script = document.createElement('script');
  script.src = 'tidyshelf.js';
  script.async = true;
  script.onload = () => {
    const create = window.createTidyshelf;
    window.createTidyshelf = undefined;
    create(game);
  };
  script.onerror = () => fail('The game could not be downloaded.');
  document.body.appendChild(script);
})();
