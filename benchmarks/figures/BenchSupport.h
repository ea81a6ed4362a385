// Shared pieces of the side-by-side figure programs: clocks, child
// processes, scratch folders and the one-line JSON records the driver
// (scripts/bench.py) reads. A record holds the raw samples of both sides;
// the driver takes medians and ratios.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swbench {

// Monotonic wall time and this thread's CPU time, in milliseconds.
double wallMs();
double threadCpuMs();

// Runs argv[0] (looked up on PATH) with its output discarded; true when it
// exited with 0.
bool runProcess(const std::vector<std::string>& argv);
// The same, its standard output kept in output.
bool runProcessOutput(const std::vector<std::string>& argv, std::string& output);

// Empties (or creates) a folder and its parents.
bool freshDirectory(const std::string& path);
void removeTree(const std::string& path);
// Bytes of the regular files below path.
uint64_t treeBytes(const std::string& path);
uint64_t fileBytes(const std::string& path);
// Regular files directly in path whose names end with suffix, sorted.
std::vector<std::string> filesEndingWith(const std::string& path, const std::string& suffix);

// Command-line "--name value" pairs (or lone "--flag"s) after the mode word.
class Arguments {
public:
    Arguments(int argc, char** argv, int first);
    std::string text(const std::string& name, const std::string& fallback = "") const;
    int number(const std::string& name, int fallback) const;
    bool has(const std::string& name) const { return values_.count(name) > 0; }

private:
    std::map<std::string, std::string> values_;
};

// One figure's record: samples of both sides, or why there are none.
struct Record {
    Record(std::string figure, std::string unitName) : name(std::move(figure)), unit(std::move(unitName)) {}

    std::string name;
    std::string unit;
    std::vector<double> ours;
    std::vector<double> peer;
    std::string unavailable;  // non-empty: measuring failed (a fault to look into)
    std::string absent;       // non-empty: the code to measure does not exist yet
    std::string note;         // one line on what was measured
    std::vector<std::pair<std::string, std::string>> details;  // extra "key": raw JSON value
};

// Writes the record as one JSON line on standard output.
void emit(const Record& record);
std::string jsonString(const std::string& text);

}  // namespace swbench
