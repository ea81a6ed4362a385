// A fresh directory for one test, removed with everything in it when the
// object goes. remove_all deletes links themselves and never follows them,
// so a link a test leaves inside cannot take anything outside with it.
//
//   swtest::ScratchDirectory scratch{"sw-area-"};   // <TempDir>/sw-area-XXXXXX
//   writeFile(scratch.file("a.txt"), "...");
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace swtest {

class ScratchDirectory {
public:
    // `prefix` names the directory (mkdtemp adds six random characters);
    // `parent` is where it goes, GoogleTest's temp dir unless told.
    explicit ScratchDirectory(const std::string& prefix, const std::string& parent = ::testing::TempDir())
    {
        const std::string pattern = (std::filesystem::path(parent) / (prefix + "XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()))
            path_ = name.data();
        else
            ADD_FAILURE() << "mkdtemp failed for " << pattern << ": " << std::strerror(errno);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace swtest
