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
  // "?today=YYYY-MM-DD" is the page's PRISMALOOP_TODAY, the day the daily level deals: for
  // tests, so a page served from this machine only. Elsewhere the day is the clock's, or
  // anyone could play and post an earlier day as today's.
  var local = /^(localhost|127\.0\.0\.1|\[::1\])$/.test(window.location.hostname);
  if (local && params.get('today')) ENV.PRISMALOOP_TODAY = params.get('today');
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

// The game's loop sleeps while nothing moves (Module.prismaWake is then set): whatever
// the player does wakes it. A mouse moved with no button down does nothing in the game.
(function () {
  var wake = function (event) {
    if (event.type === 'mousemove' && !event.buttons) return;
    if (!Module.prismaWake) return;
    Module.prismaInputWakes = (Module.prismaInputWakes || 0) + 1;  // for the page's tests
    Module.prismaWake();
  };
  ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'mousedown', 'mouseup', 'mousemove', 'wheel', 'keydown',
   'keyup', 'input', 'compositionend', 'paste', 'focus', 'blur'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
  window.addEventListener('resize', wake);
  document.addEventListener('visibilitychange', wake);
})();

// The browser's back gesture is the game's back key. An entry of our own sits on top of
// the page's in the history: back takes it off and the game does its Escape; once the
// game has done it, it either puts the entry back (Module.prismaStay: a panel closed, a
// screen went back) or, on the main menu, where Escape has nothing to close, or when the
// game quit, leaves the page (Module.prismaLeave: back to what came before it).
(function () {
  var guarded = false;
  var guard = function () {
    if (guarded) return;
    window.history.pushState({ prismaloop: true }, '');
    guarded = true;
  };
  guard();
  window.addEventListener('popstate', function () {
    guarded = false;
    if (Module.calledRun && Module._prisma_back) Module._prisma_back();
    else guard();
    if (Module.prismaWake) Module.prismaWake();
  });
  Module.prismaStay = guard;
  Module.prismaLeave = function () {
    // With our entry still on top (the game's own quit button), two steps back.
    if (guarded) {
      guarded = false;
      window.history.go(-2);
    } else {
      window.history.back();
    }
    // Nothing came before the page (it was opened on its own): it stays, and back is
    // the game's again.
    var gone = false;
    window.addEventListener('pagehide', function () { gone = true; }, { once: true });
    setTimeout(function () { if (!gone) guard(); }, 1000);
  };
  // Come back to from the history (the browser kept the page as it was).
  window.addEventListener('pageshow', function (event) { if (event.persisted) guard(); });
})();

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

// The screen's safe area (a notch, a home bar): env(safe-area-inset-*) in CSS pixels,
// read off an element that takes them as its padding. 0 top, 1 right, 2 bottom, 3 left.
(function () {
  var probe = null;
  Module.prismaInset = function (side) {
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var value = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side];
    return parseFloat(value) || 0;
  };
})();

// A phone held sideways: wider than tall and under 500 CSS pixels tall, on a touch
// screen. While the hidden text input has the focus the keyboard may have taken the
// height, so the page is not taken as turned then.
Module.prismaTurned = function () {
  var touch = Module.prismaTouchScreen;
  if (touch === undefined)
    touch = Module.prismaTouchScreen = navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(pointer: coarse)').matches);
  var typing = Module.prismaTextInput && document.activeElement === Module.prismaTextInput;
  return touch && !typing && window.innerWidth > window.innerHeight && window.innerHeight < 500;
};

// Text entry on touch screens. A phone opens its keyboard only for an element focused
// during the person's own touch, so the touch that ends on one of the game's text
// fields focuses this hidden input at once, placed over the field; the game gave the
// field the keyboard when the same touch began. The input holds
// the field's text: each edit (a key, an input method's composition, a paste, Backspace)
// sends its whole value, and the game keeps what the field's rules allow, which the input
// then shows. Enter, Escape or the input losing the focus ends the field; a press
// elsewhere in the game ends it there, and the input lets go in turn.
(function () {
  var input = document.createElement('input');
  input.type = 'text';
  input.setAttribute('autocomplete', 'off');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('autocapitalize', 'off');
  input.setAttribute('spellcheck', 'false');
  input.setAttribute('aria-label', 'Prisma Loop');
  input.setAttribute('enterkeyhint', 'done');
  // Seen by the browser (so the keyboard opens and the page is scrolled to it), not by
  // the person: the game draws the field. 16 px keeps a phone from zooming in on it.
  input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;margin:0;' +
    'font-size:16px;background:transparent;color:transparent;caret-color:transparent;outline:none;z-index:1;' +
    'pointer-events:none';
  Module.prismaTextInput = input;
  var composing = false;

  function place(x, y, w, h) {
    input.style.left = x + 'px';
    input.style.top = y + 'px';
    input.style.width = Math.max(1, w) + 'px';
    input.style.height = Math.max(1, h) + 'px';
  }
  Module.prismaTextPlace = function (x, y, w, h) {
    if (document.activeElement === input) place(x, y, w, h);
  };
  Module.prismaTextLeave = function () {
    if (document.activeElement === input) input.blur();
  };

  function fieldAt(x, y) {
    if (!Module.calledRun || !Module._prisma_query) return null;
    var answer = Module.prismaQuery('textfield ' + x + ' ' + y);
    return answer.field ? answer : null;
  }
  function take(x, y) {
    var field = fieldAt(x, y);
    if (!field) return false;
    place(field.x0, field.y0, field.x1 - field.x0, field.y1 - field.y0);
    input.value = field.text;
    // A field of digits gets the phone's number pad.
    input.inputMode = field.allowed && /^[-0-9]+$/.test(field.allowed) ? 'numeric' : 'text';
    input.focus({ preventScroll: true });
    return true;
  }
  function send() {
    if (!Module._prisma_text_set) return;
    var size = lengthBytesUTF8(input.value) + 1;
    var text = _malloc(size);
    stringToUTF8(input.value, text, size);
    var kept;
    try {
      var at = Module._prisma_text_set(text);
      kept = at ? UTF8ToString(at) : null;
    } finally {
      _free(text);
    }
    // The field's rules decide; an input method's composition is left alone until it ends.
    if (kept !== null && !composing && kept !== input.value) input.value = kept;
  }

  function attach() {
    var canvas = Module.canvas || document.getElementById('canvas');
    document.body.appendChild(input);
    // The end of a touch is what a phone counts as the person's gesture.
    canvas.addEventListener('touchend', function (e) {
      var t = e.changedTouches[0];
      if (t && e.touches.length === 0) take(t.clientX, t.clientY);
    }, { passive: true });
    canvas.addEventListener('mousedown', function (e) {
      // The input keeps the focus the press would give the canvas.
      if (e.button === 0 && take(e.clientX, e.clientY)) e.preventDefault();
    });
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionend', function () {
      composing = false;
      send();
    });
    input.addEventListener('input', send);
    // Keys typed here are the input's alone: the game's own keyboard handling on the
    // window never sees them twice.
    ['keydown', 'keyup', 'keypress'].forEach(function (type) {
      input.addEventListener(type, function (e) {
        e.stopPropagation();
        if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) {
          e.preventDefault();
          input.blur();
        }
      });
    });
    input.addEventListener('blur', function () {
      composing = false;
      if (Module._prisma_text_end) Module._prisma_text_end();
    });
  }
  if (document.body) attach();
  else document.addEventListener('DOMContentLoaded', attach);
})();
