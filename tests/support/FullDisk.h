// A disk that can be made full: while refusing, every write SQLite makes
// to a file fails with SQLITE_FULL (reads go on), as on a phone whose
// storage is full. It works through a pass-through SQLite file system made
// the default on first use, so only connections opened after that are
// affected: close the store first.
//
//   swtest::FullDisk disk;
//   eng::SettingsStore::instance().close();
//   disk.refuse();   ... every commit fails ...
//   disk.accept();
#pragma once

namespace swtest {

class FullDisk {
public:
    FullDisk();
    ~FullDisk();  // accepts writes again
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void refuse();
    void accept();
};

}  // namespace swtest
