// JavaScript the game's wasm links against (emcc --js-library).
mergeInto(LibraryManager.library, {
  // The canvas of backends/web/WebBackend.cpp through WebGL 2: the painter's own pixels
  // (0xAARRGGBB words) are uploaded where they changed, straight from the heap, and a shader
  // puts red and blue in place. 0 when the page has no WebGL 2 (or the address asks for
  // canvas=2d): the back end then shows its pixels through the 2D canvas.
  spin_web_show_gl: function (selector, argb, width, height, boxes, count) {
    var s = Module['spinGl'];
    if (s === undefined) {
      s = Module['spinGl'] = null;
      var c = document.querySelector(UTF8ToString(selector));
      var wanted = new URLSearchParams(window.location.search).get('canvas') !== '2d';
      var gl = c && wanted ? c.getContext('webgl2', { alpha: false, antialias: false, depth: false,
                                                      stencil: false, premultipliedAlpha: false }) : null;
      if (!gl) return 0;
      var shader = function (type, text) {
        var sh = gl.createShader(type);
        gl.shaderSource(sh, text);
        gl.compileShader(sh);
        return sh;
      };
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
        'attribute vec2 p; varying vec2 uv;' +
        'void main() { uv = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        'precision mediump float; uniform sampler2D t; varying vec2 uv;' +
        'void main() { gl_FragColor = vec4(texture2D(t, uv).bgr, 1.0); }'));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return 0;
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      s = Module['spinGl'] = { canvas: c, gl: gl, width: 0, height: 0 };
    }
    if (!s) return 0;
    var gl = s.gl;
    if (s.width !== width || s.height !== height) {
      s.canvas.width = s.width = width;
      s.canvas.height = s.height = height;
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.viewport(0, 0, width, height);
    }
    gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
    for (var i = 0; i < count; ++i) {
      var b = (boxes >> 2) + 4 * i;
      var x0 = HEAP32[b], y0 = HEAP32[b + 1], x1 = HEAP32[b + 2], y1 = HEAP32[b + 3];
      gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x0);
      gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y0);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, gl.RGBA, gl.UNSIGNED_BYTE, HEAPU8, argb);
    }
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    return 1;
  },

  // The mixer of backends/web/WebAudioOut.cpp. Clips are decoded once each; each voice is a
  // source node with its own gain. Voices asked for before their clip is decoded start then,
  // unless stopped meanwhile.
  $spinAudio: function () {
    if (Module['spinAudio']) return Module['spinAudio'];
    var Context = window.AudioContext || window.webkitAudioContext;
    var a = Module['spinAudio'] = { context: Context ? new Context() : null, clips: {}, voices: {},
                                    paused: false, failed: {} };
    // Sound starts at the player's first gesture, as browsers ask.
    var unlock = function () {
      if (a.context && !a.paused && a.context.state === 'suspended') a.context.resume();
    };
    ['pointerdown', 'touchend', 'keydown', 'click'].forEach(function (type) {
      document.addEventListener(type, unlock, true);
    });
    return a;
  },

  spin_audio_play__deps: ['$spinAudio'],
  spin_audio_play: function (voice, file, volume, loop) {
    var a = spinAudio();
    if (!a.context) return;
    var path = UTF8ToString(file);
    var v = a.voices[voice] = { source: null, stopped: false, ended: false };
    if (!a.clips[path]) {
      var bytes = FS.readFile(path);
      // decodeAudioData takes the buffer over: hand it a copy of the file's bytes.
      a.clips[path] = a.context.decodeAudioData(bytes.slice().buffer).catch(function (e) {
        if (!a.failed[path]) console.error('audio: cannot decode ' + path + ': ' + e);
        a.failed[path] = true;
        return null;
      });
    }
    a.clips[path].then(function (buffer) {
      if (!buffer || v.stopped) { v.ended = true; return; }
      var gain = a.context.createGain();
      gain.gain.value = volume;
      gain.connect(a.context.destination);
      var source = a.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop !== 0;
      source.connect(gain);
      source.onended = function () { v.ended = true; delete a.voices[voice]; };
      v.source = source;
      source.start();
    });
  },

  spin_audio_stop__deps: ['$spinAudio'],
  spin_audio_stop: function (voice) {
    var a = spinAudio();
    var v = a.voices[voice];
    if (!v) return;
    v.stopped = true;
    if (v.source) v.source.stop();
    delete a.voices[voice];
  },

  spin_audio_playing__deps: ['$spinAudio'],
  spin_audio_playing: function (voice) {
    var v = spinAudio().voices[voice];
    return v && !v.ended && !v.stopped ? 1 : 0;
  },

  spin_audio_stop_all__deps: ['$spinAudio', 'spin_audio_stop'],
  spin_audio_stop_all: function () {
    Object.keys(spinAudio().voices).forEach(function (id) { _spin_audio_stop(+id); });
  },

  // While paused nothing advances, and voices started meanwhile wait too.
  spin_audio_pause__deps: ['$spinAudio'],
  spin_audio_pause: function (paused) {
    var a = spinAudio();
    a.paused = paused !== 0;
    if (!a.context) return;
    if (a.paused) a.context.suspend();
    else a.context.resume();
  },

  // The collation of engine/locale/web/IcuCollation.cpp: the browser's own.
  spin_web_collate: function (locale, a, b) {
    var tag = UTF8ToString(locale);
    var cache = Module['spinCollators'] || (Module['spinCollators'] = {});
    var c = cache[tag];
    if (!c) {
      try {
        c = new Intl.Collator(tag || undefined);
      } catch (e) {
        c = new Intl.Collator();
      }
      cache[tag] = c;
    }
    return c.compare(UTF8ToString(a), UTF8ToString(b));
  },
  spin_web_contains: function (text, query) {
    var base = function (s) {
      return s.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase()
        .replace(/[\u30a1-\u30f6]/g, function (k) { return String.fromCharCode(k.charCodeAt(0) - 0x60); })
        .replace(/\u0111/g, 'd');
    };
    return base(UTF8ToString(text)).indexOf(base(UTF8ToString(query))) >= 0 ? 1 : 0;
  },
});
