// The resource figures, each side by side with the tool players' machines
// already trust, alternating which side goes first:
//   unpack:   PrivateFileUtil::unzipFileToDir on the eight archives into an
//             empty folder, against `unzip -qo` of the same files.
//   download: the download worker fetching the eight archives one after
//             another from a loopback HTTP server, against one
//             `curl -s -o FILE URL ...` fetching the same URLs in turn.
// Usage: bench_files unpack|download --archives DIR --scratch DIR [--repeats N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/figures/BenchSupport.h"
#include "download/FileDownload.h"
#include "download/PrivateFileUtil.h"
#include "engine/base/Log.h"
#include "support/HttpTestServer.h"

namespace {

using swbench::Record;
namespace fs = std::filesystem;

// Gives "b.zip" for "/a/b.zip". Both download sides use it for the URL and for the target file, so
// the names agree.
std::string fileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

// --- unpack

bool unpackOurs(const std::vector<std::string>& archives, const std::string& destination)
{
    // The unpacker takes the folder with its trailing separator.
    const std::string folder = destination + "/";
    // Stops at the first archive that fails; the caller then discards the whole run.
    for (const std::string& archive : archives) {
        if (!PrivateFileUtil::unzipFileToDir(archive.c_str(), folder.c_str(), false)) return false;
    }
    return true;
}

// Starts one unzip process per archive, so process start-up is part of the peer's time. The -o
// switch overwrites without asking, which keeps unzip from waiting for an answer.
bool unpackPeer(const std::vector<std::string>& archives, const std::string& destination)
{
    for (const std::string& archive : archives) {
        if (!swbench::runProcess({"unzip", "-qo", archive, "-d", destination})) return false;
    }
    return true;
}

// Times both sides repeats times, each into its own folder, and returns early with a reason as
// soon as one side fails. Needs repeats of at least 1, which main checks, because the final byte
// count reads the folder the last round left behind.
Record unpack(const std::vector<std::string>& archives, const std::string& scratch, int repeats)
{
    Record record("unpack", "ms");
    const std::string ours = scratch + "/unpack-ours", peer = scratch + "/unpack-peer";
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            // True when our side runs in this turn. For i = 0 the order is ours, peer; for i = 1
            // turn 0 compares true with false and gives peer, then turn 1 gives ours. Alternating
            // spreads any advantage of going second over both sides.
            const bool oursTurn = (turn == 0) == (i % 2 == 0);
            const std::string& folder = oursTurn ? ours : peer;
            // Emptying the folder stays outside the clock, and neither side gets to overwrite
            // files of an earlier round.
            swbench::freshDirectory(folder);
            // Earlier runs' dirty pages are written back outside the clock.
            sync();
            const double start = swbench::wallMs();
            const bool ok = oursTurn ? unpackOurs(archives, folder) : unpackPeer(archives, folder);
            const double elapsed = swbench::wallMs() - start;
            if (!ok) {
                record.unavailable = oursTurn ? "unzipFileToDir failed" : "unzip failed (is it installed?)";
                return record;
            }
            (oursTurn ? record.ours : record.peer).push_back(elapsed);
        }
        // Checked once, after both turns of the first round, when both folders are filled. It
        // compares total sizes, not contents.
        if (i == 0 && swbench::treeBytes(ours) != swbench::treeBytes(peer)) {
            record.unavailable = "the two sides unpacked different bytes";
            return record;
        }
    }
    uint64_t bytes = swbench::treeBytes(ours);
    record.note = std::to_string(archives.size()) + " archives, " + std::to_string(bytes / 1000000) + " MB unpacked";
    // The folders are removed after the byte count, which needs them. An early return leaves them
    // in place.
    swbench::removeTree(ours);
    swbench::removeTree(peer);
    return record;
}

// --- download

