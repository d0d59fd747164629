#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/text_service.h"

namespace platform {

// The text the headless driver measures and draws with, which the build picks: on Linux FreeType
// with every font name pinned to one face file, so that text comes out the same pixels on every
// machine; on Windows, which has no FreeType, the system's own fonts through GDI, which take no
// file and leave `fontFile` unused.
std::unique_ptr<TextService> MakeHeadlessText(std::string_view fontFile);

// Pins every font name of `text`, made by MakeHeadlessText, to the face in another file and lets
// go of the fonts loaded so far. False, changing nothing, where the text draws the system's faces
// and takes no file.
bool PinHeadlessFontFile(TextService& text, std::string path);

}  // namespace platform
