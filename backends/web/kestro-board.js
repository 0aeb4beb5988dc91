// The page's leaderboard client. The board is the page's own origin (scripts/web.sh serve runs
// kestro-board beside the page's files); a host without one answers /health with something else,
// and the game keeps its local records view. Each run the game keeps goes into an outbox in the
// browser's storage at once and is posted from there, oldest first; a board that is away or busy
// is tried again later (5 s, doubling to 5 minutes, and whenever the browser is back online), across
// reloads too. A refusal becomes the game's notice. The board name and key are made on first use
// (crypto.getRandomValues) and kept in the same storage.
Module['kestroBoard'] = (function () {
  'use strict';
  var keys = { outbox: 'kestroBoardOutbox', name: 'kestroBoardPlayer', key: 'kestroBoardKey' };
  // A run is a few KB; the storage holds about 5 MB for the whole origin.
  var maxWaiting = 30, firstWait = 5000, longestWait = 300000;
  var storage = null;
  try {
    storage = window.localStorage;
  } catch (e) {
    console.warn('kestro: no storage for the board: ' + e);
  }
  var found = false, started = false, posting = false, timer = null, wait = firstWait;

  function read(key) {
    try {
      return storage ? storage.getItem(key) : null;
    } catch (e) {
      return null;
    }
  }
  function write(key, value) {
    try {
      if (storage) storage.setItem(key, value);
      return !!storage;
    } catch (e) {
      console.warn('kestro: the browser did not keep ' + key + ': ' + e);
      return false;
    }
  }
  function base64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function identity() {
    var name = read(keys.name), key = read(keys.key);
    if (name && key) return { name: name, key: key };
    var bytes = new Uint8Array(34);
    crypto.getRandomValues(bytes);
    name = 'Driver' + String(((bytes[32] << 8) | bytes[33]) % 10000).padStart(4, '0');
    key = base64url(bytes.subarray(0, 32));
    write(keys.name, name);
    write(keys.key, key);
    return { name: name, key: key };
  }
  function outbox() {
    try {
      var runs = JSON.parse(read(keys.outbox) || '[]');
      return Array.isArray(runs) ? runs.filter(function (r) { return typeof r === 'string'; }) : [];
    } catch (e) {
      console.warn('kestro: the board outbox was unreadable and starts empty');
      return [];
    }
  }
  function notice(text) {
    if (started) Module.ccall('kestro_web_board_notice', null, ['string'], [text]);
  }

  async function post(run) {
    var me = identity(), response;
    try {
      response = await fetch('/runs', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ player: me.name, key: me.key, run: run }) });
    } catch (e) {
      return { later: true, retryAfter: 0 };
    }
    if (response.status === 200 || response.status === 201) return { later: false };
    if (response.status === 429 || response.status >= 500)
      return { later: true, retryAfter: parseInt(response.headers.get('Retry-After'), 10) || 0 };
    var why = '';
    try {
      var reply = await response.json();
      why = reply.reason || reply.error || '';
    } catch (e) {}
    console.log('kestro: the board refused a run: ' + (why || 'status ' + response.status));
    notice(response.status === 403 ? 'The name ' + me.name + ' belongs to another player on the board'
                                   : 'The board refused your run: ' + (why || 'status ' + response.status));
    return { later: false };
  }

  function later(ms) {
    if (timer) clearTimeout(timer);
    timer = setTimeout(function () { timer = null; flush(); }, ms);
  }
  async function flush() {
    if (!found || posting) return;
    posting = true;
    try {
      for (;;) {
        var runs = outbox();
        if (!runs.length) break;
        var outcome = await post(runs[0]);
        if (outcome.later) {
          later(Math.max(wait, outcome.retryAfter * 1000));
          wait = Math.min(wait * 2, longestWait);
          break;
        }
        wait = firstWait;
        // Taken or refused: off the list, which may have grown meanwhile.
        var now = outbox();
        if (now[0] === runs[0]) now.shift();
        write(keys.outbox, JSON.stringify(now));
      }
    } finally {
      posting = false;
    }
  }

  async function getText(url) {
    try {
      var response = await fetch(url, { cache: 'no-store' });
      return { status: response.status, body: await response.text() };
    } catch (e) {
      return { status: 0, body: '' };
    }
  }

  // Whether this origin has a board: asked once, as the page starts.
  var probe = getText('/health').then(function (health) {
    try {
      found = health.status === 200 && JSON.parse(health.body).ok === true;
    } catch (e) {
      found = false;
    }
    if (found) flush();
    return found;
  });
  window.addEventListener('online', function () {
    wait = firstWait;
    flush();
  });

  return {
    // The game is up: it hears whether there is a board, and under which name the player posts.
    start: function () {
      started = true;
      probe.then(function (there) {
        if (there) Module.ccall('kestro_web_board_found', null, ['string'], [identity().name]);
      });
    },
    // A kept run's bytes (a Uint8Array of the game's memory, copied here).
    submit: function (bytes) {
      var runs = outbox();
      runs.push(base64url(bytes));
      // A board away for very long: the oldest runs give way (each is still the player's ghost).
      if (runs.length > maxWaiting) {
        console.warn('kestro: the board outbox is full; its oldest run is dropped');
        runs.splice(0, runs.length - maxWaiting);
      }
      if (!write(keys.outbox, JSON.stringify(runs))) console.warn('kestro: a kept run could not wait for the board');
      flush();
    },
    waiting: function () { return outbox().length; },
    fetchTrack: async function (id, world) {
      var path = '/tracks/' + encodeURIComponent(world);
      var top = await getText(path + '/top?limit=10');
      var own = top.status === 200 ? await getText(path + '/rank?player=' + encodeURIComponent(identity().name))
                                   : { status: 0, body: '' };
      Module.ccall('kestro_web_board_page', null, ['number', 'number', 'string', 'number', 'string'],
                   [id, top.status, top.body.slice(0, 32768), own.status, own.body.slice(0, 4096)]);
    },
    fetchRun: async function (id, runId) {
      var bytes = null;
      try {
        var response = await fetch('/runs/' + encodeURIComponent(runId), { cache: 'no-store' });
        if (response.status === 200) bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {}
      if (bytes && bytes.length <= 65536) {
        HEAPU8.set(bytes, Module._kestro_web_board_buffer(bytes.length));
        Module._kestro_web_board_run(id, 1);
      } else {
        Module._kestro_web_board_run(id, 0);
      }
    },
  };
})();
