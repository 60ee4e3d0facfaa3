/*
 * Hands https links to SDL and logs each refusal or failure.
 */
#include "backends/sdl/sdl_url_opener.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace backends::sdl {

bool SdlUrlOpener::Open(const std::string& url) {
  if (url.rfind("https://", 0) != 0) {
    engine::log::Error("Refused to open a link that is not https");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::log::Error("Cannot open the link: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace backends::sdl
