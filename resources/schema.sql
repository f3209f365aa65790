-- The seed database Velnor.sqlite. tools/seeddb runs this file at build time into the bundle;
-- the app copies the result into the sandbox on first use and only ever opens that copy.
--
-- Text columns that must never hold NULL say NOT NULL ON CONFLICT REPLACE: a writer that binds
-- NULL gets the column's default instead of a failed insert, so no row is lost over a missing value.

PRAGMA journal_mode = WAL;

-- The profile of the one registered user; no row until the first registration or login.
-- uPass stays empty: the password is kept in the credential store.
CREATE TABLE IF NOT EXISTS User (
    id INTEGER PRIMARY KEY,
    uId TEXT,
    uName TEXT,
    uPass TEXT,
    uNickName TEXT,
    uEmail TEXT,
    uSex TEXT,
    uAge TEXT,
    uMobile TEXT,
    pNickname TEXT,
    pSex TEXT,
    pMobile TEXT,
    pIsiphoneuser TEXT,
    bBabypic TEXT,
    bBirthday TEXT,
    bSex TEXT,
    bAllergic TEXT,
    bNickname TEXT,
    babyid TEXT,
    UToken TEXT
);

-- Whether the user wants check-up reminders by push message; exactly one row.
CREATE TABLE IF NOT EXISTS RemoteNotification (
    Reg INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1
);

-- The check-up reminder profile; exactly one row.
CREATE TABLE IF NOT EXISTS BodyCheck (
    Hospital TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Doctor TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    InitialCheckup TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_1st TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_2nd TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_3rd TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_4th TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_5th TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_6th TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    RCheckup_7th TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    updt TEXT
);

-- The five activity tables. flag: 0 while the row's latest state is unsent, 1 once the data
-- server has it (integer affinity, so the '0' written by edits and deletions is stored as 0).
-- Action: 'A' added, 'E' edited, 'D' deleted (deleted rows stay).
CREATE TABLE IF NOT EXISTS Sleeping (
    RecordID INTEGER PRIMARY KEY,
    UserID TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Date TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    StartTime TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    EndTime TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Content TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    flag INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Action TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'A',
    updt TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);

CREATE TABLE IF NOT EXISTS feeding (
    RecordID INTEGER PRIMARY KEY,
    UserID TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Date TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Time TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Volume TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    FoodType TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Content TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    flag INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Action TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'A',
    updt TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);

CREATE TABLE IF NOT EXISTS Diapers (
    RecordID INTEGER PRIMARY KEY,
    UserID TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Date TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Time TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Color TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Content TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    flag INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Action TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'A',
    updt TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);

CREATE TABLE IF NOT EXISTS Growth (
    RecordID INTEGER PRIMARY KEY,
    UserID TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Date TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Time TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Height TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Weight TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Content TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    flag INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Action TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'A',
    updt TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);

CREATE TABLE IF NOT EXISTS Others (
    RecordID INTEGER PRIMARY KEY,
    UserID TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Date TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Title TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    StartTime TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    EndTime TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    Content TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    flag INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Action TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'A',
    updt TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);

-- Day lists select by Date; uploads look for flag = 0, newest updt first (the partial index
-- holds only the unsent rows).
CREATE INDEX IF NOT EXISTS Sleeping_Date ON Sleeping(Date);
CREATE INDEX IF NOT EXISTS Sleeping_Unsent ON Sleeping(updt) WHERE flag = 0;
CREATE INDEX IF NOT EXISTS feeding_Date ON feeding(Date);
CREATE INDEX IF NOT EXISTS feeding_Unsent ON feeding(updt) WHERE flag = 0;
CREATE INDEX IF NOT EXISTS Diapers_Date ON Diapers(Date);
CREATE INDEX IF NOT EXISTS Diapers_Unsent ON Diapers(updt) WHERE flag = 0;
CREATE INDEX IF NOT EXISTS Growth_Date ON Growth(Date);
CREATE INDEX IF NOT EXISTS Growth_Unsent ON Growth(updt) WHERE flag = 0;
CREATE INDEX IF NOT EXISTS Others_Date ON Others(Date);
CREATE INDEX IF NOT EXISTS Others_Unsent ON Others(updt) WHERE flag = 0;

-- Tip and alert messages from the data server; a larger id is a later download.
CREATE TABLE IF NOT EXISTS pushmsg (
    id INTEGER PRIMARY KEY,
    msg TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    datestr TEXT,
    updt TEXT
);

-- The gift wish list, one row with Id 1. The app creates the same table in a database that
-- lacks it (app/core/Database.cpp holds the same statement).
CREATE TABLE IF NOT EXISTS WishList (
    Id integer NOT NULL PRIMARY KEY AUTOINCREMENT,
    UserID varchar NOT NULL DEFAULT '',
    NickName varchar NOT NULL DEFAULT '',
    ItemsIndex varchar NOT NULL DEFAULT '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21',
    ItemsName varchar NOT NULL DEFAULT '||||||||||||||||||||',
    ItemsQty varchar NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0',
    ItemsSelection varchar NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0',
    MsgText varchar NOT NULL DEFAULT '',
    PhoneNumbers varchar NOT NULL DEFAULT '',
    ItemsDescription varchar NOT NULL DEFAULT '||||||||||||||||||||'
);

-- Accounts whose records, check-up profile and wish list are still to be fetched after a
-- first login on this device (app/core/RestorePending.cpp; Database.cpp adds it to older files).
CREATE TABLE IF NOT EXISTS RestorePending (
    UserID TEXT PRIMARY KEY NOT NULL
);

-- The quick log's running timers, one row per kind (1 feeding, 0 sleep) from its start until
-- the record it becomes is stored (app/model/core/LiveTimerTable.h holds the same statement;
-- Database.cpp adds it to older files). Times are epoch seconds.
CREATE TABLE IF NOT EXISTS LiveTimers (
    Kind INTEGER PRIMARY KEY NOT NULL,
    StartedAt REAL NOT NULL,
    Side TEXT NOT NULL DEFAULT '',
    SideSince REAL NOT NULL,
    PausedSince REAL,
    Parts TEXT NOT NULL DEFAULT '',
    Wakings TEXT NOT NULL DEFAULT ''
);

-- Seed rows.
INSERT INTO RemoteNotification(Reg) VALUES (1);
INSERT INTO BodyCheck(Hospital) VALUES ('');
INSERT INTO WishList(Id) VALUES (1);
