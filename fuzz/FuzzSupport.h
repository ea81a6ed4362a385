// Shared pieces of the fuzz targets: a private scratch folder per process
// and a quiet log, so that millions of rejected inputs neither litter the
// disk nor flood the terminal.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace swfuzz {

// A folder under TMPDIR that lives as long as the process.
class Scratch {
public:
    static Scratch& instance()
    {
        static Scratch scratch;
        return scratch;
    }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Removes everything inside the folder, keeping the folder.
    void clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    // Names directly inside the folder.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    bool write(const std::string& name, const uint8_t* data, size_t size) const
    {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    }

private:
    Scratch()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/sw-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            perror("mkdtemp");
            abort();
        }
        path_ = name.data();
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string path_;
};

// Every rejected input logs a line; nobody reads them here, unless
// SW_FUZZ_LOG is set (to see why one input, rerun alone, fails).
inline void quietLog()
{
    if (!getenv("SW_FUZZ_LOG")) eng::Log::setOutputFile("/dev/null");
}

// Objects made for one input die with it, as at the end of a frame.
inline void endOfInput()
{
    eng::AutoreleasePool::current().drain();
}

// Stops the run the way a sanitizer report does, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what)
{
    fprintf(stderr, "fuzz invariant broken: %s\n", what);
    abort();
}

inline std::string_view asText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace swfuzz
