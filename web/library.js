// JavaScript the game's wasm links against (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these without asking for them; calling this once at start
  // keeps them in the build.
  spin_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  spin_web_keep_sdl_helpers: function () {},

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
