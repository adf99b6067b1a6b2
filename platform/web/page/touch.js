// The touch controls: a floating stick on the left (where the thumb lands
// is its centre), Fire, Weapon, Mega, Pause and Back on the right. Each
// control holds the key it stands for (its KeyboardEvent.code) through the
// program's tessaril_touch_key, which hands it to the game as that key.
// Shown on a touch screen, hidden again by a key or a pad's button.
'use strict';

window.TessarilTouch = (function() {
  // The head-up display fills the picture's rows above this one (of 600):
  // no control comes over it.
  var HUD_BOTTOM_ROW = 60;
  var PICTURE_ROWS = 600;
  // The stick's dead zone, and how far it may lean towards a neighbouring
  // direction before that one counts too (tan 22.5 degrees: eight sectors).
  var DEAD_ZONE_VMIN = 0.035;
  var DIAGONAL_SHARE = 0.414;
  var FIRE_VIBRATE_MS = 12;
  var DIRECTIONS = [
    {code: 'ArrowLeft', x: -1, y: 0}, {code: 'ArrowRight', x: 1, y: 0},
    {code: 'ArrowUp', x: 0, y: -1}, {code: 'ArrowDown', x: 0, y: 1},
  ];

  var send = null;       // (code, down) once the program runs
  var held = {};         // code -> the number of touches holding it
  var touches = {};      // touch identifier -> {codes: [...], stick: bool}
  var root = document.getElementById('touch');
  var stick = document.getElementById('stick');
  var knob = document.getElementById('stick-knob');
  var canvas = document.getElementById('screen');
  var shown = false;
  var stickCentre = null;
  var stickTouch = null;

  function press(code, down) {
    var count = (held[code] || 0) + (down ? 1 : -1);
    if (count < 0) count = 0;
    var changed = (count > 0) !== ((held[code] || 0) > 0);
    held[code] = count;
    if (!changed) return;
    if (send) send(code, down);
    if (down && code === 'Space' && navigator.vibrate) navigator.vibrate(FIRE_VIBRATE_MS);
    var button = root.querySelector('[data-code="' + code + '"]');
    if (button) button.classList.toggle('held', down);
  }

  // Lets go of everything: a hidden page, hidden controls.
  function releaseAll() {
    Object.keys(touches).forEach(function(id) { endTouch(id); });
    Object.keys(held).forEach(function(code) {
      if (held[code] > 0) {
        held[code] = 1;
        press(code, false);
      }
    });
  }

  function stickCodes(dx, dy) {
    var dead = DEAD_ZONE_VMIN * Math.min(innerWidth, innerHeight);
    var codes = [];
    DIRECTIONS.forEach(function(d) {
      var along = dx * d.x + dy * d.y;
      var across = Math.abs(d.x ? dy : dx);
      if (along > dead && across <= along / DIAGONAL_SHARE) codes.push(d.code);
    });
    return codes;
  }

  function setStick(codes) {
    var touch = touches[stickTouch];
    DIRECTIONS.forEach(function(d) {
      var was = touch.codes.indexOf(d.code) >= 0;
      var is = codes.indexOf(d.code) >= 0;
      if (was !== is) press(d.code, is);
    });
    touch.codes = codes;
  }

  function endTouch(id) {
    var touch = touches[id];
    if (!touch) return;
    delete touches[id];
    touch.codes.forEach(function(code) { press(code, false); });
    if (touch.stick) {
      stickTouch = null;
      stickCentre = null;
      restKnob();
    }
  }

  function onStart(e) {
    show();
    e.preventDefault();
    Array.prototype.forEach.call(e.changedTouches, function(t) {
      var target = t.target.closest ? t.target.closest('[data-code], #stick') : null;
      if (!target) return;
      if (target === stick) {
        if (stickTouch !== null) return;
        stickTouch = t.identifier;
        stickCentre = {x: t.clientX, y: t.clientY};
        touches[t.identifier] = {codes: [], stick: true};
        placeKnob(t.clientX, t.clientY);
        knob.classList.remove('resting');
        return;
      }
      var code = target.getAttribute('data-code');
      touches[t.identifier] = {codes: [code], stick: false};
      press(code, true);
    });
  }

  function onMove(e) {
    e.preventDefault();
    Array.prototype.forEach.call(e.changedTouches, function(t) {
      if (t.identifier !== stickTouch || !stickCentre) return;
      setStick(stickCodes(t.clientX - stickCentre.x, t.clientY - stickCentre.y));
    });
  }

  function onEnd(e) {
    e.preventDefault();
    Array.prototype.forEach.call(e.changedTouches, function(t) { endTouch(t.identifier); });
  }

  function placeKnob(x, y) {
    knob.style.left = x + 'px';
    knob.style.top = y + 'px';
  }

  // Between touches the stick's ring shows where a thumb may go.
  function restKnob() {
    var zone = stick.getBoundingClientRect();
    var side = Math.min(innerWidth, innerHeight);
    placeKnob(zone.left + Math.min(zone.width / 2, side * 0.25), zone.top + zone.height / 2);
    knob.classList.add('resting');
  }

  // Where the controls may lie: below the head-up display in landscape,
  // below the whole picture in portrait.
  function layout() {
    var portrait = innerHeight > innerWidth;
    document.body.classList.toggle('portrait', portrait);
    var picture = canvas.getBoundingClientRect();
    var top = portrait ? picture.bottom : picture.top + picture.height * HUD_BOTTOM_ROW / PICTURE_ROWS;
    document.body.style.setProperty('--controls-top', Math.round(top) + 'px');
    if (stickTouch === null) restKnob();
  }

  function show() {
    if (shown) return;
    shown = true;
    document.body.classList.add('touch');
    root.hidden = false;
    layout();
    watchPads();
  }

  function hide() {
    if (!shown) return;
    releaseAll();
    shown = false;
    document.body.classList.remove('touch');
    root.hidden = true;
  }

  // A pad's button hides the controls as a key does; the pads are only
  // looked at while the controls are shown and a pad has made itself known.
  var padSeen = false;
  var watching = false;
  function watchPads() {
    if (watching || !shown || !padSeen || !navigator.getGamepads) return;
    watching = true;
    // A button going down counts, not one held since before the controls
    // were shown.
    var wasDown = null;
    (function look() {
      if (!shown) {
        watching = false;
        return;
      }
      var down = [];
      Array.prototype.forEach.call(navigator.getGamepads(), function(pad) {
        if (pad) pad.buttons.forEach(function(b, i) { down.push(pad.index + ':' + i + ':' + b.pressed); });
      });
      var pressedNow = down.some(function(d) {
        return /:true$/.test(d) && wasDown !== null && wasDown.indexOf(d) < 0;
      });
      wasDown = down;
      if (pressedNow) {
        watching = false;
        hide();
        return;
      }
      requestAnimationFrame(look);
    })();
  }

  function start(sendToProgram) {
    send = sendToProgram;
  }

  root.addEventListener('touchstart', onStart, {passive: false});
  root.addEventListener('touchmove', onMove, {passive: false});
  root.addEventListener('touchend', onEnd, {passive: false});
  root.addEventListener('touchcancel', onEnd, {passive: false});
  // The first touch anywhere shows the controls.
  window.addEventListener('touchstart', show, {passive: true, capture: true});
  window.addEventListener('keydown', hide, true);
  window.addEventListener('gamepadconnected', function() {
    padSeen = true;
    watchPads();
  });
  window.addEventListener('resize', function() { if (shown) layout(); });
  window.addEventListener('contextmenu', function(e) { if (shown) e.preventDefault(); });
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') releaseAll();
  });
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) show();

  return {start: start, show: show, hide: hide, held: held};
})();
