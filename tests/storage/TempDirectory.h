// The settings-store tests' scratch directory: the shared one, plus a look
// at the names in it (a damaged store is moved aside under a new name).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchDirectory.h"

class TempDirectory : public swtest::ScratchDirectory {
public:
    TempDirectory() : ScratchDirectory("sw-store-") {}

    // Names in the directory that start with prefix.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }
};
