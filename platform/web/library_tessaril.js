// What the web backend asks of the page: showing frames on the canvas, the
// page's visibility and full screen, and sound through Web Audio. The page
// (index.html, page.js) owns the elements; these functions only use them.
mergeInto(LibraryManager.library, {
  $TessarilDisplay: {
    canvas: null,
    kind: '',
    // 2-D canvas: an ImageData over the wasm heap, remade when the heap grows.
    context2d: null,
    imageData: null,
    imagePtr: 0,
    // WebGL: one texture the size of the frame, drawn over the whole canvas.
    gl: null,
    texture: null,

    open: function(kind) {
      var canvas = document.getElementById('screen');
      TessarilDisplay.canvas = canvas;
      if (kind === 'webgl') {
        var gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
                                             preserveDrawingBuffer: true});
        if (gl && TessarilDisplay.openWebGL(gl)) {
          TessarilDisplay.kind = 'webgl';
          return;
        }
      }
      var context = canvas.getContext('2d', {alpha: false});
      // The canvas makes its picture's memory on the first picture put into
      // it: a black one now, at start-up, keeps that from the first frame.
      context.putImageData(context.createImageData(canvas.width, canvas.height), 0, 0);
      TessarilDisplay.context2d = context;
      TessarilDisplay.kind = '2d';
    },

    openWebGL: function(gl) {
      function shader(type, source) {
        var s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
      }
      // The frame's pixels are 0x00RRGGBB words, bytes B G R 0 in memory:
      // uploaded as RGBA, the shader swaps red and blue back.
      var vs = shader(gl.VERTEX_SHADER,
                      'attribute vec2 p; varying vec2 t; uniform float flip;' +
                      'void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5 * flip);' +
                      ' gl_Position = vec4(p, 0.0, 1.0); }');
      var fs = shader(gl.FRAGMENT_SHADER,
                      'precision mediump float; varying vec2 t; uniform sampler2D s;' +
                      'uniform float swap; void main() { vec3 c = texture2D(s, t).rgb;' +
                      ' gl_FragColor = vec4(swap > 0.5 ? c.bgr : c, 1.0); }');
      if (!vs || !fs) return false;
      var program = gl.createProgram();
      gl.attachShader(program, vs);
      gl.attachShader(program, fs);
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      var quad = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, quad);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
                    gl.STATIC_DRAW);
      var p = gl.getAttribLocation(program, 'p');
      gl.enableVertexAttribArray(p);
      gl.vertexAttribPointer(p, 2, gl.FLOAT, false, 0, 0);
      // The frame's first row is at the top of the screen; drawn into a
      // texture, it stays that texture's first row.
      TessarilDisplay.flip = gl.getUniformLocation(program, 'flip');
      gl.uniform1f(TessarilDisplay.flip, 1);
      // Red and blue are swapped once, on the way out of the frame's texture.
      TessarilDisplay.swap = gl.getUniformLocation(program, 'swap');
      gl.uniform1f(TessarilDisplay.swap, 1);
      TessarilDisplay.texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, TessarilDisplay.texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      TessarilDisplay.gl = gl;
      return true;
    },

    // Sharp scaling, as the desktop's: the whole number that enlarges the
    // picture to at least its box on the screen (in device pixels), 1 when
    // it is shown smooth or no larger than it is.
    sharpFactor: function(width, height) {
      if (!Module['tessarilSharp'] || !Module['tessarilSharp']()) return 1;
      var canvas = TessarilDisplay.canvas;
      var ratio = window.devicePixelRatio || 1;
      var boxWidth = Math.round(canvas.clientWidth * ratio);
      var boxHeight = Math.round(canvas.clientHeight * ratio);
      if (boxWidth <= width) return 1;
      return Math.max(Math.ceil(boxWidth / width), Math.ceil(boxHeight / height));
    },

    present2d: function(ptr, width, height) {
      var d = TessarilDisplay;
      if (!d.imageData || d.imagePtr !== ptr || d.imageData.data.buffer !== HEAPU8.buffer ||
          d.imageData.width !== width || d.imageData.height !== height) {
        d.imageData = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4),
                                    width, height);
        d.imagePtr = ptr;
      }
      var factor = d.sharpFactor(width, height);
      var canvas = d.canvas;
      if (canvas.width !== width * factor || canvas.height !== height * factor) {
        canvas.width = width * factor;
        canvas.height = height * factor;
      }
      if (factor === 1) {
        d.context2d.putImageData(d.imageData, 0, 0);
        return;
      }
      // Sharp: the frame into a canvas of its own size, from there enlarged
      // by the whole number with nearest neighbours; the browser shows that
      // on the page, linearly, at the picture's size.
      if (!d.frame2d || d.frame2d.canvas.width !== width || d.frame2d.canvas.height !== height) {
        var frame = document.createElement('canvas');
        frame.width = width;
        frame.height = height;
        d.frame2d = frame.getContext('2d', {alpha: false});
      }
      d.frame2d.putImageData(d.imageData, 0, 0);
      d.context2d.imageSmoothingEnabled = false;
      d.context2d.drawImage(d.frame2d.canvas, 0, 0, canvas.width, canvas.height);
    },

    presentWebGL: function(ptr, width, height) {
      var d = TessarilDisplay;
      var gl = d.gl;
      var canvas = d.canvas;
      // The drawing buffer follows the canvas's size on the screen, so the
      // GPU does the scaling.
      var w = Math.max(1, Math.round(canvas.clientWidth * (window.devicePixelRatio || 1)));
      var h = Math.max(1, Math.round(canvas.clientHeight * (window.devicePixelRatio || 1)));
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      var pixels = HEAPU8.subarray(ptr, ptr + width * height * 4);
      gl.bindTexture(gl.TEXTURE_2D, d.texture);
      if (d.textureWidth !== width || d.textureHeight !== height) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                      pixels);
        d.textureWidth = width;
        d.textureHeight = height;
      } else {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                         pixels);
      }
      var factor = d.sharpFactor(width, height);
      var filter = factor > 1 ? gl.NEAREST : gl.LINEAR;
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
      if (factor > 1 && d.enlarge(width * factor, height * factor)) {
        // Sharp: enlarged by the whole number with nearest neighbours into a
        // texture of that size, which is then drawn linearly.
        gl.bindFramebuffer(gl.FRAMEBUFFER, d.enlarged.framebuffer);
        gl.viewport(0, 0, width * factor, height * factor);
        gl.uniform1f(d.flip, -1);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        gl.uniform1f(d.flip, 1);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.bindTexture(gl.TEXTURE_2D, d.enlarged.texture);
        gl.uniform1f(d.swap, 0);
      }
      gl.viewport(0, 0, w, h);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.uniform1f(d.swap, 1);
    },

    // The texture a sharp picture is enlarged into, made again when its
    // size changes; false when the browser cannot draw into one.
    enlarge: function(width, height) {
      var d = TessarilDisplay;
      var gl = d.gl;
      if (d.enlarged && d.enlarged.width === width && d.enlarged.height === height) return true;
      if (d.enlarged) {
        gl.deleteFramebuffer(d.enlarged.framebuffer);
        gl.deleteTexture(d.enlarged.texture);
      }
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      var framebuffer = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      var complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.bindTexture(gl.TEXTURE_2D, d.texture);
      d.enlarged = {framebuffer: framebuffer, texture: texture, width: width, height: height};
      return complete;
    },
  },

  tessaril_display_open__deps: ['$TessarilDisplay'],
  tessaril_display_open: function() {
    // The 2-D canvas unless the page asks for WebGL: a texture upload costs
    // the frame less (0.7 against 1.2 ms), but without a GPU the browser then
    // shows a sixth fewer frames, some of them late (tests/web/measure.mjs).
    var asked = new URLSearchParams(location.search).get('display');
    TessarilDisplay.open(asked === 'webgl' ? 'webgl' : '2d');
    if (Module['tessarilDisplayOpened']) Module['tessarilDisplayOpened'](TessarilDisplay.kind);
    return TessarilDisplay.kind === 'webgl' ? 1 : 0;
  },

  // ptr: width x height words 0x00RRGGBB for WebGL, bytes R G B 255 for 2-D
  // (the back buffer, turned into them where it is).
  tessaril_display_present__deps: ['$TessarilDisplay'],
  tessaril_display_present: function(ptr, width, height) {
    if (TessarilDisplay.kind === 'webgl')
      TessarilDisplay.presentWebGL(ptr, width, height);
    else
      TessarilDisplay.present2d(ptr, width, height);
  },

  // Hidden, or held by the page after being hidden: the game waits, as if
  // no time passed.
  tessaril_page_visible: function() {
    if (document.visibilityState === 'hidden') return 0;
    return Module['tessarilHolding'] && Module['tessarilHolding']() ? 0 : 1;
  },

  tessaril_show_cursor: function(visible) {
    document.getElementById('screen').style.cursor = visible ? 'default' : 'none';
  },

  tessaril_toggle_full_screen: function() {
    if (Module['tessarilToggleFullScreen']) Module['tessarilToggleFullScreen']();
  },

  tessaril_show_error: function(message) {
    var text = UTF8ToString(message);
    if (Module['tessarilShowError'])
      Module['tessarilShowError'](text);
    else
      console.error(text);
  },

  tessaril_replay_ended: function(frames, record) {
    if (Module['tessarilReplayEnded']) Module['tessarilReplayEnded'](frames, UTF8ToString(record));
  },

  // A data file the page is still downloading (by its path in the file
  // system); the game awaits it, and the page holds the loop until it is here.
  tessaril_file_in_transit: function(path) {
    return Module['tessarilFileInTransit'] && Module['tessarilFileInTransit'](UTF8ToString(path)) ?
        1 : 0;
  },

  tessaril_file_awaited: function(name) {
    if (Module['tessarilFileAwaited']) Module['tessarilFileAwaited'](UTF8ToString(name));
  },

  tessaril_files_arrived: function() {
    if (Module['tessarilFilesArrived']) Module['tessarilFilesArrived']();
  },

  tessaril_frame_shown: function(workMs) {
    if (Module['tessarilFrameShown']) Module['tessarilFrameShown'](workMs);
  },

  // How long showing a frame took, for measuring which display costs less.
  tessaril_present_timed: function(ms) {
    if (Module['tessarilPresentTimed']) Module['tessarilPresentTimed'](ms);
  },

  tessaril_now_ms: function() {
    return performance.now();
  },

  // Milliseconds since local midnight.
  tessaril_time_of_day_ms: function() {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
  },

  // --- sound ------------------------------------------------------------
  // One AudioContext, made and started (resumed) on the first key or click,
  // as browsers require; made earlier only when someone looks at `context`
  // (a test), and then suspended until that key or click. The first context
  // of a browser can take a tenth of a second to make, which would hold up
  // the page's start. Effects and music have gains of their own, then a
  // limiter, then an analyser on the way out, which lets the page see what is
  // heard. The levels, voices and fades are the desktop mixer's
  // (platform/mix_levels.h), handed over by tessaril_audio_open. Until the
  // context is there nothing sounds; the effects' buffers and the music's
  // decoding need none.
  $TessarilAudio: {
    live: null,          // the AudioContext, once made
    decoding: null,      // an OfflineAudioContext that decodes music before then
    effects: null,
    music: null,
    output: null,
    levels: null,
    voices: [null],
    free: [],
    prepared: [],        // music streams copied out ahead: {bytes, size, spare}
    buffers: [],         // effects' AudioBuffers by handle
    currentMusic: null,  // {voice, playback}
    wantedMusic: null,   // the music voice asked to play last, decoded or not

    start: function(levels) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      TessarilAudio.levels = levels;
      Object.defineProperty(TessarilAudio, 'context', {get: TessarilAudio.open});
      var resume = function() {
        var ctx = TessarilAudio.open();
        if (ctx.state === 'suspended') ctx.resume();
      };
      ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function(type) {
        window.addEventListener(type, resume, true);
      });
      Module['tessarilAudio'] = TessarilAudio;
      return true;
    },

    open: function() {
      if (TessarilAudio.live) return TessarilAudio.live;
      var Context = window.AudioContext || window.webkitAudioContext;
      var ctx = new Context();
      var levels = TessarilAudio.levels;
      TessarilAudio.live = ctx;
      TessarilAudio.output = ctx.createAnalyser();
      TessarilAudio.output.fftSize = 2048;
      TessarilAudio.output.connect(ctx.destination);
      var limiter = ctx.createDynamicsCompressor();
      limiter.threshold.value = 20 * Math.log10(levels.ceiling);
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = levels.lookAheadMs / 1000;
      limiter.release.value = levels.releaseMs / 1000;
      limiter.connect(TessarilAudio.output);
      TessarilAudio.effects = ctx.createGain();
      TessarilAudio.effects.gain.value = levels.effectGain;
      TessarilAudio.effects.connect(limiter);
      TessarilAudio.music = ctx.createGain();
      TessarilAudio.music.gain.value = levels.musicGain;
      TessarilAudio.music.connect(limiter);
      // Silent until the player's first key or click, in every browser
      // alike, even one that would let the page play at once.
      ctx.suspend();
      var wanted = TessarilAudio.wantedMusic;
      if (wanted && wanted.buffer && !wanted.gone) TessarilAudio.startMusic(wanted);
      return ctx;
    },

    // Decodes music: in the context once there is one (at its own rate),
    // before then in an offline one at the music's rate.
    decoder: function() {
      if (TessarilAudio.live) return TessarilAudio.live;
      if (!TessarilAudio.decoding) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!Offline) return TessarilAudio.open();
        TessarilAudio.decoding = new Offline(2, 1, TessarilAudio.kMusicRate);
      }
      return TessarilAudio.decoding;
    },
    kMusicRate: 44100,

    // An effect's buffer; one of the context's when AudioBuffer cannot be
    // made on its own (older browsers).
    buffer: function(channels, frames, rate) {
      if (typeof AudioBuffer === 'function') {
        try {
          return new AudioBuffer({numberOfChannels: channels, length: frames, sampleRate: rate});
        } catch (e) {
        }
      }
      return TessarilAudio.open().createBuffer(channels, frames, rate);
    },

    // A music stream's bytes out of the program's memory, in a buffer the
    // browser's decoder may take.
    copyStream: function(bytes, size) {
      return HEAPU8.slice(bytes, bytes + size).buffer;
    },

    // A copy of a music stream for the next decoding, made when the page
    // is idle.
    copyWhenIdle: function(prepared) {
      var idle = window.requestIdleCallback || function(f) { setTimeout(f, 0); };
      idle(function() {
        if (!prepared.spare) prepared.spare = TessarilAudio.copyStream(prepared.bytes, prepared.size);
      }, {timeout: 1000});
    },

    add: function(voice) {
      var id = TessarilAudio.free.length ? TessarilAudio.free.pop() : TessarilAudio.voices.length;
      TessarilAudio.voices[id] = voice;
      return id;
    },

    // A buffer sounding through a gain of its own, which fades it.
    startPlayback: function(buffer, loop, bus, fadeInMs) {
      var ctx = TessarilAudio.live;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      var gain = ctx.createGain();
      source.connect(gain);
      gain.connect(bus);
      if (fadeInMs > 0) {
        gain.gain.setValueAtTime(0, ctx.currentTime);
        gain.gain.linearRampToValueAtTime(1, ctx.currentTime + fadeInMs / 1000);
      }
      var playback = {source: source, gain: gain, ended: false};
      source.onended = function() {
        playback.ended = true;
        gain.disconnect();
      };
      source.start();
      return playback;
    },

    fadeOut: function(playback, ms) {
      if (!playback || playback.ended) return;
      var now = TessarilAudio.live.currentTime;
      var gain = playback.gain.gain;
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(gain.value, now);
      gain.linearRampToValueAtTime(0, now + ms / 1000);
      try {
        playback.source.stop(now + ms / 1000);
      } catch (e) {
      }
    },

    // A start sounds in the voice the program picked by the mixer's rule
    // (mix::PickVoice); a voice it takes from an earlier start fades that out.
    playEffect: function(voice, loop, slot, steals) {
      if (!TessarilAudio.live) return;
      var slots = voice.slots;
      if (steals && slots[slot])
        TessarilAudio.fadeOut(slots[slot], TessarilAudio.levels.voiceStealFadeMs);
      slots[slot] = TessarilAudio.startPlayback(voice.buffer, loop, TessarilAudio.effects, 0);
    },

    stopEffect: function(voice) {
      for (var i = 0; i < voice.slots.length; ++i) {
        TessarilAudio.fadeOut(voice.slots[i], TessarilAudio.levels.effectStopFadeMs);
        voice.slots[i] = null;
      }
    },

    // One music at a time: a new one fades in as the one before fades out.
    startMusic: function(voice) {
      if (!TessarilAudio.live) return;  // started when the context is made
      var levels = TessarilAudio.levels;
      if (TessarilAudio.currentMusic)
        TessarilAudio.fadeOut(TessarilAudio.currentMusic.playback, levels.musicFadeOutMs);
      TessarilAudio.currentMusic = {
        voice: voice,
        playback: TessarilAudio.startPlayback(voice.buffer, voice.loop, TessarilAudio.music,
                                              levels.musicFadeInMs),
      };
    },

    stopMusic: function(voice) {
      if (TessarilAudio.wantedMusic === voice) TessarilAudio.wantedMusic = null;
      var current = TessarilAudio.currentMusic;
      if (!current || current.voice !== voice) return;
      TessarilAudio.fadeOut(current.playback, TessarilAudio.levels.musicFadeOutMs);
      TessarilAudio.currentMusic = null;
    },
  },

  tessaril_audio_open__deps: ['$TessarilAudio'],
  tessaril_audio_open: function(effectGain, musicGain, ceiling, lookAheadMs, releaseMs,
                                voiceStealFadeMs, effectStopFadeMs, musicFadeInMs,
                                musicFadeOutMs) {
    return TessarilAudio.start({
      effectGain: effectGain, musicGain: musicGain, ceiling: ceiling, lookAheadMs: lookAheadMs,
      releaseMs: releaseMs, voiceStealFadeMs: voiceStealFadeMs,
      effectStopFadeMs: effectStopFadeMs, musicFadeInMs: musicFadeInMs,
      musicFadeOutMs: musicFadeOutMs,
    }) ? 1 : 0;
  },

  // An effect's sound: one float plane per channel, one after the other,
  // copied into an AudioBuffer, which the handle returned names. Voices made
  // from it (`voices` starts of it may sound at once) share it.
  tessaril_audio_pcm_buffer__deps: ['$TessarilAudio'],
  tessaril_audio_pcm_buffer: function(planes, frames, channels, rate) {
    var buffer = TessarilAudio.buffer(channels, frames, rate);
    for (var c = 0; c < channels; ++c) {
      var first = (planes >> 2) + c * frames;
      var plane = HEAPF32.subarray(first, first + frames);
      if (buffer.copyToChannel)
        buffer.copyToChannel(plane, c);
      else
        buffer.getChannelData(c).set(plane);
    }
    var free = TessarilAudio.buffers.indexOf(null);
    var handle = free >= 0 ? free : TessarilAudio.buffers.length;
    TessarilAudio.buffers[handle] = buffer;
    return handle;
  },

  // The page's buffer goes once no voice sounds from it.
  tessaril_audio_free_buffer__deps: ['$TessarilAudio'],
  tessaril_audio_free_buffer: function(handle) {
    TessarilAudio.buffers[handle] = null;
  },

  tessaril_audio_load_pcm__deps: ['$TessarilAudio'],
  tessaril_audio_load_pcm: function(handle, voices) {
    var buffer = TessarilAudio.buffers[handle];
    return TessarilAudio.add({music: false, buffer: buffer, slots: new Array(voices).fill(null)});
  },

  // A music stream read ahead of need, which stays where it is: copied now,
  // between frames, for the frame that loads it. Returns its handle.
  tessaril_audio_prepare_vorbis__deps: ['$TessarilAudio'],
  tessaril_audio_prepare_vorbis: function(bytes, size) {
    TessarilAudio.prepared.push(
        {bytes: bytes, size: size, spare: TessarilAudio.copyStream(bytes, size)});
    return TessarilAudio.prepared.length;
  },

  // Music: an Ogg Vorbis stream the browser decodes on its own time, from
  // the copy made ahead when there is one. A play asked for before the
  // decoding is done starts when it is.
  tessaril_audio_load_vorbis__deps: ['$TessarilAudio'],
  tessaril_audio_load_vorbis: function(bytes, size, handle) {
    var voice = {music: true, buffer: null, loop: false, gone: false};
    var prepared = handle ? TessarilAudio.prepared[handle - 1] : null;
    var copy;
    if (prepared && prepared.spare) {
      copy = prepared.spare;
      prepared.spare = null;
      TessarilAudio.copyWhenIdle(prepared);
    } else {
      copy = TessarilAudio.copyStream(bytes, size);
    }
    // Handing the stream to the browser's decoder takes from a tenth of a
    // millisecond to several, waiting on the browser's own work: done in a
    // task of its own after the frame, it holds no frame up.
    setTimeout(function() {
      if (voice.gone) return;
      TessarilAudio.decoder().decodeAudioData(copy).then(function(buffer) {
        voice.buffer = buffer;
        if (TessarilAudio.wantedMusic === voice && !voice.gone) TessarilAudio.startMusic(voice);
      }, function(error) {
        console.error('music cannot be decoded: ' + error);
      });
    }, 0);
    return TessarilAudio.add(voice);
  },

  tessaril_audio_play__deps: ['$TessarilAudio'],
  tessaril_audio_play: function(id, loop, slot, steals) {
    var voice = TessarilAudio.voices[id];
    if (!voice.music) {
      TessarilAudio.playEffect(voice, !!loop, slot, !!steals);
      return;
    }
    voice.loop = !!loop;
    TessarilAudio.wantedMusic = voice;
    if (voice.buffer) TessarilAudio.startMusic(voice);
  },

  tessaril_audio_stop__deps: ['$TessarilAudio'],
  tessaril_audio_stop: function(id) {
    var voice = TessarilAudio.voices[id];
    if (voice.music)
      TessarilAudio.stopMusic(voice);
    else
      TessarilAudio.stopEffect(voice);
  },

  tessaril_audio_free__deps: ['$TessarilAudio', 'tessaril_audio_stop'],
  tessaril_audio_free: function(id) {
    var voice = TessarilAudio.voices[id];
    _tessaril_audio_stop(id);
    voice.gone = true;
    TessarilAudio.voices[id] = null;
    TessarilAudio.free.push(id);
  },
});
