// Making the writable folder durable. Natively a file is durable once
// written and all of this does nothing. In the browser the folder is a
// copy in memory of the page's IndexedDB: it is loaded before main() runs
// (StorageSync.js, from the page's settings) and written back when the game has saved something (a committed
// store, a finished unpack), and while that write runs the host holds its
// frames, so the game goes on only once what it saved is kept. Writes
// never overlap; requests during one fold into one more after it.
#pragma once

#include <functional>
#include <string>

namespace eng {

class StorageSync {
public:
    StorageSync() = delete;

    // What the player is told about, once a page each.
    enum class Trouble {
        Refused,        // no database, or it refused a write: nothing is kept
        Full,           // a write failed for want of room; tried again at the next
        NotPersistent,  // the browser may clear the saves under pressure
    };
    // Hears each trouble on the main thread, between frames. It answers
    // whether the player was told; a trouble not told is offered again
    // next frame (before the first scene runs, nothing can show it).
    using TroubleListener = std::function<bool(Trouble)>;
    static void setTroubleListener(TroubleListener listener);

    // Something was saved: make the writable folder durable. The write
    // starts with the next frame, once this one's changes are all made.
    static void request();
    // A folder below the writable one whose files are never kept (a
    // download's temporary files): never written back.
    static void leaveOut(const std::string& folder);

    // Once a frame, before the director's frame: writes out what the
    // storage reported (the "Storage" log tag), tells the listener, and
    // answers whether to hold this frame.
    static bool poll();
};

}  // namespace eng
