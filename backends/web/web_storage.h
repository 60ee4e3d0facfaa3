// The data folder in the browser's persistent storage: IndexedDB through
// emscripten's IDBFS, mounted at a folder of the in-memory file system. The
// save and preference stores write there as on the desktop (one file per key,
// replaced atomically); every change under the folder (a file replaced,
// written or removed) is copied to IndexedDB right after the code that made
// it returns, so a closed tab loses nothing that was written.
//
//   backends::web::WebStorage::Mount("/data", [](const std::string& error) { ... start the game ... });
//
// The page can watch it: Module.tidyshelfStorage holds { folder, changes,
// syncs, dirty, inFlight, error }.
#pragma once

#include <functional>
#include <string>

namespace backends::web {

class WebStorage {
 public:
  // Mounts `folder`, loads what IndexedDB keeps for it and then calls
  // `ready` once, from the browser's event loop: with an empty string, or
  // with the reason storage will not last beyond the page (the game still
  // plays, on a folder that lives as long as the page).
  static void Mount(const std::string& folder, std::function<void(const std::string& error)> ready);
};

}  // namespace backends::web
