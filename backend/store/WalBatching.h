#pragma once

namespace velnor::backend {

// SQLite writes each page a commit adds to the write-ahead log with two system calls of its
// own (the frame's header, then the page). Through this file layer a connection's log writes
// that follow each other are kept in memory and written with one call when the commit's last
// frame is complete, before SQLite lets any reader see the commit; a read, a sync, a size or
// a write elsewhere in the log writes what is kept first. A failed write fails the commit, as
// it would have. Every other file goes straight to SQLite's own layer.
class WalBatching {
public:
    // Makes the layer the one SQLite opens files with from then on, once per process.
    static void install();
};

}
