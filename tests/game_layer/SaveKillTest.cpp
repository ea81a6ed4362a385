// Saving the day in progress survives a kill at any point: a child process,
// a copy of a running game scene, saves two stages A and B in turn through
// GameLayer::saveStageData until it is killed with SIGKILL after a random
// delay; the settings store, opened again, then holds exactly A or exactly
// B, never a mix of the two and never nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameLayer.h"
#include "game_layer/GameTestSupport.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kSeed = 20240611;
constexpr int kKills = 240;
// Kill delays span this many save cycles of this machine, so that the kills
// land early and late in saves and between them however fast the disk is.
constexpr int kCyclesSpanned = 2;
// A child that is never killed stops by itself (and fails the test).
constexpr int kChildSaveLimit = 200000;

struct StageState {
    int itemFlag, eventFlag, storyFlag;
    std::array<int, 4> books;
    bool clearSecretEvent;
    std::vector<std::pair<int, int>> items;  // (index, status) in the order they are held
};

// Different in every key, and in the number of items.
const StageState kStateA{0x0000ffff, 0x12345678, 0x0f0f0f0f, {1, 3, 2, 4}, false, {{1, 0}, {2, 1}, {9, 0}}};
const StageState kStateB{0x7fff0000, 0x07654321, 0x70f0f0f0, {4, 2, 3, 1}, true, {{4, 2}, {11, 3}}};

SavedStage savedFormOf(const StageState& state)
{
    SavedStage saved;
    saved.index = StageLayer::kMonday;
    saved.clearSecretEvent = state.clearSecretEvent;
    saved.itemFlag = state.itemFlag;
    saved.eventFlag = state.eventFlag;
    saved.storyFlag = state.storyFlag;
    saved.books = state.books;
    saved.itemCount = static_cast<int>(state.items.size());
    for (std::size_t n = 0; n < state.items.size(); ++n) saved.slots[n] = state.items[n];
    return saved;
}

class SaveKillTest : public GameFixture {
protected:
    // Puts the game into `state`: the stage's flags and the inventory.
    void enter(const StageState& state)
    {
        ItemLayer* inventory = items();
        std::vector<int> held;
        for (const auto& entry : *inventory->getItems())
            if (auto* item = dynamic_cast<ItemInfo*>(entry.object.get())) held.push_back(item->getIndex());
        for (int index : held) inventory->removeItem(index);
        for (const auto& [index, status] : state.items) {
            eng::RefPtr<ItemInfo> item(ItemInfo::create(index, status));
            gameLayer()->prepareItem(item.get());
        }
        stage()->setFlags(state.itemFlag, state.eventFlag, state.storyFlag);
        stage()->setBookFlags(state.books);
        stage()->setClearSecretEvent(state.clearSecretEvent);
    }

    // The child's life: A saved, "ready" on the pipe, then B, A, B, ...
    // `saving` (shared with the parent) is set while a save runs.
    [[noreturn]] void saveUntilKilled(int readyFd, std::atomic<int>& saving)
    {
        enter(kStateA);
        gameLayer()->saveStageData();
        const char ready = 'r';
        if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
        for (int n = 1; n < kChildSaveLimit; ++n) {
            enter(n % 2 ? kStateB : kStateA);
            saving = 1;
            gameLayer()->saveStageData();
            saving = 0;
            eng::AutoreleasePool::current().drain();
        }
        ::_exit(4);
    }

    // The mean time of one cycle of the child's loop, in microseconds.
    int measureSaveCycle()
    {
        constexpr int kCycles = 8;
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kCycles; ++n) {
            enter(n % 2 ? kStateB : kStateA);
            gameLayer()->saveStageData();
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(spent).count() / kCycles);
    }

    std::string storeFile(const char* suffix = "") const
    {
        return scratchPath() + "/" + eng::SettingsStore::kFileName + suffix;
    }

    bool storeMovedAside() const
    {
        for (const auto& entry : fs::directory_iterator(scratchPath()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
        return false;
    }
};

TEST_F(SaveKillTest, AKilledSaveLeavesThePreviousOrTheNewStage)
{
    startGame(false);
    stage()->setInGame(true);
    const SavedStage savedA = savedFormOf(kStateA);
    const SavedStage savedB = savedFormOf(kStateB);
    ASSERT_FALSE(savedA == savedB);

    const int cycle = measureSaveCycle();
    const int maxDelay = std::clamp(kCyclesSpanned * cycle, 300, 50000);
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, maxDelay);
    // Tells the parent whether the kill came inside a save.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* saving = new (shared) std::atomic<int>(0);
    int foundA = 0, foundB = 0, midWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " (seed " + std::to_string(kSeed) + ")");
        // The child opens the store for itself; a connection must not cross a fork.
        eng::SettingsStore::instance().close();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            saveUntilKilled(ready[1], *saving);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool childReady = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (childReady) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(childReady) << "the child died before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        if (saving->exchange(0)) ++midWrite;
        const SavedStage found = SavedStage::read();
        if (found == savedA) {
            ++foundA;
        } else if (found == savedB) {
            ++foundB;
        } else {
            ADD_FAILURE() << "saved stage is neither A nor B: " << ::testing::PrintToString(found);
            break;
        }
        ASSERT_FALSE(storeMovedAside());
    }
    // Not a vacuous pass: the kills landed inside saves, both ways.
    EXPECT_GT(foundA, 0);
    EXPECT_GT(foundB, 0);
    EXPECT_GE(midWrite, kKills / 5) << "found A " << foundA << ", B " << foundB;
    std::printf("kills %d (0..%d us, save cycle %d us): inside a save %d, stage A %d, stage B %d\n", kKills, maxDelay,
                cycle, midWrite, foundA, foundB);
    ::munmap(shared, sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace game_test
