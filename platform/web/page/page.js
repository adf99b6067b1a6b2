// The page around the game: checks what the browser can do, downloads the
// data files into the program's file system (the logo's pictures and the
// effects first, with a progress bar; the music in the background, never
// waited for in a frame), starts the program and shows a line when anything
// goes wrong. window.tessaril is
// what the page tells about the game, for people and for its tests.
'use strict';

(function() {
  var DATA_DIR = '/data';
  var REPLAY_DIR = '/replay';
  // Needed before the first frame: it loads the first two, and the text's
  // font is opened at the start.
  var FIRST_FILES = ['Sound.dxw', 'Grafik.dxg', 'LiberationSans-Regular.ttf'];
  // In the order a game first needs them.
  var MUSIC_FILES = ['Musik1.dxw', 'ShopMusik.dxw', 'Musik2.dxw', 'Musik3.dxw', 'EndMusik.dxw'];

  var status = document.getElementById('status');
  var progress = document.getElementById('progress');
  var message = document.getElementById('message');
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var params = new URLSearchParams(location.search);

  var tessaril = window.tessaril = {
    state: 'loading',  // then 'running', and 'ended' or 'error'
    error: '',
    display: '',
    frames: 0,         // frames shown
    frameWorkMs: [],   // the work of every frame, when ?measure is given
    frameAtMs: [],     // and when each was shown (performance.now())
    presentMs: [],     // of that, showing it on the canvas
    firstFrameMs: 0,   // performance.now() at the first frame shown
    readIn: {},        // data file -> the tasks it was read ahead in, once read
    replay: null,      // {frames, record, digest} when a replay has ended
    probe: function() { return ''; },
    audio: null,
  };

  function say(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
    status.hidden = false;
  }

  function fail(text) {
    if (tessaril.state === 'error') return;
    tessaril.state = 'error';
    tessaril.error = text;
    document.body.setAttribute('data-error', text);
    progress.hidden = true;
    say(text, true);
  }

  function lacking() {
    var missing = [];
    if (typeof WebAssembly !== 'object') missing.push('WebAssembly');
    if (!(window.AudioContext || window.webkitAudioContext)) missing.push('Web Audio');
    return missing;
  }

  // Sharp or smooth scaling, as the desktop's --scale: ?scale=sharp, or
  // the page's button, which the browser remembers.
  var SCALE_KEY = 'tessaril.scale';
  var scaleButton = document.getElementById('scale');
  function storedScale() {
    try {
      return localStorage.getItem(SCALE_KEY);
    } catch (e) {
      return null;
    }
  }
  var sharp = (params.get('scale') || storedScale()) === 'sharp';
  function showScale() {
    scaleButton.textContent = sharp ? 'Sharp' : 'Smooth';
    scaleButton.setAttribute('aria-pressed', sharp ? 'true' : 'false');
    canvas.setAttribute('data-scale', sharp ? 'sharp' : 'smooth');
  }
  showScale();
  scaleButton.addEventListener('click', function(e) {
    sharp = !sharp;
    try {
      localStorage.setItem(SCALE_KEY, sharp ? 'sharp' : 'smooth');
    } catch (error) {
    }
    showScale();
    e.currentTarget.blur();
    canvas.focus();
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function() {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', function(e) {
    toggleFullScreen();
    e.currentTarget.blur();
    canvas.focus();
  });

  // A page hidden while the game runs: its sound is suspended, and on its
  // return the page holds the loop over the last frame until a key, a tap
  // or a pad's button. The key or tap that ends the hold is the page's, not
  // the game's. The game itself changes nothing: it only sees no frames.
  var hold = {
    holding: false,
    soundWasOn: false,
    element: document.getElementById('hold'),

    hidden: function() {
      if (tessaril.state !== 'running' || !tessaril.frames) return;
      var context = tessaril.audio && tessaril.audio.live;
      if (!hold.holding) hold.soundWasOn = !!context && context.state === 'running';
      if (context) context.suspend();
      hold.holding = true;
    },

    shown: function() {
      if (!hold.holding) return;
      hold.element.hidden = false;
      hold.watchPads();
    },

    end: function(e) {
      if (!hold.holding || document.visibilityState === 'hidden') return;
      if (e) {
        e.preventDefault();
        e.stopImmediatePropagation();
      }
      hold.holding = false;
      hold.element.hidden = true;
      var context = tessaril.audio && tessaril.audio.live;
      if (context && hold.soundWasOn) context.resume();
      canvas.focus();
    },

    watchPads: function() {
      if (!navigator.getGamepads) return;
      (function look() {
        if (!hold.holding) return;
        var pads = navigator.getGamepads();
        for (var i = 0; i < pads.length; ++i)
          if (pads[i] && pads[i].buttons.some(function(b) { return b.pressed; })) return hold.end();
        requestAnimationFrame(look);
      })();
    },
  };
  tessaril.holding = function() { return hold.holding; };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden')
      hold.hidden();
    else
      hold.shown();
  });
  ['keydown', 'touchstart', 'mousedown'].forEach(function(type) {
    window.addEventListener(type, hold.end, {capture: true, passive: false});
  });

  // Downloads a file whole, reporting the bytes as they come. A dropped
  // connection, or a server that is busy for a moment, is tried again a few
  // times, waiting longer each time; an answer such as 404 is final.
  var RETRY_DELAYS_MS = [500, 1000, 2000, 4000];
  var TRANSIENT_STATUS = [408, 429, 502, 503, 504];

  function DownloadError(name, reason, final) {
    this.name = name;
    this.message = name + ' could not be downloaded: ' + reason;
    this.final = final;
  }

  function downloadOnce(name, onBytes) {
    return fetch(name, {cache: 'no-cache'}).then(function(response) {
      if (!response.ok) {
        throw new DownloadError(name, 'the server answered ' + response.status + ' ' +
                                response.statusText, TRANSIENT_STATUS.indexOf(response.status) < 0);
      }
      var total = Number(response.headers.get('Content-Length')) || 0;
      // Without a progress bar to feed, the browser hands the file over whole.
      if (!onBytes || !response.body || !response.body.getReader)
        return response.arrayBuffer().then(function(b) { return new Uint8Array(b); });
      var reader = response.body.getReader();
      var chunks = [];
      var got = 0;
      function next() {
        return reader.read().then(function(part) {
          if (part.done) {
            var bytes = new Uint8Array(got);
            var at = 0;
            chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
            return bytes;
          }
          chunks.push(part.value);
          got += part.value.length;
          if (onBytes) onBytes(got, total);
          return next();
        });
      }
      return next();
    }).catch(function(error) {
      if (error instanceof DownloadError) throw error;
      throw new DownloadError(name, 'the connection failed (' + error.message + ')', false);
    });
  }

  function download(name, onBytes) {
    function attempt(tries) {
      return downloadOnce(name, onBytes).catch(function(error) {
        if (error.final || tries >= RETRY_DELAYS_MS.length) throw error;
        return new Promise(function(resolve) {
          setTimeout(resolve, RETRY_DELAYS_MS[tries]);
        }).then(function() { return attempt(tries + 1); });
      });
    }
    return attempt(0);
  }

  // A file that could not be had: the line says which and why, and the
  // Retry button tries again; the promise is the file, once it has come.
  var retryButton = document.getElementById('retry');
  var notice = document.getElementById('notice');
  var noticeText = document.getElementById('notice-text');
  var noticeRetry = document.getElementById('notice-retry');
  function downloadOrAsk(name, onBytes) {
    return download(name, onBytes).catch(function(error) {
      if (!(error instanceof DownloadError)) throw error;
      return new Promise(function(resolve) {
        say(error.message, true);
        tessaril.error = error.message;
        document.body.setAttribute('data-error', error.message);
        progress.hidden = true;
        retryButton.hidden = false;
        retryButton.onclick = function() {
          tessaril.error = '';
          document.body.removeAttribute('data-error');
          retryButton.hidden = true;
          progress.hidden = false;
          say('Loading ' + name.replace(/\.[^.]*$/, '') + '...', false);
          resolve(downloadOrAsk(name, onBytes));
        };
      });
    });
  }

  // The file in the page's current folder, taken as it arrives.
  function downloadWithProgress(names) {
    var got = {};
    var totals = {};
    function update() {
      var sum = 0, all = 0;
      names.forEach(function(n) { sum += got[n] || 0; all += totals[n] || 0; });
      progress.value = all ? sum / all : 0;
    }
    return Promise.all(names.map(function(name) {
      return downloadOrAsk(name, function(bytes, total) {
        got[name] = bytes;
        totals[name] = total;
        update();
      });
    }));
  }

  // The file system keeps the downloaded bytes themselves, which the page
  // lets go of.
  function writeData(FS, name, bytes) {
    FS.writeFile(DATA_DIR + '/' + name, bytes, {canOwn: true});
  }

  // Each data file is read and checked in the program as it arrives, a part
  // in each task of the page's (tessaril_read_ahead_part), one file after
  // the other, so that no task is long and the frame which loads the file
  // only takes it over. The first files are read while the page holds the
  // loop, the music while the page is idle, or at once when the game waits
  // for it; before main has set the data directory they wait.
  var reader = {
    mainRan: false,
    queue: [],  // {name, done}, the first being read
    busy: false,

    read: function(name, done) {
      reader.queue.push({name: name, done: done});
      reader.next();
    },

    // The file the game waits for is read next.
    hurry: function(name) {
      var at = reader.queue.findIndex(function(file) { return file.name === name; });
      var first = reader.busy ? 1 : 0;
      if (at > first) reader.queue.splice(first, 0, reader.queue.splice(at, 1)[0]);
    },

    next: function() {
      if (!reader.mainRan || reader.busy || !reader.queue.length) return;
      reader.busy = true;
      var file = reader.queue[0];
      var parts = 0;
      (function part() {
        reader.afterThis(file.name, function() {
          var read = window.Module.ccall('tessaril_read_ahead_part', 'number', ['string'],
                                         [file.name]);
          ++parts;
          if (!read) return part();
          tessaril.readIn[file.name] = parts;
          reader.queue.shift();
          reader.busy = false;
          file.done();
          reader.next();
        });
      })();
    },

    // A task of its own: at once when the game waits for the file, else
    // when the page has time between frames.
    afterThis: function(name, run) {
      var waitedFor = readingFirstFiles || name === awaitedMusic;
      if (waitedFor || !window.requestIdleCallback)
        reader.soon(run);
      else
        requestIdleCallback(run, {timeout: 1000});
    },

    // A message to itself: a new task without the 4 ms a timeout set from
    // a timeout waits after a few in a row.
    soon: function(run) {
      if (!reader.channel) {
        reader.channel = new MessageChannel();
        reader.channel.port1.onmessage = function() { reader.waiting.shift()(); };
        reader.waiting = [];
      }
      reader.waiting.push(run);
      reader.channel.port2.postMessage(0);
    },
  };
  var readingFirstFiles = false;

  // The music, downloaded in the background in the order a game needs it.
  // The program asks whether a file is still on its way; a game that needs
  // one before it has come waits for it (the page holds the loop over the
  // last frame with "Loading NAME..." and the file's progress) and goes on
  // when it is here. A file that could not be had is named with the
  // server's answer, on a line at the top while the game does not need it
  // and in the hold when it does, and Retry fetches it again.
  // name -> {state: queued|coming|failed|reading|here, got, total, error};
  // a file is on its way to the game until it has been read.
  var music = {};
  var awaitedMusic = null;  // the file the game waits for
  var dataFS = null;

  function shortName(name) {
    return name.replace(/\.[^.]*$/, '');
  }

  function showAwaited() {
    var file = music[awaitedMusic];
    status.classList.add('holding');
    if (file.state === 'failed') {
      say(file.error.message, true);
      tessaril.error = file.error.message;
      document.body.setAttribute('data-error', file.error.message);
      progress.hidden = true;
      retryButton.hidden = false;
      retryButton.onclick = function() { retryMusic([awaitedMusic]); };
      return;
    }
    retryButton.hidden = true;
    progress.hidden = false;
    progress.value = file.total ? file.got / file.total : 0;
    say('Loading ' + shortName(awaitedMusic) + '...', false);
  }

  function retryMusic(names) {
    tessaril.error = '';
    document.body.removeAttribute('data-error');
    names.forEach(fetchMusic);
    if (!MUSIC_FILES.some(function(name) { return music[name].state === 'failed'; }))
      notice.hidden = true;
    canvas.focus();
  }
  noticeRetry.addEventListener('click', function() {
    noticeRetry.blur();
    retryMusic(MUSIC_FILES.filter(function(name) { return music[name].state === 'failed'; }));
  });

  function fetchMusic(name) {
    var file = music[name];
    if (file.state !== 'queued' && file.state !== 'failed') return file.arrival;
    file.state = 'coming';
    file.got = 0;
    file.total = 0;
    if (name === awaitedMusic) showAwaited();
    file.arrival = download(name, function(got, total) {
      file.got = got;
      file.total = total;
      if (name === awaitedMusic) progress.value = total ? got / total : 0;
    }).then(function(bytes) {
      writeData(dataFS, name, bytes);
      file.state = 'reading';
      reader.read(name, function() { file.state = 'here'; });
    }, function(error) {
      console.warn(error.message);
      file.state = 'failed';
      file.error = error;
      if (name === awaitedMusic) {
        showAwaited();
      } else {
        noticeText.textContent = error.message;
        notice.hidden = false;
      }
    });
    return file.arrival;
  }

  function downloadMusic(FS) {
    dataFS = FS;
    MUSIC_FILES.forEach(function(name) { music[name] = {state: 'queued', got: 0, total: 0}; });
    return MUSIC_FILES.reduce(function(previous, name) {
      return previous.then(function() { return fetchMusic(name); });
    }, Promise.resolve());
  }

  function musicInTransit(path) {
    if (path.indexOf(DATA_DIR + '/') !== 0) return false;
    var file = music[path.slice(DATA_DIR.length + 1)];
    return !!file && file.state !== 'here';
  }

  // The game waits for `name`: first in line if it is still queued.
  function musicAwaited(name) {
    if (!music[name]) return;
    awaitedMusic = name;
    if (music[name].state === 'queued') fetchMusic(name);
    reader.hurry(name);
    showAwaited();
  }

  function musicArrived() {
    awaitedMusic = null;
    status.hidden = true;
    status.classList.remove('holding');
    retryButton.hidden = true;
    progress.hidden = false;
  }

  // Once the page has everything, its service worker keeps a copy of every
  // file (sw.js), so the next visit starts from it, online or not. Browsers
  // allow one only on https or this machine.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.warn('the page cannot be kept for offline play: ' + error.message);
    });
  }

  // Recordings, the desktop's key scripts: ?record writes the game being
  // played, which Save downloads; Watch plays one from the player's disk
  // (kept for the reload that starts it), ?replay=URL one from a server.
  var RECORD_DIR = '/record';
  var RECORDING = RECORD_DIR + '/game.keys';
  var WATCH_KEY = 'tessaril.watch';
  var recordButton = document.getElementById('record');
  var watchButton = document.getElementById('watch');
  var watchFile = document.getElementById('watch-file');

  function storedRecording() {
    try {
      return JSON.parse(sessionStorage.getItem(WATCH_KEY));
    } catch (e) {
      return null;
    }
  }

  function pageWith(query) {
    return location.pathname + (query ? '?' + query : '');
  }

  function saveRecording() {
    var text = tessaril.recording && tessaril.recording();
    if (!text) return;
    var stamp = new Date().toISOString().slice(0, 16).replace(/[-:]/g, '').replace('T', '-');
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = 'tessaril-' + stamp + '.keys';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
  }

  function showRecordingButtons(replaying) {
    var recording = !!tessaril.recording;
    recordButton.textContent = recording ? 'Save recording' : 'Record';
    recordButton.title = recording ? 'Download the game so far as a key script' :
                                     'Start again, recording the game';
    recordButton.hidden = replaying;
    watchButton.hidden = false;
  }
  recordButton.addEventListener('click', function() {
    if (tessaril.recording)
      saveRecording();
    else
      location.href = pageWith('record');
    recordButton.blur();
    canvas.focus();
  });
  watchButton.addEventListener('click', function() { watchFile.click(); });
  watchFile.addEventListener('change', function() {
    var file = watchFile.files[0];
    if (!file) return;
    file.text().then(function(text) {
      sessionStorage.setItem(WATCH_KEY, JSON.stringify({name: file.name, text: text}));
      location.href = pageWith('watch');
    });
  });

  // At a replay's end the program says so over its last frame; the page
  // offers the title.
  function replayEnded() {
    document.getElementById('ended').hidden = false;
  }
  document.getElementById('to-title').addEventListener('click', function() {
    location.href = pageWith('');
  });

  function loadProgram() {
    return new Promise(function(resolve, reject) {
      var measuring = params.has('measure');
      window.Module = {
        noInitialRun: true,
        canvas: canvas,
        print: function(text) { console.log(text); },
        printErr: function(text) { console.warn(text); },
        onRuntimeInitialized: function() { resolve(window.Module); },
        onAbort: function(what) { fail('tessaril: the program stopped: ' + what); },
        tessarilShowError: function(text) {
          if (text.indexOf('Tessaril has ended') === 0) {
            tessaril.state = 'ended';
            say(text, false);
          } else {
            fail(text);
          }
        },
        tessarilToggleFullScreen: toggleFullScreen,
        tessarilSharp: function() { return sharp; },
        tessarilHolding: function() { return hold.holding || readingFirstFiles; },
        tessarilFileInTransit: musicInTransit,
        tessarilFileAwaited: musicAwaited,
        tessarilFilesArrived: musicArrived,
        tessarilDisplayOpened: function(kind) { tessaril.display = kind; },
        tessarilPresentTimed: function(ms) {
          if (measuring) tessaril.presentMs.push(ms);
        },
        tessarilFrameShown: function(workMs) {
          if (tessaril.frames === 0) {
            tessaril.firstFrameMs = performance.now();
            status.hidden = true;
          }
          tessaril.frames++;
          if (measuring) {
            tessaril.frameWorkMs.push(workMs);
            tessaril.frameAtMs.push(performance.now());
          }
        },
        tessarilReplayEnded: function(frames, record) {
          var text = new TextEncoder().encode(record + '\n');
          crypto.subtle.digest('SHA-256', text).then(function(hash) {
            var hex = Array.from(new Uint8Array(hash)).map(function(b) {
              return b.toString(16).padStart(2, '0');
            }).join('');
            tessaril.replay = {frames: frames, record: record, digest: hex};
            replayEnded();
            tessaril.state = 'ended';
            document.body.setAttribute('data-replay-digest', hex);
          });
        },
      };
      var script = document.createElement('script');
      script.src = 'tessaril.js';
      script.onerror = function() { reject(new Error('tessaril.js: cannot download')); };
      document.body.appendChild(script);
    });
  }

  function start() {
    var missing = lacking();
    if (missing.length) {
      fail('This browser lacks ' + missing.join(' and ') + ', which Tessaril needs to run.');
      return;
    }
    var replay = params.get('replay');
    var watched = params.has('watch') ? storedRecording() : null;
    if (watched) replay = watched.name;
    var files = downloadWithProgress(FIRST_FILES);
    var replayFile = watched ? Promise.resolve(new TextEncoder().encode(watched.text)) :
                     replay ? downloadOrAsk(replay) : Promise.resolve(null);
    Promise.all([loadProgram(), files, replayFile]).then(function(got) {
      var Module = got[0];
      var FS = Module.FS;
      FS.mkdir(DATA_DIR);
      FIRST_FILES.forEach(function(name, i) { writeData(FS, name, got[1][i]); });
      downloadMusic(FS).then(keepForOffline);
      var args = ['--data', DATA_DIR];
      if (replay) {
        FS.mkdir(REPLAY_DIR);
        var path = REPLAY_DIR + '/' + replay.replace(/^.*\//, '');
        FS.writeFile(path, got[2]);
        args.push('--replay', path);
        if (params.has('fast')) args.push('--flat-out');
      } else if (params.has('record')) {
        FS.mkdir(RECORD_DIR);
        args.push('--record', RECORDING);
        tessaril.recording = function() {
          return FS.readFile(RECORDING, {encoding: 'utf8'});
        };
      }
      showRecordingButtons(!!replay);
      tessaril.probe = function() { return Module.UTF8ToString(Module._tessaril_probe()); };
      say('Starting...', false);
      tessaril.state = 'running';
      Module.callMain(args);
      tessaril.audio = Module.tessarilAudio || null;
      window.TessarilTouch.start(function(code, down) {
        Module.ccall('tessaril_touch_key', 'number', ['string', 'number'], [code, down ? 1 : 0]);
      });
      // The first frame loads these: read before it, while the page holds
      // the loop, ahead of any music.
      readingFirstFiles = true;
      FIRST_FILES.forEach(function(name, i) {
        reader.queue.splice(i, 0, {name: name, done: function() {
          if (i === FIRST_FILES.length - 1) readingFirstFiles = false;
        }});
      });
      reader.mainRan = true;
      reader.next();
      canvas.focus();
    }).catch(function(error) {
      fail(error.message || String(error));
    });
  }

  start();
})();
