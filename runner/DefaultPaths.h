// Where the game binary looks when no flag says: the asset pack beside the
// binary (<binary's folder>/assets/, where the build generates it), else
// build/assets/ under the working directory; the engine's default writable
// directory; the demo script of the source tree. So the binary works when
// started from any folder.
#pragma once

#include <string>

namespace sw::runner {

struct DefaultPaths {
    std::string assetsDir;    // the packaged asset root, <pack>/app
    std::string resourceUrl;  // file:// address of <pack>/server/zipgames/
    std::string writableDir;  // the user's data directory
};

DefaultPaths resolveDefaultPaths();

// The folder holding the running binary; "" when the system does not say.
std::string binaryFolder();

// runner/demo.script under the working directory, else in the source tree
// above the binary's folder; "" when there is none.
std::string findDemoScript();

}  // namespace sw::runner
