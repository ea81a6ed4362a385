// The resource figures, each side by side with the tool players' machines
// already trust, alternating which side goes first:
//   unpack:   PrivateFileUtil::unzipFileToDir on the eight archives into an
//             empty folder, against `unzip -qo` of the same files.
//   unpack-zipfile: PrivateFileUtil::unpackFolderArchive, as the download
//             screen calls it, on the eight archives, against Python's
//             zipfile extracting them in one process (timed inside it, its
//             start-up left out as ours is).
//   download: the download worker fetching the eight archives one after
//             another from a loopback HTTP server, against one
//             `curl -s -o FILE URL ...` fetching the same URLs in turn.
// Usage: bench_files unpack|unpack-zipfile|download --archives DIR --scratch DIR [--repeats N]
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/figures/BenchSupport.h"
#include "download/FileDownload.h"
#include "download/PrivateFileUtil.h"
#include "download/ResourceDownloadLayer.h"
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

// One side unpacking the archives into a folder: the milliseconds it took,
// negative when it failed.
using UnpackSide = std::function<double(const std::string& folder)>;

double timed(const std::function<bool()>& work)
{
    const double start = swbench::wallMs();
    return work() ? swbench::wallMs() - start : -1;
}

// Both sides in turn, each into an empty folder of its own; the first
// round checks that they unpacked the same bytes.
Record unpackFigure(const std::string& name, const std::string& scratch, int repeats, const UnpackSide& ours,
                    const UnpackSide& peer, const char* oursFailure, const char* peerFailure)
{
    Record record(name, "ms");
    const std::string oursFolder = scratch + "/" + name + "-ours", peerFolder = scratch + "/" + name + "-peer";
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursTurn = (turn == 0) == (i % 2 == 0);
            const std::string& folder = oursTurn ? oursFolder : peerFolder;
            swbench::freshDirectory(folder);
            // Earlier runs' dirty pages are written back outside the clock.
            sync();
            const double elapsed = oursTurn ? ours(folder) : peer(folder);
            if (elapsed < 0) {
                record.unavailable = oursTurn ? oursFailure : peerFailure;
                return record;
            }
            (oursTurn ? record.ours : record.peer).push_back(elapsed);
        }
        if (i == 0 && swbench::treeBytes(oursFolder) != swbench::treeBytes(peerFolder)) {
            record.unavailable = "the two sides unpacked different bytes";
            return record;
        }
    }
    record.note = std::to_string(swbench::treeBytes(oursFolder) / 1000000) + " MB unpacked";
    swbench::removeTree(oursFolder);
    swbench::removeTree(peerFolder);
    return record;
}

Record unpack(const std::vector<std::string>& archives, const std::string& scratch, int repeats)
{
    Record record = unpackFigure(
        "unpack", scratch, repeats,
        [&](const std::string& folder) { return timed([&] { return unpackOurs(archives, folder); }); },
        [&](const std::string& folder) { return timed([&] { return unpackPeer(archives, folder); }); },
        "unzipFileToDir failed", "unzip failed (is it installed?)");
    record.note = std::to_string(archives.size()) + " archives, " + record.note;
    return record;
}

// --- unpack as the download screen does, against Python's zipfile

constexpr const char* kZipfilePeer = R"(import sys, time, zipfile
destination, archives = sys.argv[1], sys.argv[2:]
start = time.perf_counter()
for archive in archives:
    with zipfile.ZipFile(archive) as opened:
        opened.extractall(destination)
print((time.perf_counter() - start) * 1000)
)";

// The folder the download screen unpacks an archive to: its table row's.
std::string topFolderOf(const std::string& archive)
{
    for (const _ZipResourceInfo& info : kZipResourceTable)
        if (fileName(archive) == info.fileName) return info.dirName;
    return "";
}

bool unpackFolders(const std::vector<std::string>& archives, const std::string& destination)
{
    for (const std::string& archive : archives) {
        UnzipLimits limits;
        limits.topFolder = topFolderOf(archive);
        if (!PrivateFileUtil::unpackFolderArchive(archive.c_str(), destination.c_str(), limits)) return false;
    }
    return true;
}

// The peer's own clock, or a negative value when it failed.
double unpackZipfile(const std::vector<std::string>& archives, const std::string& destination)
{
    std::vector<std::string> argv{"python3", "-c", kZipfilePeer, destination};
    argv.insert(argv.end(), archives.begin(), archives.end());
    std::string output;
    if (!swbench::runProcessOutput(argv, output)) return -1;
    char* end = nullptr;
    const double elapsed = std::strtod(output.c_str(), &end);
    return end == output.c_str() ? -1 : elapsed;
}

Record unpackAgainstZipfile(const std::vector<std::string>& archives, const std::string& scratch, int repeats)
{
    for (const std::string& archive : archives) {
        if (topFolderOf(archive).empty()) {
            Record record("unpack-zipfile", "ms");
            record.unavailable = fileName(archive) + " is not an archive of the download table";
            return record;
        }
    }
    Record record = unpackFigure(
        "unpack-zipfile", scratch, repeats,
        [&](const std::string& folder) { return timed([&] { return unpackFolders(archives, folder); }); },
        [&](const std::string& folder) { return unpackZipfile(archives, folder); }, "unpackFolderArchive failed",
        "python3 -c zipfile failed");
    record.note = std::to_string(archives.size()) + " archives, " + record.note +
                  "; peer: Python's zipfile, timed in its process";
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

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const swbench::Arguments args(argc, argv, 2);
    const std::string archiveFolder = args.text("archives");
    const std::string scratch = args.text("scratch");
    const int repeats = args.number("repeats", 9);
    if ((mode != "unpack" && mode != "unpack-zipfile" && mode != "download") || archiveFolder.empty() || scratch.empty() || repeats < 1) {
        std::fprintf(stderr, "usage: bench_files unpack|unpack-zipfile|download --archives DIR --scratch DIR [--repeats N]\n");
        return 2;
    }
    eng::Log::setOutputFile(scratch + "/bench_files.log");
    const std::vector<std::string> archives = swbench::filesEndingWith(archiveFolder, ".zip");
    if (archives.empty()) {
        Record missing(mode, "ms");
        missing.unavailable = "no archives in " + archiveFolder;
        swbench::emit(missing);
        return 0;
    }
    if (mode == "unpack")
        swbench::emit(unpack(archives, scratch, repeats));
    else if (mode == "unpack-zipfile")
        swbench::emit(unpackAgainstZipfile(archives, scratch, repeats));
    else
        swbench::emit(download(archives, archiveFolder, scratch, repeats));
    return 0;
}