bool downloadOurs(const swtest::HttpTestServer& server, const std::vector<std::string>& archives,
                  const std::string& folder)
{
    // Transfers run strictly one after another: the state polled below is read through static
    // calls, not through the worker, so each transfer must end before the next one starts.
    for (const std::string& archive : archives) {
        const std::string name = fileName(archive);
        const std::string target = folder + "/" + name;
        auto worker = FileDownload::create();
        worker->download(target.c_str(), server.url("/" + name).c_str(),
                         static_cast<double>(swbench::fileBytes(archive)));
        // The download screen polls once a frame; a fine poll keeps the
        // wait from adding to the transfer.
        while (FileDownload::isWorkThread()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Success is read only once the work thread has ended. The size comparison also catches a
        // short or missing file, since a missing one reads as 0 bytes.
        if (!FileDownload::isWorkSuccess() || swbench::fileBytes(target) != swbench::fileBytes(archive)) return false;
    }
    return true;
}

bool downloadPeer(const swtest::HttpTestServer& server, const std::vector<std::string>& archives,
                  const std::string& folder)
{
    // One curl process fetches everything: two archives give "curl -s -o A urlA -o B urlB", eight
    // words in all. Each -o pairs with one URL in order.
    std::vector<std::string> argv{"curl", "-s"};
    for (const std::string& archive : archives) {
        const std::string name = fileName(archive);
        argv.insert(argv.end(), {"-o", folder + "/" + name, server.url("/" + name)});
    }
    if (!swbench::runProcess(argv)) return false;
    // Without its fail option curl exits with 0 even when the server answers with an HTTP error
    // and the error page is saved, so the sizes have to be compared as well.
    for (const std::string& archive : archives) {
        if (swbench::fileBytes(folder + "/" + fileName(archive)) != swbench::fileBytes(archive)) return false;
    }
    return true;
}

// Follows the same alternating scheme as unpack, with one server for both sides and all rounds.
// The size checks sit inside the timed calls on both sides, so they cost each side alike.
Record download(const std::vector<std::string>& archives, const std::string& archiveFolder,
                const std::string& scratch, int repeats)
{
    Record record("download", "ms");
    swtest::HttpTestServer server;
    // Without a server neither side can run, so the record carries a reason instead of samples.
    if (!server.isRunning()) {
        record.unavailable = "no loopback HTTP server";
        return record;
    }
    server.serveDirectory(archiveFolder);
    const std::string ours = scratch + "/download-ours", peer = scratch + "/download-peer";
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursTurn = (turn == 0) == (i % 2 == 0);
            const std::string& folder = oursTurn ? ours : peer;
            swbench::freshDirectory(folder);
            // As in unpack, pending writes go to disk before the clock starts.
            sync();
            const double start = swbench::wallMs();
            const bool ok = oursTurn ? downloadOurs(server, archives, folder) : downloadPeer(server, archives, folder);
            const double elapsed = swbench::wallMs() - start;
            if (!ok) {
                record.unavailable = oursTurn ? "a transfer of the download worker failed" : "curl failed (is it installed?)";
                return record;
            }
            (oursTurn ? record.ours : record.peer).push_back(elapsed);
        }
    }
    uint64_t bytes = 0;
    // Counts the source archives, so the figure is the size of one round, not of all repeats.
    for (const std::string& archive : archives) bytes += swbench::fileBytes(archive);
    record.note = std::to_string(archives.size()) + " archives, " + std::to_string(bytes / 1000000) +
                  " MB over 127.0.0.1, one connection each";
    swbench::removeTree(ours);
    swbench::removeTree(peer);
    return record;
}

}  // namespace

// Exits with 2 for wrong usage only. A measurement that fails still exits with 0, because the
// emitted record carries the reason.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // Index 2 skips the program name and the mode word.
    const swbench::Arguments args(argc, argv, 2);
    const std::string archiveFolder = args.text("archives");
    const std::string scratch = args.text("scratch");
    const int repeats = args.number("repeats", 9);
    // A repeats value that is not a number parses as 0 and so ends up here too.
    if ((mode != "unpack" && mode != "download") || archiveFolder.empty() || scratch.empty() || repeats < 1) {
        std::fprintf(stderr, "usage: bench_files unpack|download --archives DIR --scratch DIR [--repeats N]\n");
        return 2;
    }
    // Set before any measuring, with the log placed beside the run folders rather than inside
    // them, where emptying them would delete it.
    eng::Log::setOutputFile(scratch + "/bench_files.log");
    const std::vector<std::string> archives = swbench::filesEndingWith(archiveFolder, ".zip");
    // An empty or unreadable folder still yields a record under the mode's name, so the reader of
    // the output gets an answer.
    if (archives.empty()) {
        Record missing(mode, "ms");
        missing.unavailable = "no archives in " + archiveFolder;
        swbench::emit(missing);
        return 0;
    }
    swbench::emit(mode == "unpack" ? unpack(archives, scratch, repeats)
                                   : download(archives, archiveFolder, scratch, repeats));
    return 0;
}
