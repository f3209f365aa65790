/*
 * Builds the SQL that makes a new database or brings an older one to the latest layout. One text
 * in SQLite's words is the source for both engines; for PostgreSQL its type names are replaced by
 * regular expressions. Nothing is run here: SqliteEngine reads the stored version, has it checked,
 * runs the one step that fits and then the version row, all in one transaction. Each step leads
 * straight to the latest layout, so a change to the tables touches the migrations too.
 */
#include "backend/store/Schema.h"

#include <regex>
#include <stdexcept>

namespace velnor::backend::Schema {

namespace {

// In SQLite's words. PostgreSQL reads the same with its own types (tables()).
constexpr const char* kTables = R"SQL(
CREATE TABLE schema_version (
    version INTEGER NOT NULL
);
CREATE TABLE account (
    email TEXT NOT NULL PRIMARY KEY,
    id INTEGER NOT NULL,
    username TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    mobile TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    age TEXT NOT NULL DEFAULT '',
    parent TEXT NOT NULL DEFAULT '',
    parent_nickname TEXT NOT NULL DEFAULT '',
    parent_sex TEXT NOT NULL DEFAULT '',
    parent_mobile TEXT NOT NULL DEFAULT '',
    isiphoneuser TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'normal',
    push_token TEXT NOT NULL DEFAULT '',
    created INTEGER NOT NULL
);
CREATE INDEX account_by_id ON account (id);
CREATE TABLE user_name (
    username TEXT NOT NULL PRIMARY KEY,
    email TEXT NOT NULL
);
CREATE TABLE email_claim (
    folded TEXT NOT NULL PRIMARY KEY,
    email TEXT NOT NULL
);
CREATE TABLE baby (
    email TEXT NOT NULL REFERENCES account (email),
    id INTEGER NOT NULL,
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    birthday TEXT NOT NULL DEFAULT '',
    allergic TEXT NOT NULL DEFAULT '',
    picture TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (email, id)
);
CREATE INDEX baby_by_id ON baby (id);
CREATE TABLE activity (
    email TEXT NOT NULL REFERENCES account (email),
    kind TEXT NOT NULL,
    record_id INTEGER NOT NULL,
    date TEXT NOT NULL DEFAULT '',
    time TEXT NOT NULL DEFAULT '',
    start_time TEXT NOT NULL DEFAULT '',
    end_time TEXT NOT NULL DEFAULT '',
    volume TEXT NOT NULL DEFAULT '',
    food_type TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL DEFAULT '',
    height TEXT NOT NULL DEFAULT '',
    weight TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    action TEXT NOT NULL,
    received INTEGER NOT NULL,
    changed INTEGER NOT NULL DEFAULT 0,
    sync_key TEXT NOT NULL DEFAULT '',
    seq INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (email, kind, record_id)
);
CREATE INDEX activity_by_seq ON activity (email, seq);
CREATE INDEX activity_by_key ON activity (email, kind, sync_key);
CREATE TABLE activity_seq (
    email TEXT NOT NULL PRIMARY KEY REFERENCES account (email),
    seq INTEGER NOT NULL
);
CREATE TABLE checkup_profile (
    email TEXT NOT NULL PRIMARY KEY REFERENCES account (email),
    Hospital TEXT, Doctor TEXT, InitialCheckup TEXT,
    RCheckup_1st TEXT, RCheckup_2nd TEXT, RCheckup_3rd TEXT, RCheckup_4th TEXT,
    RCheckup_5th TEXT, RCheckup_6th TEXT, RCheckup_7th TEXT,
    HUDID TEXT, HSex TEXT, HToken TEXT, HName TEXT, HNumber TEXT,
    PSex TEXT, PName TEXT, PNumber TEXT, ExpectBDay TEXT,
    updated INTEGER NOT NULL,
    changed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE reminder (
    email TEXT NOT NULL REFERENCES account (email),
    slot INTEGER NOT NULL,
    checkup_date TEXT NOT NULL,
    datestr TEXT NOT NULL,
    message TEXT NOT NULL,
    PRIMARY KEY (email, slot)
);
CREATE TABLE wish_list (
    email TEXT NOT NULL PRIMARY KEY REFERENCES account (email),
    Nickname TEXT, ItemsIndex TEXT, ItemsName TEXT, ItemsQty TEXT, ItemsSelection TEXT,
    ItemsDescription TEXT, MsgText TEXT, PhoneNumbers TEXT,
    updated INTEGER NOT NULL,
    changed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE mms_outbox (
    email TEXT NOT NULL REFERENCES account (email),
    id INTEGER NOT NULL,
    content TEXT NOT NULL,
    text TEXT NOT NULL,
    phone_numbers TEXT NOT NULL,
    picture BLOB NOT NULL,
    sent INTEGER NOT NULL,
    PRIMARY KEY (email, id)
);
CREATE INDEX mms_outbox_by_id ON mms_outbox (id);
CREATE TABLE weibo_user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE weibo_token (
    token TEXT PRIMARY KEY,
    secret TEXT NOT NULL,
    kind TEXT NOT NULL,
    callback TEXT NOT NULL DEFAULT '',
    verifier TEXT NOT NULL DEFAULT '',
    user_id INTEGER,
    created INTEGER NOT NULL
);
CREATE TABLE weibo_nonce (
    nonce TEXT PRIMARY KEY,
    seen INTEGER NOT NULL
);
CREATE INDEX weibo_nonce_by_seen ON weibo_nonce (seen);
CREATE TABLE weibo_post (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES weibo_user (id),
    text TEXT NOT NULL,
    source TEXT NOT NULL,
    picture BLOB,
    created INTEGER NOT NULL
);
)SQL";

// The ids PostgreSQL draws for the tables keyed by the account (see PostgresEngine::nextId).
constexpr const char* kPostgresSequences = R"SQL(
CREATE SEQUENCE account_id_seq;
CREATE SEQUENCE baby_id_seq;
CREATE SEQUENCE mms_outbox_id_seq;
)SQL";

// The first layout's tables are renamed, the new ones made, the rows copied over with their
// account's e-mail, and the old tables dropped.
constexpr const char* kFromVersion1 = R"SQL(
ALTER TABLE account RENAME TO old_account;
ALTER TABLE baby RENAME TO old_baby;
ALTER TABLE activity RENAME TO old_activity;
ALTER TABLE checkup_profile RENAME TO old_checkup_profile;
ALTER TABLE reminder RENAME TO old_reminder;
ALTER TABLE wish_list RENAME TO old_wish_list;
ALTER TABLE mms_outbox RENAME TO old_mms_outbox;
ALTER TABLE weibo_user RENAME TO old_weibo_user;
ALTER TABLE weibo_token RENAME TO old_weibo_token;
ALTER TABLE weibo_post RENAME TO old_weibo_post;
DROP INDEX IF EXISTS activity_received;
)SQL";

// The joins turn each old account_id into its account's e-mail and leave out rows whose account_id
// matches no account. Of accounts whose e-mails differ only in case, the one with the lowest id
// gets the claim: ids 3 and 7 folding to the same text give one row, for 3, where two would break
// the key of email_claim. Columns not named here take their defaults, such as changed 0 and seq 0.
// The weibo copies use SELECT *, which goes by position, so those tables must keep the old column
// order and count.
constexpr const char* kCopyFromVersion1 = R"SQL(
INSERT INTO account (email, id, username, password_hash, mobile, nickname, sex, age, parent, parent_nickname,
    parent_sex, parent_mobile, isiphoneuser, type, push_token, created)
    SELECT email, id, username, password_hash, mobile, nickname, sex, age, parent, parent_nickname,
        parent_sex, parent_mobile, isiphoneuser, type, push_token, created FROM old_account;
INSERT INTO user_name (username, email) SELECT username, email FROM old_account;
INSERT INTO email_claim (folded, email)
    SELECT lower(email), email FROM old_account WHERE id IN (SELECT min(id) FROM old_account GROUP BY lower(email));
INSERT INTO baby (email, id, nickname, sex, birthday, allergic, picture)
    SELECT a.email, b.id, b.nickname, b.sex, b.birthday, b.allergic, b.picture
    FROM old_baby b JOIN old_account a ON a.id = b.account_id;
INSERT INTO activity (email, kind, record_id, date, time, start_time, end_time, volume, food_type, color, height,
    weight, title, content, action, received)
    SELECT a.email, r.kind, r.record_id, r.date, r.time, r.start_time, r.end_time, r.volume, r.food_type, r.color,
        r.height, r.weight, r.title, r.content, r.action, r.received
    FROM old_activity r JOIN old_account a ON a.id = r.account_id;
INSERT INTO checkup_profile (email, Hospital, Doctor, InitialCheckup, RCheckup_1st, RCheckup_2nd, RCheckup_3rd,
    RCheckup_4th, RCheckup_5th, RCheckup_6th, RCheckup_7th, HUDID, HSex, HToken, HName, HNumber, PSex, PName,
    PNumber, ExpectBDay, updated)
    SELECT a.email, p.Hospital, p.Doctor, p.InitialCheckup, p.RCheckup_1st, p.RCheckup_2nd, p.RCheckup_3rd,
        p.RCheckup_4th, p.RCheckup_5th, p.RCheckup_6th, p.RCheckup_7th, p.HUDID, p.HSex, p.HToken, p.HName,
        p.HNumber, p.PSex, p.PName, p.PNumber, p.ExpectBDay, p.updated
    FROM old_checkup_profile p JOIN old_account a ON a.id = p.account_id;
INSERT INTO reminder (email, slot, checkup_date, datestr, message)
    SELECT a.email, r.slot, r.checkup_date, r.datestr, r.message
    FROM old_reminder r JOIN old_account a ON a.id = r.account_id;
INSERT INTO wish_list (email, Nickname, ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription, MsgText,
    PhoneNumbers, updated)
    SELECT a.email, w.Nickname, w.ItemsIndex, w.ItemsName, w.ItemsQty, w.ItemsSelection, w.ItemsDescription,
        w.MsgText, w.PhoneNumbers, w.updated
    FROM old_wish_list w JOIN old_account a ON a.id = w.account_id;
INSERT INTO mms_outbox (email, id, content, text, phone_numbers, picture, sent)
    SELECT a.email, m.id, m.content, m.text, m.phone_numbers, m.picture, m.sent
    FROM old_mms_outbox m JOIN old_account a ON a.id = m.account_id;
INSERT INTO weibo_user SELECT * FROM old_weibo_user;
INSERT INTO weibo_token SELECT * FROM old_weibo_token;
INSERT INTO weibo_post SELECT * FROM old_weibo_post;
DROP TABLE old_weibo_post;
DROP TABLE old_weibo_token;
DROP TABLE old_weibo_user;
DROP TABLE old_mms_outbox;
DROP TABLE old_wish_list;
DROP TABLE old_reminder;
DROP TABLE old_checkup_profile;
DROP TABLE old_activity;
DROP TABLE old_baby;
DROP TABLE old_account;
)SQL";

