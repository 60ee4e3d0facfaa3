#include "backends/web/web_storage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

// Wraps the file system's calls that change a folder's files so that each
// change is followed by one sync to IndexedDB (changes made while a sync runs
// are gathered into the next). A replaced or written file gets a timestamp
// newer than any before it: IDBFS copies only files whose timestamp differs
// from the stored one, and two writes can fall in one millisecond.
// clang-format off
EM_JS(void, TidyshelfMountStorage, (const char* folderText), {
  const folder = UTF8ToString(folderText);
  const s = Module.tidyshelfStorage =
      {folder: folder, changes: 0, syncs: 0, dirty: false, inFlight: false, error: "", stamp: 0};
  const ready = (why) => {
    if (why) s.error = why;
    _tidyshelf_storage_ready();
  };
  try {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    setTimeout(() => ready("cannot mount IndexedDB at " + folder + ": " + e), 0);
    return;
  }
  const under = (path) => typeof path === "string" && (path === folder || path.startsWith(folder + "/"));
  const sync = () => {
    if (s.inFlight || !s.dirty) return;
    s.dirty = false;
    s.inFlight = true;
    FS.syncfs(false, (err) => {
      s.inFlight = false;
      s.syncs++;
      if (err) {
        s.error = "cannot save to IndexedDB: " + err;
        console.error("[error] " + s.error);
      }
      sync();
    });
  };
  const changed = (path) => {
    s.changes++;
    s.dirty = true;
    if (path) {
      s.stamp = Math.max(Date.now(), s.stamp + 1);
      try {
        FS.utime(path, s.stamp, s.stamp);
      } catch (e) {
      }
    }
    // After the code that wrote returns: one sync for a frame's writes.
    setTimeout(sync, 0);
  };
  const wrap = (name, after) => {
    const call = FS[name];
    FS[name] = function() {
      const result = call.apply(this, arguments);
      after.apply(null, arguments);
      return result;
    };
  };
  wrap("rename", (from, to) => {
    if (under(to)) changed(to);
    else if (under(from)) changed(null);
  });
  wrap("unlink", (path) => { if (under(path)) changed(null); });
  wrap("rmdir", (path) => { if (under(path)) changed(null); });
  // Opened for writing (O_WRONLY or O_RDWR) and closed: written in place.
  wrap("close", (stream) => { if (stream && under(stream.path) && (stream.flags & 3) !== 0) changed(stream.path); });
  s.sync = sync;
  // The last chance when the tab goes away; a sync already running finishes.
  addEventListener("pagehide", sync);
  FS.syncfs(true, (err) => ready(err ? "cannot load from IndexedDB: " + err : ""));
});

// The storage's error text, malloc'ed, or null.
EM_JS(char*, TidyshelfStorageError, (), {
  const e = Module.tidyshelfStorage.error;
  if (!e) return 0;
  const n = lengthBytesUTF8(e) + 1;
  const p = _malloc(n);
  stringToUTF8(e, p, n);
  return p;
});
// clang-format on

namespace {

// The page has one data folder; its callback is kept until the browser calls back.
std::function<void(const std::string&)>& Ready() {
  static std::function<void(const std::string&)> ready;
  return ready;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tidyshelf_storage_ready() {
  auto ready = std::exchange(Ready(), nullptr);
  if (!ready) return;
  char* error = TidyshelfStorageError();
  const std::string why = error ? error : "";
  std::free(error);
  ready(why);
}

namespace backends::web {

void WebStorage::Mount(const std::string& folder, std::function<void(const std::string& error)> ready) {
  Ready() = std::move(ready);
  TidyshelfMountStorage(folder.c_str());
}

}  // namespace backends::web
