/*
 * Reads and writes the clipboard through SDL, checking first that SDL's video part runs and
 * otherwise answering with an empty text or false.
 */
#include "engine/services/Clipboard.h"

#include <memory>
#include <string>

#include <SDL.h>

ServiceSlot<Clipboard>& Clipboard::Slot() {
  static ServiceSlot<Clipboard> slot([] { return std::make_unique<SystemClipboard>(); });
  return slot;
}

Clipboard::~Clipboard() { Slot().Forget(this); }

std::string SystemClipboard::GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  // SDL allocated the text, so it is copied and then released with SDL_free.
  std::string out(text);
  SDL_free(text);
  return out;
}

bool SystemClipboard::SetText(std::string_view utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  // The copy supplies the closing null that a string_view may lack.
  return SDL_SetClipboardText(std::string(utf8).c_str()) == 0;
}
