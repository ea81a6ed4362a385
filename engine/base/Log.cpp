/*
 * Builds each log line on the calling thread, then takes one mutex to filter it, write it out and
 * pass it to the sink. The same mutex guards the file, tags and sink, so they can be changed while
 * other threads log.
 */
#include "engine/base/Log.h"

#include "engine/base/Format.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
Log::Sink g_sink;
std::vector<std::string> g_tags;

// Reads g_tags, so the caller must hold g_mutex.
bool passesFilter(const char* tag)
{
    if (g_tags.empty()) return true;
    for (const std::string& wanted : g_tags)
        if (wanted == tag) return true;
    return false;
}

char priorityLetter(LogPriority priority)
{
    switch (priority) {
    case LogPriority::Verbose: return 'V';
    case LogPriority::Debug: return 'D';
    case LogPriority::Info: return 'I';
    case LogPriority::Warn: return 'W';
    case LogPriority::Error: return 'E';
    }
    return 'I';
}
}  // namespace

void Log::write(LogPriority priority, const char* tag, const std::string& message)
{
    std::string line;
    line.reserve(message.size() + 16);
    line += priorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += message;

    std::lock_guard<std::mutex> lock(g_mutex);
    if (passesFilter(tag)) {
        FILE* out = g_file ? g_file : stderr;
        std::fprintf(out, "%s\n", line.c_str());
        // Flushed per line, so what was logged before a crash has already left the process's
        // buffer.
        std::fflush(out);
    }
    // Runs under the non-recursive g_mutex: a sink must not log or call the setters.
    if (g_sink) g_sink(line);
}

void Log::vprint(LogPriority priority, const char* tag, const char* format, va_list args)
{
    write(priority, tag, formatStringV(format, args));
}

void Log::print(LogPriority priority, const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprint(priority, tag, format, args);
    va_end(args);
}

bool Log::setOutputFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old file closes first, so when the new one can't be opened, lines go to stderr.
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void Log::setTagFilter(std::vector<std::string> tags)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tags = std::move(tags);
}

void Log::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace eng
