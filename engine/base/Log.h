// Android-style log lines, "P/TAG: message", to standard error or a file.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

class Log {
public:
    static void write(LogPriority priority, const char* tag, const std::string& message);
    static void print(LogPriority priority, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void vprint(LogPriority priority, const char* tag, const char* format, va_list args);

    // Appends to this file instead of standard error; empty restores stderr.
    static bool setOutputFile(const std::string& path);
    // Only lines of these tags are written out; empty writes every line.
    // The sink below still hears every line.
    static void setTagFilter(std::vector<std::string> tags);
    // Every line also goes to the sink (tests read the log through it).
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);
};

}  // namespace eng

#define ENG_LOGD(tag, ...) ::eng::Log::print(::eng::LogPriority::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::Log::print(::eng::LogPriority::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::Log::print(::eng::LogPriority::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::Log::print(::eng::LogPriority::Error, tag, __VA_ARGS__)
