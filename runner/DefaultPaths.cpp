/*
 * Finds the asset pack, the writable directory and the demo script by looking around the running
 * binary and the working directory. The pack is sought beside the binary first, the script under
 * the working directory first. Errors from the file system go into error codes and count as not
 * found.
 */
#include "runner/DefaultPaths.h"

#include <filesystem>

#include "engine/storage/FileUtils.h"

namespace sw::runner {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDemoScript = "runner/demo.script";

// The pack's root: the first of the candidates that holds an app/ folder,
// else the first candidate, so that messages name where it should be.
fs::path packRoot()
{
    std::error_code ec;
    std::vector<fs::path> candidates;
    if (const std::string binary = binaryFolder(); !binary.empty()) candidates.push_back(fs::path(binary) / "assets");
    // Added without a condition, so `candidates` is never empty when front() is taken.
    candidates.push_back(fs::current_path(ec) / "build" / "assets");
    for (const fs::path& root : candidates)
        if (fs::is_directory(root / "app", ec)) return root;
    return candidates.front();
}
}  // namespace

std::string binaryFolder()
{
    std::error_code ec;
    // Linux keeps this link to the running executable.
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    return ec ? "" : binary.parent_path().string();
}

DefaultPaths resolveDefaultPaths()
{
    const fs::path root = packRoot();
    DefaultPaths paths;
    paths.assetsDir = (root / "app").string();
    paths.resourceUrl = "file://" + (root / "server" / "zipgames").string() + "/";
    paths.writableDir = eng::FileUtils::defaultWritablePath();
    return paths;
}

std::string findDemoScript()
{
    std::error_code ec;
    if (fs::is_regular_file(kDemoScript, ec)) return kDemoScript;
    const std::string binary = binaryFolder();
    if (binary.empty()) return "";
    // With the binary in /src/build this gives /src/runner/demo.script.
    const fs::path beside = fs::path(binary).parent_path() / kDemoScript;
    return fs::is_regular_file(beside, ec) ? beside.string() : "";
}

}  // namespace sw::runner
