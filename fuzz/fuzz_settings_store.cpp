// Opening a damaged settings store: whatever the file holds, the store
// either reads it or moves it aside and starts fresh; reads, writes and
// batches on it then work.
#include "engine/storage/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {
// Keys no game file holds, so only this batch can have set them.
constexpr const char* kBatchFirst = "fuzz_batch_first";
constexpr const char* kBatchSecond = "fuzz_batch_second";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    scratch.clear();
    if (!scratch.write(eng::SettingsStore::kFileName, data, size)) swfuzz::fail("cannot write the input");
    {
        eng::SettingsStore store(scratch.path());
        store.getBool("Mirelund_Sound", true);
        store.getInt("Mirelund_CurrentStage_Index", -1);
        store.getString("Mirelund_ZipResourceFileName_1", "");
        store.setInt("Mirelund_CurrentStage_Index", 2);
        store.flush();
        {
            eng::SettingsStore::Batch batch(store);
            store.setInt(kBatchFirst, 12345);
            store.setInt(kBatchSecond, 67890);
        }
        // A batch lands whole or not at all, whatever the file was.
        const bool first = store.getInt(kBatchFirst, -1) == 12345;
        const bool second = store.getInt(kBatchSecond, -1) == 67890;
        if (first != second) swfuzz::fail("half a batch was committed");
        store.close();
    }
    return 0;
}