// Version 2 to 3: the records' change times, keys and change sequence.
constexpr const char* kFromVersion2 = R"SQL(
ALTER TABLE activity ADD COLUMN changed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE activity ADD COLUMN sync_key TEXT NOT NULL DEFAULT '';
ALTER TABLE activity ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;
CREATE INDEX activity_by_seq ON activity (email, seq);
CREATE INDEX activity_by_key ON activity (email, kind, sync_key);
CREATE TABLE activity_seq (
    email TEXT NOT NULL PRIMARY KEY REFERENCES account (email),
    seq INTEGER NOT NULL
);
ALTER TABLE checkup_profile ADD COLUMN changed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE wish_list ADD COLUMN changed INTEGER NOT NULL DEFAULT 0;
)SQL";

// The matches are case-sensitive, so the column named text and names such as MsgText stay as they
// are. Quoted defaults are not told apart from types: one that held such a word in capitals would
// be changed too.
std::string postgresTypes(std::string ddl)
{
    // Has to come before the plain INTEGER rule: once "id INTEGER PRIMARY KEY" had become "id
    // BIGINT PRIMARY KEY", nothing would match here and weibo_user and weibo_post would get no
    // sequence for their ids.
    ddl = std::regex_replace(ddl, std::regex("INTEGER PRIMARY KEY"), "BIGSERIAL PRIMARY KEY");
    ddl = std::regex_replace(ddl, std::regex("\\bINTEGER\\b"), "BIGINT");
    ddl = std::regex_replace(ddl, std::regex("\\bBLOB\\b"), "BYTEA");
    // The input is scanned once, so the TEXT inside the replacement is not matched again: "email
    // TEXT NOT NULL" becomes "email TEXT COLLATE "C" NOT NULL".
    ddl = std::regex_replace(ddl, std::regex("\\bTEXT\\b"), "TEXT COLLATE \"C\"");
    return ddl;
}

