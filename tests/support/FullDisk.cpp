/*
 * Registers a SQLite VFS whose files forward to those of the VFS that was the default before, with
 * one difference: writes fail while a flag is set. SQLite calls shimOpen for each file, which lays
 * the real file behind the shim's own and hands out kMethods; those methods reach the real file
 * through innerOf. The flag is process-wide, so FullDisk objects share it and the destructor of
 * one ends a refusal begun by another.
 */
#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace swtest {

namespace {

// Looked up at each write rather than at open, so files already open through the shim follow a
// change at once.
std::atomic<bool> refusing{false};
sqlite3_vfs* real = nullptr;

// The shim's file: our methods in front, the real file right behind.
struct ShimFile {
    // Has to stay the first member: SQLite only holds a pointer to it, and innerOf casts that
    // pointer back to the whole ShimFile.
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* innerOf(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->inner;
}

int shimClose(sqlite3_file* f)
{
    sqlite3_file* inner = innerOf(f);
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
{
    return innerOf(f)->pMethods->xRead(innerOf(f), out, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (refusing) return SQLITE_FULL;
    return innerOf(f)->pMethods->xWrite(innerOf(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return innerOf(f)->pMethods->xTruncate(innerOf(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    return innerOf(f)->pMethods->xSync(innerOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return innerOf(f)->pMethods->xFileSize(innerOf(f), size);
}
int shimLock(sqlite3_file* f, int level)
{
    return innerOf(f)->pMethods->xLock(innerOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level)
{
    return innerOf(f)->pMethods->xUnlock(innerOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return innerOf(f)->pMethods->xFileControl(innerOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f)
{
    return innerOf(f)->pMethods->xSectorSize(innerOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f)
{
    return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return innerOf(f)->pMethods->xShmMap(innerOf(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int count, int flags)
{
    return innerOf(f)->pMethods->xShmLock(innerOf(f), offset, count, flags);
}
void shimShmBarrier(sqlite3_file* f)
{
    innerOf(f)->pMethods->xShmBarrier(innerOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return innerOf(f)->pMethods->xShmUnmap(innerOf(f), deleteFlag);
}

// Memory-mapped reads are left out (version 2): every read goes through xRead.
const sqlite3_io_methods kMethods = {
    2,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // SQLite allocates szOsFile bytes for both, so nothing is allocated or freed here. With 8-byte
    // pointers ShimFile takes 16 bytes and the real file starts at byte 16.
    shim->inner = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Zeroed so that a null pMethods after the real open means there is nothing to close.
    std::memset(shim->inner, 0, static_cast<size_t>(real->szOsFile));
    shim->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, shim->inner, flags, outFlags);
    // SQLite closes a file whose pMethods is set, even when the open failed.
    if (shim->inner->pMethods) shim->base.pMethods = &kMethods;
    return rc;
}

sqlite3_vfs shim{};

void install()
{
    // A second run would find the shim itself as the default and make it forward to itself without
    // end.
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.zName = "sw-full-disk";
    shim.pNext = nullptr;
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    shim.xOpen = shimOpen;
    // Every other call (delete, access, names, randomness, time) is the real one's.
    shim.pAppData = real->pAppData;
    // The 1 makes it the default, picked by connections that name no VFS.
    sqlite3_vfs_register(&shim, 1);
}

}  // namespace

FullDisk::FullDisk()
{
    install();
}

FullDisk::~FullDisk()
{
    accept();
}

void FullDisk::refuse()
{
    refusing = true;
}

void FullDisk::accept()
{
    refusing = false;
}

}  // namespace swtest
