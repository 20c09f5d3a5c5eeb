// Runs inside the program's module before main: the command line from the page, the save folder
// in IndexedDB, and copies of that folder back to IndexedDB whenever the program commits a file.
(function () {
  var dataDir = '/data';

  // A link may ask for a self-playing demo and for frame timings, never for a path of its own
  // or for stored progress to change: true takes the value from the link, a string is fixed.
  function argumentsFromQuery(search) {
    var allowed = { autoplay: false, levels: true, seed: true, 'fixed-dt': true, scene: true,
                    'frame-times': '/tmp/frame-times.txt', 'dump-state': '/tmp/state.json' };
    var result = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (!Object.prototype.hasOwnProperty.call(allowed, key)) return;
      result.push('--' + key);
      if (allowed[key] === true) result.push(value);
      else if (allowed[key]) result.push(allowed[key]);
    });
    return result;
  }

  // The services' store comes from the settings packaged with the page (settings/services.json).
  // A page served from this machine (the tests, scripts/web --serve) may also take it from its link,
  // as the desktop takes it from its environment: s3-endpoint, s3-region, s3-bucket, s3-access-key
  // and s3-secret-key become FRAGMORA_S3_*. A page served from anywhere else ignores them, so that
  // no link can send a player's events to a store of its own.
  Module.preRun = [].concat(Module.preRun || [], function () {
    if (!/^(127\.0\.0\.1|localhost|\[::1\])$/.test(window.location.hostname)) return;
    var names = { 's3-endpoint': 'ENDPOINT', 's3-region': 'REGION', 's3-bucket': 'BUCKET',
                  's3-access-key': 'ACCESS_KEY', 's3-secret-key': 'SECRET_KEY' };
    new URLSearchParams(window.location.search).forEach(function (value, key) {
      if (Object.prototype.hasOwnProperty.call(names, key)) ENV['FRAGMORA_S3_' + names[key]] = value;
    });
  });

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

  // A puzzle of the player's own photo: the browser's file input for images (on a phone it offers
  // the camera and the gallery). The browser decodes the photo, turned upright by its orientation
  // and reduced so that its shorter side keeps at most `shorter` pixels and its longer side at most
  // `longest`, and the game gets its pixels, or the reason why there are none.
  var photoSides = { shorter: 2048, longest: 8192 };
  Module.fragmoraOpenPhotoPicker = function (shorter, longest) {
    var input = document.getElementById('photo-input');
    if (!input) return;
    photoSides = { shorter: shorter, longest: longest };
    input.value = '';
    input.click();
  };
  function photoFailed(name, kind, reason) {
    Module.ccall('fragmora_photo_failed', null, ['string', 'number', 'string'], [name, kind, String(reason || '')]);
  }
  // Resolves once the game has the photo or its error.
  Module.fragmoraDecodePhoto = function (file) {
    var name = file.name || 'photo';
    Module.ccall('fragmora_photo_arriving', null, ['string'], [name]);
    return createImageBitmap(file, { imageOrientation: 'from-image' }).then(function (bitmap) {
      var width = bitmap.width, height = bitmap.height;
      var scale = Math.min(1, photoSides.shorter / Math.min(width, height), photoSides.longest / Math.max(width, height));
      var w = Math.max(1, Math.round(width * scale)), h = Math.max(1, Math.round(height * scale));
      var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      var context = canvas.getContext('2d', { willReadFrequently: true });
      context.imageSmoothingQuality = 'high';
      context.drawImage(bitmap, 0, 0, w, h);
      bitmap.close();
      var pixels = context.getImageData(0, 0, w, h).data;
      var address = Module._fragmora_photo_buffer(w, h);
      if (!address) { photoFailed(name, 2, 'out of memory'); return; }
      HEAPU8.set(pixels, address);
      Module.ccall('fragmora_photo_pixels', null, ['number', 'number', 'number', 'number', 'string'],
                   [w, h, width, height, name]);
    }, function (error) {
      if (error && error.name === 'NotReadableError') { photoFailed(name, 2, error.message); return; }
      // What the browser could not decode is damaged when it starts like a picture, by its content
      // and not by its name; otherwise it is no picture at all.
      return file.slice(0, 16).arrayBuffer().then(function (head) {
        photoFailed(name, startsLikePicture(new Uint8Array(head)) ? 1 : 0, error && error.message);
      }, function (readError) { photoFailed(name, 2, readError && readError.message); });
    });
  };
  function startsLikePicture(bytes) {
    var text = String.fromCharCode.apply(null, bytes);
    return (bytes[0] === 0xFF && bytes[1] === 0xD8 && bytes[2] === 0xFF) || text.indexOf('\x89PNG') === 0 ||
      (text.indexOf('RIFF') === 0 && text.substr(8, 4) === 'WEBP') || text.indexOf('GIF8') === 0 ||
      text.indexOf('BM') === 0 || text.indexOf('II*\0') === 0 || text.indexOf('MM\0*') === 0 ||
      text.substr(4, 4) === 'ftyp';
  }
  Module.preRun = [].concat(Module.preRun || [], function () {
    var input = document.getElementById('photo-input');
    if (!input) return;
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (file) Module.fragmoraDecodePhoto(file);
    });
  });
})();
