// Runs inside the game's module before it starts: the data folder is the browser's IndexedDB (loaded
// before main, written through after each save), and the sound is resumed once the browser allows it and
// held while the page is hidden.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The game keeps its data in $XDG_DATA_HOME/tiltscape.
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('saved data');
  FS.syncfs(true, function (err) {
    if (err) console.error('storage: the saved data cannot be loaded (' + err + '); the game starts afresh');
    removeRunDependency('saved data');
  });
});

// One write to IndexedDB at a time; a save made while one runs is written right after it.
var savingData = false, saveDataAgain = false;
Module.saveData = function () {
  if (savingData) {
    saveDataAgain = true;
    return;
  }
  savingData = true;
  FS.syncfs(false, function (err) {
    savingData = false;
    if (err) console.error('storage: the data cannot be saved: ' + err);
    if (saveDataAgain) {
      saveDataAgain = false;
      Module.saveData();
    }
  });
};

// The browser's audio contexts behind OpenAL's.
function eachAudioContext(action) {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx) action(context.audioCtx);
  }
}

// Browsers start audio only after a gesture: the page calls this on taps.
Module.resumeAudio = function () {
  eachAudioContext(function (audio) { if (audio.state === 'suspended') audio.resume(); });
};

// A hidden page runs no frames, so nothing refills a song's buffers: the sound stops with the game and goes
// on when the page shows again.
document.addEventListener('visibilitychange', function () {
  if (document.hidden) eachAudioContext(function (audio) { if (audio.state === 'running') audio.suspend(); });
  else Module.resumeAudio();
});
