// The page around the game, run before the game starts: the stores kept in the
// browser's IndexedDB, the settings served beside the page, the browser's language,
// and the copy of the stores to IndexedDB that every durable write waits for.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.canvas = document.getElementById('canvas');
Module.prismaFlushes = 0;     // flushes to IndexedDB completed
Module.prismaFlushing = false;

// Copies the in-memory files to IndexedDB. Resolves to true once a flush that started
// after the call has committed (false when IndexedDB refused it or took longer than
// the game waits): a write made while a flush runs may have come after that flush read
// the files, so its caller waits for the next one. One flush runs at a time.
(function () {
  var waiting = [];
  var kGiveUpMs = 8000;
  function start() {
    Module.prismaFlushing = true;
    var these = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      if (err) console.error('prismaloop: the stores could not be written to IndexedDB: ' + err);
      else Module.prismaFlushes++;
      these.forEach(function (done) { done(!err); });
      Module.prismaFlushing = false;
      if (waiting.length) start();
    });
  }
  Module.prismaFlush = function () {
    return new Promise(function (done) {
      var settled = false;
      var once = function (ok) {
        if (settled) return;
        settled = true;
        done(ok);
      };
      setTimeout(function () {
        if (!settled) console.error('prismaloop: IndexedDB did not answer; the write is not known to be kept');
        once(false);
      }, kGiveUpMs);
      waiting.push(once);
      if (!Module.prismaFlushing) start();
    });
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var params = new URLSearchParams(window.location.search);
  // "?today=YYYY-MM-DD" is the page's PRISMALOOP_TODAY: the day the daily level deals (tests).
  if (params.get('today')) ENV.PRISMALOOP_TODAY = params.get('today');
  // The game reads its language, folders and settings as on the desktop.
  var lang = (navigator.language || 'en').replace('-', '_');
  ENV.LANG = lang + '.UTF-8';
  ENV.LC_ALL = lang + '.UTF-8';
  ENV.HOME = '/home/player';
  ENV.XDG_DATA_HOME = '/store/data';
  ENV.XDG_STATE_HOME = '/store/state';
  ENV.XDG_CONFIG_HOME = '/config';
  FS.mkdirTree('/store');
  FS.mount(IDBFS, {}, '/store');
  FS.mkdirTree('/config/prismaloop');

  addRunDependency('prismaloop-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('prismaloop: IndexedDB could not be read: ' + err);
    if (params.get('data') === 'fresh') {
      // A test switch: start with empty stores.
      var wipe = function (path) {
        var info = FS.analyzePath(path);
        if (!info.exists) return;
        if (FS.isDir(info.object.mode)) {
          FS.readdir(path).forEach(function (name) {
            if (name !== '.' && name !== '..') wipe(path + '/' + name);
          });
          if (path !== '/store') FS.rmdir(path);
        } else {
          FS.unlink(path);
        }
      };
      wipe('/store');
    }
    FS.mkdirTree('/store/data/prismaloop');
    FS.mkdirTree('/store/state/prismaloop');
    removeRunDependency('prismaloop-store');
  });

  addRunDependency('prismaloop-settings');
  fetch('settings.json', { cache: 'no-store' })
    .then(function (r) { return r.ok ? r.text() : ''; })
    .catch(function () { return ''; })
    .then(function (text) {
      if (text) FS.writeFile('/config/prismaloop/settings.json', text);
      removeRunDependency('prismaloop-settings');
    });
});

// A tab that is hidden or closed copies what it has: the log, and anything written
// outside the stores (their writes were copied before they were acknowledged).
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.calledRun) Module.prismaFlush();
});
window.addEventListener('pagehide', function () {
  if (Module.calledRun) Module.prismaFlush();
});

// The browser's back gesture is the game's back key: it opens the quit panel, and the
// page stays.
window.history.pushState({ prismaloop: true }, '');
window.addEventListener('popstate', function () {
  window.history.pushState({ prismaloop: true }, '');
  if (Module.calledRun && Module._prisma_back) Module._prisma_back();
});

// The page's read-only questions to the game (see prisma_query), for its tests: a
// direct call, since the game's loop may be waiting for the next animation frame.
Module.prismaQuery = function (question) {
  var size = lengthBytesUTF8(question) + 1;
  var text = _malloc(size);
  stringToUTF8(question, text, size);
  try {
    return JSON.parse(UTF8ToString(_prisma_query(text)));
  } finally {
    _free(text);
  }
};
