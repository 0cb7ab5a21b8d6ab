// JavaScript the game's wasm links against (emcc --js-library).
mergeInto(LibraryManager.library, {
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
