// JavaScript the game's wasm links against (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these without asking for them; calling this once at start
  // keeps them in the build.
  spin_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  spin_web_keep_sdl_helpers: function () {},
});
