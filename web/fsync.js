// The build's Asyncify (web/Web.cmake) makes Emscripten's fsync an
// asynchronous IndexedDB write-back of the whole mount, which would unwind
// SQLite's commit through frames Asyncify does not instrument, and would
// write back at moments of SQLite's choosing. The write-back has moments of
// its own (the storage's sync): fsync flushes the stream and returns, as it
// does without Asyncify.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (stream.stream_ops && stream.stream_ops.fsync) return -stream.stream_ops.fsync(stream);
    return 0;
  },
});
