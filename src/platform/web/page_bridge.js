// The page's half of the web host (see page_bridge.h). Every call goes to `Module.page`, the
// object the page hands to the module when it creates it.
mergeInto(LibraryManager.library, {
  page_clock_ms: function () {
    return Module.page.clockMs();
  },
  page_wall_ms: function () {
    return performance.now();
  },
  page_yield: function (soon) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.yieldEngine(soon !== 0, wakeUp);
    });
  },
  page_present: function (indices, rows, rgb) {
    Module.page.present(HEAPU8.subarray(indices, indices + 640 * rows), rows,
                        HEAPU8.subarray(rgb, rgb + 48));
  },
  page_next_key: function (code, size) {
    var key = Module.page.nextKey();
    if (!key) return -1;
    stringToUTF8(key.code, code, size);
    return key.modifiers;
  },
  page_audio: function (samples, count) {
    Module.page.audio(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },
  page_sequence: function (name) {
    Module.page.sequence(UTF8ToString(name));
  },
  page_console: function (text, length) {
    Module.page.console(UTF8ToString(text, length));
  },
});
