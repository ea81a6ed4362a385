// Collects the log lines written while it lives (through eng::Log's sink).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
public:
    LogCapture()
    {
        eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { eng::Log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Lines that start with prefix ("E/Plist: ") and contain fragment.
    std::size_t count(const std::string& prefix, const std::string& fragment = "") const
    {
        return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0 && line.find(fragment) != std::string::npos;
        }));
    }

private:
    std::vector<std::string> lines_;
};
