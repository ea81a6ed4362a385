#include "download/FileDownload.h"
#include "download/PrivateFileUtil.h"

#include "TempTree.h"
#include "engine/base/Log.h"
#include "support/HttpTestServer.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <sys/stat.h>
#include <mutex>
#include <thread>
#include <vector>

using swtest::HttpFault;
using swtest::HttpTestServer;
using swtest::TempDir;
using namespace std::chrono_literals;

namespace {

constexpr double kMiB = 1048576;
// Bound on waiting for a worker; a transfer here takes well under a second.
constexpr auto kWorkerBound = 30s;

bool waitForWorkerEnd()
{
    const auto deadline = std::chrono::steady_clock::now() + kWorkerBound;
    while (FileDownload::isWorkThread()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool waitForProgress(const FileDownload& download, int value)
{
    const auto deadline = std::chrono::steady_clock::now() + kWorkerBound;
    while (download.getProgress() != value) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()); }
    void TearDown() override
    {
        // Never leave a worker behind for the next test.
        server.release("/held");
        EXPECT_TRUE(waitForWorkerEnd());
        FileDownload::resetLowSpeedLimit();
    }

    // Downloads url to path and waits for the worker.
    std::unique_ptr<FileDownload> fetch(const std::string& path, const std::string& url, double size)
    {
        auto download = FileDownload::create();
        download->download(path.c_str(), url.c_str(), size);
        EXPECT_TRUE(waitForWorkerEnd());
        return download;
    }

    TempDir temp;
    HttpTestServer server;
};

TEST(FileDownloadPercent, TruncatesTowardZeroAndStaysInRange)
{
    struct Case {
        double received, expected;
        int percent;
    };
    const Case cases[] = {
        {524288, kMiB, 50}, {1048575, kMiB, 99}, {kMiB, kMiB, 100}, {2 * kMiB, kMiB, 200},
        {0, kMiB, 0},       {100, 0, 0},         {1e300, 1, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDownload::percentOf(c.received, c.expected), c.percent)
            << c.received << " of " << c.expected;
}

TEST_F(FileDownloadTest, FinishedTransferLeavesBodyAndFinalPercent)
{
    struct Case {
        std::size_t bodySize;
        int progress;
    };
    const Case cases[] = {{524288, 50}, {1048575, 99}, {1048576, 100}, {2097152, 200}};
    for (const Case& c : cases) {
        const std::string body = swtest::patternBytes(c.bodySize);
        server.addBody("/archive.zip", body);
        const std::string path = temp / "archive.zip";
        auto download = fetch(path, server.url("/archive.zip"), kMiB);
        EXPECT_FALSE(FileDownload::isWorkThread());
        EXPECT_TRUE(FileDownload::isWorkSuccess()) << c.bodySize;
        EXPECT_EQ(download->getProgress(), c.progress) << c.bodySize;
        EXPECT_TRUE(swtest::readFile(path) == body) << c.bodySize;
    }
}

TEST_F(FileDownloadTest, ProgressIsReadableWhileTheWorkerRuns)
{
    server.addBody("/held", swtest::patternBytes(1048576));
    server.setFault("/held", HttpFault::holdAfter(524288));
    auto download = FileDownload::create();
    EXPECT_EQ(download->getProgress(), 0);
    download->download((temp / "held.zip").c_str(), server.url("/held").c_str(), kMiB);

    EXPECT_TRUE(FileDownload::isWorkThread());
    EXPECT_FALSE(FileDownload::isWorkSuccess());
    ASSERT_TRUE(server.waitUntilHeld("/held", kWorkerBound));
    ASSERT_TRUE(waitForProgress(*download, 50));
    EXPECT_TRUE(FileDownload::isWorkThread());

    server.release("/held");
    ASSERT_TRUE(waitForWorkerEnd());
    EXPECT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_EQ(download->getProgress(), 100);
}

TEST_F(FileDownloadTest, SecondDownloadWhileOneRunsChangesNothing)
{
    const std::string body = swtest::patternBytes(200000);
    server.addBody("/held", body);
    server.setFault("/held", HttpFault::holdAfter(1000));
    server.addBody("/other.zip", "other");
    auto first = FileDownload::create();
    first->download((temp / "first.zip").c_str(), server.url("/held").c_str(), 200000);
    ASSERT_TRUE(server.waitUntilHeld("/held", kWorkerBound));

    auto second = FileDownload::create();
    second->download((temp / "second.zip").c_str(), server.url("/other.zip").c_str(), 5);
    EXPECT_TRUE(FileDownload::isWorkThread());
    server.release("/held");
    ASSERT_TRUE(waitForWorkerEnd());

    EXPECT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_EQ(first->getProgress(), 100);  // still the first size
    EXPECT_TRUE(swtest::readFile(temp / "first.zip") == body);
    EXPECT_EQ(second->getProgress(), 0);
    EXPECT_FALSE(swtest::pathExists(temp / "second.zip"));
    EXPECT_EQ(server.requestCount("/other.zip"), 0);
    EXPECT_EQ(server.requestCount("/held"), 1);
}

TEST_F(FileDownloadTest, DroppingTheObjectWhileItsWorkerRunsIsHarmless)
{
    const std::string body = swtest::patternBytes(50000);
    server.addBody("/held", body);
    server.setFault("/held", HttpFault::holdAfter(100));
    auto download = FileDownload::create();
    download->download((temp / "dropped.zip").c_str(), server.url("/held").c_str(), 50000);
    ASSERT_TRUE(server.waitUntilHeld("/held", kWorkerBound));
    download.reset();
    server.release("/held");
    ASSERT_TRUE(waitForWorkerEnd());
    EXPECT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_TRUE(swtest::readFile(temp / "dropped.zip") == body);
}

TEST_F(FileDownloadTest, HttpErrorPageCountsAsSuccessWithTheBodyOnDisk)
{
    server.addBody("/gone.zip", "archive bytes");
    server.setFault("/gone.zip", HttpFault::notFound());
    for (const char* urlPath : {"/never-registered.zip", "/gone.zip"}) {
        const std::string path = temp / "page.zip";
        fetch(path, server.url(urlPath), 1000);
        EXPECT_TRUE(FileDownload::isWorkSuccess()) << urlPath;
        EXPECT_EQ(swtest::readFile(path), HttpTestServer::notFoundBody()) << urlPath;
        EXPECT_EQ(server.requestCount(urlPath), 1) << urlPath;
    }
}

TEST_F(FileDownloadTest, BrokenTransfersFailAndKeepWhatArrived)
{
    const std::string body = swtest::patternBytes(100000);
    struct Case {
        const char* name;
        HttpFault fault;
        bool success;
    };
    const Case cases[] = {
        {"cut short with length", HttpFault::cutShort(40000, true), false},
        {"reset mid-body", HttpFault::resetAfter(40000), false},
        // Without a length the close reads as the end: only unpacking can tell.
        {"cut short without length", HttpFault::cutShort(40000, false), true},
    };
    for (const Case& c : cases) {
        server.addBody("/broken.zip", body);
        server.setFault("/broken.zip", c.fault);
        const std::string path = temp / "broken.zip";
        fetch(path, server.url("/broken.zip"), 100000);
        EXPECT_EQ(FileDownload::isWorkSuccess(), c.success) << c.name;
        const std::string got = swtest::readFile(path);
        EXPECT_LE(got.size(), 40000u) << c.name;
        EXPECT_TRUE(body.compare(0, got.size(), got) == 0) << c.name << ": not a prefix of the body";
        if (c.success) {
            EXPECT_EQ(got.size(), 40000u) << c.name;
        }
    }
}

TEST_F(FileDownloadTest, StallBelowTheLowSpeedLimitFails)
{
    FileDownload::setLowSpeedLimit(1000, 1);
    const std::string body = swtest::patternBytes(100000);
    server.addBody("/stall.zip", body);
    server.setFault("/stall.zip", HttpFault::stallAfter(500));
    const std::string path = temp / "stall.zip";
    fetch(path, server.url("/stall.zip"), 100000);
    EXPECT_FALSE(FileDownload::isWorkSuccess());
    const std::string got = swtest::readFile(path);
    EXPECT_GE(got.size(), 500u);
    EXPECT_LT(got.size(), body.size());
    EXPECT_TRUE(body.compare(0, got.size(), got) == 0);
}

TEST_F(FileDownloadTest, SlowButSteadySenderAboveTheLimitSucceeds)
{
    FileDownload::setLowSpeedLimit(1000, 1);
    const std::string body = swtest::patternBytes(60000);
    server.addBody("/slow.zip", body);
    server.setFault("/slow.zip", HttpFault::slowSteady(6000, 20ms));
    const std::string path = temp / "slow.zip";
    auto download = fetch(path, server.url("/slow.zip"), 60000);
    EXPECT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_EQ(download->getProgress(), 100);
    EXPECT_TRUE(swtest::readFile(path) == body);
}

TEST_F(FileDownloadTest, UnwritableDestinationFetchesNothing)
{
    server.addBody("/a.zip", "data");
    const std::string path = temp / "missing-folder/a.zip";
    fetch(path, server.url("/a.zip"), 4);
    EXPECT_FALSE(FileDownload::isWorkSuccess());
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_FALSE(swtest::pathExists(temp / "missing-folder"));
}

TEST_F(FileDownloadTest, FailureClearsAnEarlierSuccess)
{
    server.addBody("/a.zip", "data");
    fetch(temp / "a.zip", server.url("/a.zip"), 4);
    ASSERT_TRUE(FileDownload::isWorkSuccess());
    // Nothing listens on port 1 of the loopback address.
    fetch(temp / "b.zip", "http://127.0.0.1:1/a.zip", 4);
    EXPECT_FALSE(FileDownload::isWorkSuccess());
}

TEST_F(FileDownloadTest, FileAddressesWork)
{
    const std::string body = swtest::patternBytes(3000);
    ASSERT_TRUE(swtest::writeFile(temp / "source.zip", body));
    auto download = fetch(temp / "copy.zip", "file://" + (temp / "source.zip"), 3000);
    EXPECT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_EQ(download->getProgress(), 100);
    EXPECT_TRUE(swtest::readFile(temp / "copy.zip") == body);
}

TEST_F(FileDownloadTest, FetchedArchiveUnpacksAndAnErrorPageDoesNot)
{
    ASSERT_EQ(::mkdir((temp / "served").c_str(), 0755), 0);
    ASSERT_TRUE(swtest::ZipBuilder().folder("chara").file("chara/a.png", "a").writeTo(temp / "served/chara.zip"));
    server.serveDirectory(temp / "served");
    const std::string resource = temp / "resource/";

    fetch(temp / "chara.zip", server.url("/chara.zip"), 1000);
    ASSERT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_TRUE(PrivateFileUtil::unzipFileToDir((temp / "chara.zip").c_str(), resource.c_str(), false));
    EXPECT_EQ(PrivateFileUtil::countFile((resource + "chara").c_str()), 1);

    fetch(temp / "back.zip", server.url("/back.zip"), 1000);
    ASSERT_TRUE(FileDownload::isWorkSuccess());
    EXPECT_FALSE(PrivateFileUtil::unzipFileToDir((temp / "back.zip").c_str(), resource.c_str(), false));
}

class LogCapture {
public:
    LogCapture()
    {
        eng::Log::setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { eng::Log::setSink(nullptr); }
    std::string all() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_F(FileDownloadTest, CredentialsAreSentOnlyWhenBothAreGivenAndNeverLogged)
{
    struct Case {
        const char* user;
        const char* password;
        bool sent;
    };
    // "Basic " + base64 of "reader:s3cret-pass"
    const std::string header = "Authorization: Basic cmVhZGVyOnMzY3JldC1wYXNz";
    const Case cases[] = {{"reader", "s3cret-pass", true}, {"reader", "", false}, {"", "s3cret-pass", false}};
    LogCapture log;
    for (const Case& c : cases) {
        // A 404 makes the worker log the address it fetched.
        auto download = FileDownload::create();
        download->download((temp / "auth.zip").c_str(), server.url("/private.zip").c_str(), 10, c.user,
                           c.password);
        ASSERT_TRUE(waitForWorkerEnd());
        const std::string head = server.lastRequestHead("/private.zip");
        EXPECT_EQ(head.find(header) != std::string::npos, c.sent) << head;
    }
    // Credentials written into the address stay out of the log too.
    const std::string inUrl =
        "http://reader:s3cret-pass@127.0.0.1:" + std::to_string(server.port()) + "/private.zip";
    fetch(temp / "auth.zip", inUrl, 10);
    EXPECT_NE(server.lastRequestHead("/private.zip").find(header), std::string::npos);
    // The unreachable address fails and logs too.
    fetch(temp / "auth.zip", "http://reader:s3cret-pass@127.0.0.1:1/private.zip", 10);

    const std::string logged = log.all();
    EXPECT_NE(logged.find("/private.zip"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("s3cret"), std::string::npos) << logged;
}

}  // namespace
