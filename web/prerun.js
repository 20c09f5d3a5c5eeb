// Runs inside the program's module before main: the command line from the page, the save folder
// in IndexedDB, and copies of that folder back to IndexedDB whenever the program commits a file.
(function () {
  var dataDir = '/data';

  // A link may ask for a self-playing demo and for frame timings, never for a path of its own
  // or for stored progress to change: true takes the value from the link, a string is fixed.
  function argumentsFromQuery(search) {
    var allowed = { autoplay: false, levels: true, seed: true, 'fixed-dt': true, scene: true,
                    'frame-times': '/tmp/frame-times.txt' };
    var result = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (!Object.prototype.hasOwnProperty.call(allowed, key)) return;
      result.push('--' + key);
      if (allowed[key] === true) result.push(value);
      else if (allowed[key]) result.push(allowed[key]);
    });
    return result;
  }

  // The browser's preferred languages reach the game as gettext's LANGUAGE list ("pt_BR:de").
  Module.preRun = [].concat(Module.preRun || [], function () {
    var languages = navigator.languages && navigator.languages.length ? navigator.languages
                                                                      : [navigator.language || 'en'];
    ENV.LANGUAGE = languages.map(function (tag) { return String(tag).replace('-', '_'); }).join(':');
  });

  if (!Module.arguments) {
    // The canvas's size as the page laid it out (the screen less a notch's safe-area insets).
    var canvas = Module.canvas || document.getElementById('canvas');
    var width = Math.max(1, Math.round(canvas ? canvas.clientWidth : window.innerWidth));
    var height = Math.max(1, Math.round(canvas ? canvas.clientHeight : window.innerHeight));
    Module.arguments = ['--assets', '/assets', '--data-dir', dataDir, '--size', width + 'x' + height]
      .concat(argumentsFromQuery(window.location.search));
  }

  var syncing = false, pending = false, waiters = [];
  Module.fragmoraStorageCommits = 0;
  Module.fragmoraCommitStorage = function () {
    if (syncing) { pending = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('Fragmora: the save folder could not be stored in IndexedDB: ' + error);
      else Module.fragmoraStorageCommits++;
      if (pending) { pending = false; Module.fragmoraCommitStorage(); return; }
      waiters.splice(0).forEach(function (resolve) { resolve(); });
    });
  };
  // Resolves once no copy to IndexedDB is under way.
  Module.fragmoraStorageIdle = function () {
    return syncing ? new Promise(function (resolve) { waiters.push(resolve); }) : Promise.resolve();
  };

  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('fragmora-data');
    FS.syncfs(true, function (error) {
      if (error) console.error('Fragmora: the save folder could not be read from IndexedDB: ' + error);
      removeRunDependency('fragmora-data');
    });
  });

  // A phone may end a hidden page without warning: store the progress when the page goes away.
  function pageHidden() {
    if (runtimeInitialized && Module._fragmora_page_hidden) Module._fragmora_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pageHidden();
  });
  window.addEventListener('pagehide', pageHidden);
})();
