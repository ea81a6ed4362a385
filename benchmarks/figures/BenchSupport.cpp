/*
 * Gives the figure programs their plumbing: clock readings, child processes, scratch files, flag
 * parsing and JSON output. Both ways of running a program go through one spawn routine and reduce
 * its exit status to a bool. The file helpers use the error_code forms of std::filesystem, so a
 * missing path shows in the result and not as an exception. Arguments fills its map once in the
 * constructor and the lookups only read it. Samples leave through emit, which builds a whole line
 * in memory before it writes.
 */
#include "benchmarks/figures/BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace swbench {

namespace fs = std::filesystem;

namespace {
double toMs(const timespec& t)
{
    // Two seconds and 500000000 ns give 2000 + 500 = 2500 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::string number(double value)
{
    char text[64];
    // Six significant digits, so 1234567 comes out as 1.23457e+06, which JSON still reads as a
    // number.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
}  // namespace

double wallMs()
{
    timespec now{};
    // This clock's starting point is arbitrary, so only the difference of two readings means
    // anything.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return toMs(now);
}

double threadCpuMs()
{
    timespec now{};
    // Work done by other threads or by child processes does not count here; time those with
    // wallMs.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return toMs(now);
}

namespace {
// Spawns argv with stderr discarded and stdout into output (discarded
// when null); the exit status, -1 when it could not run.
int spawnAndWait(const std::vector<std::string>& argv, std::string* output)
{
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the call. argv needs at least the
    // program's name, since args[0] is what gets looked up.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before the read loop, or read would never see the end of
    // the output. Reading comes before waitpid because a child that fills the pipe blocks until
    // someone drains it. After a failed spawn the loop is skipped, but both ends are still closed.
    if (output) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while (started == 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(got));
        ::close(pipeFds[0]);
    }
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit status and gives -1, so callers count it as failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

bool runProcess(const std::vector<std::string>& argv)
{
    return spawnAndWait(argv, nullptr) == 0;
}

bool runProcessOutput(const std::vector<std::string>& argv, std::string& output)
{
    // spawnAndWait appends, so old text has to go first. After a failure, output may still hold
    // what the child wrote.
    output.clear();
    return spawnAndWait(argv, &output) == 0;
}

bool freshDirectory(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void removeTree(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

uint64_t treeBytes(const std::string& path)
{
    uint64_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    }
    return total;
}

uint64_t fileBytes(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // On an error file_size returns the largest value of its type, hence the explicit 0.
    return ec ? 0 : size;
}

std::vector<std::string> filesEndingWith(const std::string& path, const std::string& suffix)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because the subtraction would wrap for a name shorter than
        // the suffix.
        if (entry.is_regular_file(ec) && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

Arguments::Arguments(int argc, char** argv, int first)
{
    for (int i = first; i < argc; ++i) {
        std::string name = argv[i];
        // rfind from position 0 is a starts-with test. With "--runs 5 --quick", runs becomes "5"
        // and quick "1"; a stray word is skipped, and a repeated flag keeps its last value.
        if (name.rfind("--", 0) != 0) continue;
        name.erase(0, 2);
        // A flag without a value (the next word is another flag) reads "1".
        const bool valued = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
        values_[name] = valued ? argv[++i] : "1";
    }
}

std::string Arguments::text(const std::string& name, const std::string& fallback) const
{
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

int Arguments::number(const std::string& name, int fallback) const
{
    auto it = values_.find(name);
    // The fallback serves only a missing flag: text that is no number reads as 0, and a lone flag
    // as 1.
    return it == values_.end() ? fallback : std::atoi(it->second.c_str());
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters and pass
    // through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void emit(const Record& record)
{
    auto list = [](const std::vector<double>& values) {
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out += ',';
            out += number(values[i]);
        }
        return out + "]";
    };
    // Appended piece by piece: GCC 12 warns falsely on "literal" + temporary.
    std::string line = "{\"name\":";
    line += jsonString(record.name);
    line += ",\"unit\":";
    line += jsonString(record.unit);
    // A reason replaces the samples, and absent wins over unavailable when both are set.
    if (!record.absent.empty()) {
        line += ",\"absent\":";
        line += jsonString(record.absent);
    } else if (!record.unavailable.empty()) {
        line += ",\"unavailable\":";
        line += jsonString(record.unavailable);
    } else {
        line += ",\"ours\":";
        line += list(record.ours);
        line += ",\"peer\":";
        line += list(record.peer);
    }
    if (!record.note.empty()) {
        line += ",\"note\":";
        line += jsonString(record.note);
    }
    // Values go in unquoted, so the caller must supply valid JSON, with strings already passed
    // through jsonString.
    for (const auto& [key, value] : record.details) {
        line += ',';
        line += jsonString(key);
        line += ':';
        line += value;
    }
    line += "}\n";
    std::fputs(line.c_str(), stdout);
    // Flushed per record, so a reader on a pipe gets each line at once.
    std::fflush(stdout);
}

}  // namespace swbench
