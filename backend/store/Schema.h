#pragma once

#include <string>

namespace velnor::backend {

// The tables of the backend, one text for both engines, and the steps from older layouts.
// Every table that holds an account's data has a key that begins with the account's e-mail,
// the one value every request names: a database that spreads tables over machines by that
// column keeps an account's rows together without a change to a statement.
//
// Versions (kept in schema_version):
// 1. the first layout (SQLite only): accounts keyed by a number, the other tables by it;
// 2. every table of an account keyed by its e-mail; user names claimed in a table of their own,
//    and e-mails in their case-blind form (ASCII letters in lower case) in another; the Weibo
//    nonces seen kept in a table;
// 3. every record keeps the time of its last change, its key and the account's change sequence
//    number of its last store (activity_seq counts per account), for reads of what changed; the
//    check-up profile and the wish list keep the time of their last change.
namespace Schema {

constexpr int kVersion = 3;

enum class Dialect { Sqlite, Postgres };

// The statements that create the latest tables, in the engine's words.
std::string tables(Dialect dialect);
// The statements that turn the first layout into the latest (inside a transaction).
const char* sqliteFromVersion1();
// The statements that turn the second layout into the latest.
std::string fromVersion2(Dialect dialect);
// Records that the database is now at kVersion.
std::string versionRow();
// Throws for a version a newer backend wrote, which this one cannot read.
void checkKnown(int version);

}

}
