#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>

// The calling thread's connection for reads, kept open between operations with the statements
// it ran prepared once. A fresh connection reads the whole schema before its first query, which
// costs more than the reads of a screen; kept open, a read costs its query alone.
//
// It holds no transaction between reads: a statement is reset when its Read ends, so every
// read sees what any connection had committed when it began (the log's snapshot is taken per
// statement). It is opened again when the database it serves is another file (another path,
// the file replaced or gone), and it is not kept at all while the database's check found a
// problem (damaged, a full disk, read-only): each read then gets a connection of its own from
// Database::open, with the rules that apply there. A read that fails drops it.
//
// One per thread, never shared: a connection is used by one thread only. Writes do not go
// through here; they open their own connection for their transaction, as before.
//
//   ReadConnection::Read read = ReadConnection::forThisThread().read(file, "SELECT ...");
//   read->bind(1, day);
//   while (read->step()) ...
class ReadConnection {
public:
    // A statement lent for one read: reset, its values unbound, when the Read goes.
    class Read {
    public:
        ~Read();
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;

        // Whether the database opened; a statement of a database that did not is a failed one.
        bool connected() const { return m_owner || m_ownDb.isOpen(); }
        SqliteStatement& operator*() { return *m_statement; }
        SqliteStatement* operator->() { return m_statement; }

    private:
        friend class ReadConnection;
        struct Kept {
            SqliteStatement statement;
            bool lent = false;
        };
        // A statement the connection keeps.
        Read(ReadConnection& owner, Kept& kept);
        // A statement of its own, on a connection of its own.
        Read(SqliteDatabase db, std::string_view sql);

        ReadConnection* m_owner = nullptr;
        Kept* m_kept = nullptr;
        SqliteDatabase m_ownDb;
        SqliteStatement m_own;
        SqliteStatement* m_statement = nullptr;
    };

    static ReadConnection& forThisThread();

    // A statement for `sql` on a connection to `file`, ready to bind and step.
    Read read(const std::filesystem::path& file, std::string_view sql);

    // The kept connection itself, for a caller whose reads take a connection (statements it
    // prepares must be gone before its next call here); none when the database has a problem
    // and a read must open its own (Database::open).
    const SqliteDatabase* connectionFor(const std::filesystem::path& file);

    // Closes the kept connection, if any; the next read opens one again.
    void drop();
    bool isKept() const { return m_db.isOpen(); }

    ReadConnection() = default;
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

private:
    // Whether the kept connection may serve `file` now (opened when needed); false when the
    // database has a problem and a read needs a connection of its own.
    bool keepFor(const std::filesystem::path& file);
    void ended(Read::Kept& kept);

    // More different statements than the app's reads have are not kept.
    static constexpr std::size_t maxKeptStatements = 64;

    SqliteDatabase m_db;
    std::string m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::map<std::string, Read::Kept, std::less<>> m_statements;
    int m_lent = 0;
    // A read failed while others were lent: the connection goes once they are back.
    bool m_dropWhenIdle = false;
};
