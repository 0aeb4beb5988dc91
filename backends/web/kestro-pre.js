// Runs inside the module before the game starts: the player's data folder lives in IndexedDB.
// The game saves by writing a temporary file and renaming it over the old one; every such rename
// in the folder is pushed to IndexedDB, which stores all changed files in one transaction, so a
// closed tab keeps either the old save or the new one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);

  var syncing = false, again = false;
  function save() {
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

  addRunDependency('kestro-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('kestro: the saved progress could not be read; starting fresh: ' + error);
    removeRunDependency('kestro-data');
  });
});
