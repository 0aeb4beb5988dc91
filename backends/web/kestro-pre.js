// Runs inside the module before the game starts: the player's data folder lives in IndexedDB.
// The game saves by writing a temporary file and renaming it over the old one; every such rename
// in the folder is pushed to IndexedDB, which stores all changed files in one transaction, so a
// closed tab keeps either the old save or the new one.
//
// One tab owns the save: IndexedDB gets the tab's whole folder on every push, so a second tab
// would put back its older progress and drop files it never had. The first tab takes a lock the
// browser holds until it closes; a tab that finds it taken reads the progress but never pushes,
// and the page says so.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);

  var owner = false, syncing = false, again = false;
  function save() {
    if (!owner) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('kestro: the browser did not keep the saved progress: ' + error);
      else Module['kestroSaves'] = (Module['kestroSaves'] || 0) + 1;
      if (again) { again = false; save(); }
    });
  }
  Module['kestroSave'] = save;
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (to.indexOf(folder + '/') === 0) save();
  };

  function load() {
    FS.syncfs(true, function (error) {
      if (error) console.warn('kestro: the saved progress could not be read; starting fresh: ' + error);
      removeRunDependency('kestro-data');
    });
  }
  addRunDependency('kestro-data');
  if (!navigator.locks) {
    console.log('kestro: this browser cannot tell other tabs apart; this one saves');
    owner = true;
    load();
    return;
  }
  navigator.locks.request('kestro-save', { ifAvailable: true }, function (lock) {
    owner = lock !== null;
    if (!owner) {
      console.log('kestro: another tab holds the save; this one plays without saving');
      if (Module['onKestroReadOnly']) Module['onKestroReadOnly']();
    }
    load();
    // Held for the life of the tab.
    return owner ? new Promise(function () {}) : null;
  });
});
