// A storage that refuses writes (full, read-only): the run keeps reading
// what it set, the listener hears of it once, and the next commit that
// lands stores everything the run set meanwhile. A full disk
// (swtest::FullDisk) makes every commit fail.
#include <gtest/gtest.h>


#include "engine/storage/SettingsStore.h"
#include "objects/LogCapture.h"
#include "save/PrivateUserDefault.h"
#include "storage/RawDatabase.h"
#include "support/FullDisk.h"
#include "support/ScratchDirectory.h"

namespace {

using eng::SettingsStore;
using PUD = PrivateUserDefault;

class RefusedStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::instance().setDirectory(dir_.path());
        PUD::setSaveFailureListener([this] { ++failuresTold_; });
        PUD::setSound(true);  // the file exists and works
    }
    void TearDown() override
    {
        PUD::setSaveFailureListener({});
        SettingsStore::instance().setDirectory("");
    }

    void refuseWrites() { disk_.refuse(); }
    void acceptWrites() { disk_.accept(); }

    // The rows another client finds in the file.
    std::vector<RawDatabase::Row> stored() const
    {
        return RawDatabase(dir_.file(SettingsStore::kFileName))
            .query("SELECT key, CAST(value AS TEXT) FROM user_default WHERE key != 'Mirelund_Sound' ORDER BY key");
    }

    // A day's result and a batch of progress, as the end of a day and a save write them.
    static void earnMondayAndSaveTuesday()
    {
        PUD::setStageClear(0, true);
        PUD::Batch batch;
        PUD::setCurrentStageIndex(1);
        PUD::setZipResourceFileName(4, "mirelund_stage1_20141016.zip");
    }

    swtest::FullDisk disk_;  // before SetUp opens the store
    swtest::ScratchDirectory dir_{"sw-refused-"};
    LogCapture log_;
    int failuresTold_ = 0;
};

TEST_F(RefusedStorageTest, TheRunReadsWhatItSetAndTheNextCommitThatLandsStoresIt)
{
    refuseWrites();
    earnMondayAndSaveTuesday();
    PUD::setStageSecretEvent(0, true);

    EXPECT_TRUE(stored().empty()) << "nothing reached the file";
    EXPECT_EQ(failuresTold_, 1) << "told once, however many commits failed";
    EXPECT_TRUE(PUD::getStageClear(0));
    EXPECT_EQ(PUD::getStageClearNormCount(0), 2);
    EXPECT_EQ(PUD::getCurrentStageIndex(), 1);
    EXPECT_EQ(PUD::getZipResourceFileName(4), "mirelund_stage1_20141016.zip");

    acceptWrites();
    PUD::setSound(false);  // any commit carries what waits
    EXPECT_EQ(stored(), (std::vector<RawDatabase::Row>{{"Mirelund_CurrentStage_Index", "1"},
                                                       {"Mirelund_Stage0_SecretEvent", "1"},
                                                       {"Mirelund_Stage0_StageClear", "1"},
                                                       {"Mirelund_ZipResourceFileName_4",
                                                        "mirelund_stage1_20141016.zip"}}));
    refuseWrites();
    PUD::setSound(true);
    EXPECT_EQ(failuresTold_, 1) << "once per run";
}

TEST_F(RefusedStorageTest, ALaterValueWinsOverTheOneThatWaits)
{
    refuseWrites();
    PUD::setCurrentStageIndex(2);
    PUD::setCurrentStageIndex(-1);
    EXPECT_EQ(PUD::getCurrentStageIndex(), -1);
    acceptWrites();
    PUD::setSound(false);
    EXPECT_EQ(stored(), (std::vector<RawDatabase::Row>{{"Mirelund_CurrentStage_Index", "-1"}}));
}

TEST_F(RefusedStorageTest, AStoreThatCouldOpenNoFileIsAFailureToo)
{
    SettingsStore::instance().setDirectory(dir_.file("missing-folder"));
    PUD::setStageBadClear(3, true);
    EXPECT_EQ(failuresTold_, 1);
    EXPECT_TRUE(PUD::getStageBadClear(3));
}

TEST_F(RefusedStorageTest, AListenerSetAfterTheFailureHearsOfItAtOnce)
{
    PUD::setSaveFailureListener({});
    refuseWrites();
    PUD::setStageClear(1, true);
    int told = 0;
    PUD::setSaveFailureListener([&told] { ++told; });
    EXPECT_EQ(told, 1);
    PUD::setSaveFailureListener({});
}

TEST_F(RefusedStorageTest, ASavedItemCountOutsideTheSlotsIsDamaged)
{
    struct Case {
        int stored, read;
    } cases[] = {{0, 0}, {5, 5}, {3, 3}, {6, 0}, {-1, 0}, {1000000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PUD::setCurrentItemCount(c.stored);
        EXPECT_EQ(PUD::getCurrentItemSlotCount(), c.read);
        EXPECT_EQ(PUD::getCurrentItemCount(), c.stored) << "the raw value stays readable";
    }
}

}  // namespace
