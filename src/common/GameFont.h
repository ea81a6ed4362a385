// The game's own TrueType font. Only the labels that ask for the game's
// look use it (the title's best score); every other label passes "" and
// gets the platform's default font, which carries the Chinese texts.
#pragma once

// Found through the search paths (packaged below "iphonehd").
inline constexpr const char* kGameFontName = "ttf_fonts/Tolvaric_Basic.ttf";