// PostgreSQL's types for SQLite's: 64-bit numbers, ids drawn from a sequence, bytes, and text
// compared byte by byte (the "C" collation) as SQLite does, whatever the database's locale,
// so that dates compare and records sort alike on both.
std::string forPostgres(std::string ddl)
{
    // The ids of account, baby and mms_outbox are not declared INTEGER PRIMARY KEY, so the
    // rewriting makes them plain BIGINT columns; their sequences have to be created apart.
    return postgresTypes(std::move(ddl)) + kPostgresSequences;
}

}

// The CREATE TABLE statements have no IF NOT EXISTS and fail where a table is already there, so
// they suit an empty database or one whose old tables were renamed first.
std::string tables(Dialect dialect)
{
    return dialect == Dialect::Postgres ? forPostgres(kTables) : std::string(kTables);
}

// Goes from version 1 to the latest in one step, so fromVersion2 must not follow: the columns it
// adds are in kTables already. kTables also creates schema_version, which must not exist yet;
// SqliteEngine takes a database with an account table but no schema_version for version 1.
const char* sqliteFromVersion1()
{
    // The renames come first to free the names that kTables creates again, and the copy comes last
    // because it needs both old and new tables. The string is static because the caller gets a
    // pointer into it.
    static const std::string steps = std::string(kFromVersion1) + std::string(kTables).substr(0) + kCopyFromVersion1;
    return steps.c_str();
}

// Rows stored before this step get changed 0, an empty sync_key and seq 0 from the column
// defaults.
std::string fromVersion2(Dialect dialect)
{
    // postgresTypes and not forPostgres, which would add the CREATE SEQUENCE statements; those
    // fail when a sequence of that name exists.
    return dialect == Dialect::Postgres ? postgresTypes(kFromVersion2) : std::string(kFromVersion2);
}

// The DELETE keeps the table at one row, whatever version it held before. schema_version must
// exist by now, so this runs after the step that creates it, and in the same transaction, so that
// layout and number change together.
std::string versionRow()
{
    return "DELETE FROM schema_version; INSERT INTO schema_version (version) VALUES (" + std::to_string(kVersion) + ");";
}

// 0 stands for a database without tables yet and passes, as do 1 to 3 while kVersion is 3; 4 or -1
// throws. SqliteEngine calls this before it runs a step, so a refused database keeps its layout.
void checkKnown(int version)
{
    if (version < 0 || version > kVersion)
        throw std::runtime_error("the database has schema version " + std::to_string(version)
            + ", which a newer velnor-backend made; this one knows up to " + std::to_string(kVersion));
}

}
