// How the engine finds a picture by name: as a file through the search
// paths first, then as a frame of the loaded sprite sheets. A name found
// nowhere logs "W/Assets: missing picture NAME" once.
#pragma once

#include <string>

namespace eng {

class SpriteFrame;

class Pictures {
public:
    // File first, then sheet frame; null (logged once) when neither exists.
    static SpriteFrame* find(const std::string& name);
    // Sheet frame first, then file (for names given as frame names).
    static SpriteFrame* findFrameFirst(const std::string& name);
    // Whether either exists, without logging.
    static bool exists(const std::string& name);
    // Forgets which misses were already logged.
    static void resetMissingLog();
    // Drops the frames made for picture files (their textures may then go).
    static void purge();

private:
    static SpriteFrame* fromFile(const std::string& name);
    static void reportMissing(const std::string& name);
};

}  // namespace eng
