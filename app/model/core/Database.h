#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <filesystem>
#include <string>

// The app's one database file, Velnor.sqlite in the sandbox's Documents folder, made from the
// seed database of the bundle on first use. Nothing here holds a connection: every write opens
// its own with open() and lets it close when it returns; the reads of the screens go through
// the thread's kept read connection (ReadConnection), which follows the rules below.
//
// A file at the database path that is not a SQLite database (or is damaged) is never
// written, replaced or deleted; operations on it fail and give their defaults, and problem()
// names what is wrong so the launch can tell the user.
//
// A database found on a full disk (less than 256 KB free, or a first read that failed for
// room) is only read: open() gives connections that write nothing beside the file, so the
// profile and the records still show, and every change fails as for a full disk. Once there
// is room again the file is looked at anew and written as before.
enum class DatabaseProblem {
    None,
    CannotOpen, // no file could be made, or the file does not open
    Damaged, // not a database, truncated, or failing its quick check
    DamagedLog, // the write-ahead log beside it is no log: what it held cannot be read
    ReadOnly,
    Full, // a write found no room on the disk
    WriteFailed, // a write failed for another reason
};

class Database {
public:
    static std::filesystem::path path();
    static std::filesystem::path seedPath();

    // A new connection to the app's database (not open when the file is missing or unreadable).
    static SqliteDatabase open();

    // Makes sure the database file exists and holds the WishList table with its row, the
    // RestorePending table, what reading the records again needs (SyncSchema), plus the day and
    // unsent-row indexes of the activity tables.
    // Copies the seed when there is no
    // file (or only an empty one). Moves a password found in User.uPass into the credential
    // store. Once a file has been found complete, later calls only check that the same file
    // is still there (one stat). May be called any number of times from any thread.
    static void createEditableCopyOfDatabaseIfNeeded();

    // What the last check of the database file found (createEditableCopyOfDatabaseIfNeeded).
    // A damaged file or log is not opened again by this process (open() gives a closed
    // connection), so nothing the app does can overwrite what is left of the user's data.
    static DatabaseProblem problem();
    // Why a write on `db` failed: the file's problem when it did not open, otherwise what the
    // connection's last error says (a full disk, a read-only file, damage).
    static DatabaseProblem problemAfterFailedWrite(const SqliteDatabase& db);
    // Whether a read on `statement` failed (it did not prepare, or a step failed). A failure is
    // logged, naming `what` was read, so that the default a caller then gives is not taken
    // for an empty table unnoticed.
    static bool readFailed(const SqliteStatement& statement, const std::string& what);

    // The problem in a few words for the user, naming the file ("本机数据库（Velnor.sqlite）已损坏").
    static std::string describe(DatabaseProblem problem);

    // A connection to a database file at `file`, refused like open() when that file was
    // found damaged.
    static SqliteDatabase open(const std::filesystem::path& file);

    // Folds the write-ahead log into the file without waiting for readers or writers.
    // Connections never checkpoint on their own; the main thread calls this at launch, when
    // the app becomes active and after a download. Returns whether a checkpoint ran.
    static bool checkpoint();

    // C text to a string; NULL gives the empty string.
    static std::string charToString(const char* text);
    static std::string charToString(const unsigned char* text);

    // The creation statement of WishList, the same as in resources/schema.sql.
    static const char* wishListCreationStatement();
};
