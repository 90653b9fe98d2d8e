// Emscripten's own JavaScript helpers that SDL's audio calls from its
// inline JavaScript, where the linker cannot see them: kept in the build
// through this one entry's dependencies.
mergeInto(LibraryManager.library, {
  busgame_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  busgame_keep_audio_helpers: function() {},
});
