// The merge of a read of the records: per record the later change wins, a record of another
// device under the id of one added here keeps both, and a full answer from a server without
// markers deletes what it lacks only where the server took the device's last change.

#include "app/model/server/RecordMerge.h"

#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/records/RecordKind.h"
#include "app/model/server/RecordPlacement.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kMail = "mum@example.com";

// Each test fills the feeding table, merges an answer into it and compares whole rows as short
// strings. A result such as "local E 0" shows at once whose values stayed, the last action and
// whether the row still has to be sent.
class RecordMergeTest : public ::testing::Test {
protected:
    void SetUp() override { Database::createEditableCopyOfDatabaseIfNeeded(); }

    // A feeding row: its id, Volume, flag, Changed, SyncKey and Known.
    static void addRow(std::int64_t id, const std::string& volume, int flag, std::int64_t changed, const std::string& key, int known,
        const std::string& action = "A")
    {
        // The values are bound by number, so their order is that of the placeholders: action is
        // the last argument of the helper but the fifth value here. Date, time and the empty
        // fields equal those of serverRecord, which leaves Volume as the one difference in
        // content.
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt, Changed, SyncKey, Known) "
                               "VALUES (?1, ?2, '2026-12-18', '09:00', ?3, '', '', ?4, ?5, '2026-12-18 09:00:00', ?6, ?7, ?8)",
            { id, kMail, volume, std::int64_t(flag), action, changed, key, std::int64_t(known) }));
    }

    // Called with only an id and a volume, it stands for a record from a server that keeps neither
    // change times nor keys: all three sync fields stay empty.
    static RecordsAnswerReader::Record serverRecord(std::int64_t id, const std::string& volume, const std::string& action = {},
        const std::string& changed = {}, const std::string& key = {})
    {
        RecordsAnswerReader::Record record;
        record.kind = &RecordKinds::of(RecordKind::Feeding);
        record.recordId = std::to_string(id);
        record.values = { "2026-12-18", "09:00", volume, "", "" };
        record.sync = { action, changed, key };
        return record;
    }

    // id -> "Volume Action flag"
    static std::map<std::int64_t, std::string> rows()
    {
        std::map<std::int64_t, std::string> out;
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT RecordID, Volume, Action, flag FROM feeding ORDER BY RecordID");
        while (s.step())
            out[s.integer(0)] = s.text(1) + " " + s.text(2) + " " + s.text(3);
        return out;
    }

    // A marker makes the read one from a server with markers; nullopt makes it a full answer from
    // a server without them, where rows missing from the answer can count as deleted.
    static RecordMerge::Outcome merge(std::vector<RecordsAnswerReader::Record> records, std::optional<std::string> marker)
    {
        RecordMerge::Read read;
        read.records = std::move(records);
        read.marker = std::move(marker);
        return RecordMerge::apply(kMail, read, RecordPlacement::marks());
    }

    velnor::test::TempHome m_home;
};

TEST_F(RecordMergeTest, FromAServerWithMarkersTheLaterChangeWinsAndDeletionsAreChangesToo)
{
    struct Case {
        const char* what;
        int flag;
        std::int64_t localChanged;
        const char* serverAction;
        std::int64_t serverChanged;
        const char* after;
    };
    const Case cases[] = {
        { "a newer edit from the other device replaces a sent row", 1, 1000, "E", 2000, "server E 1" },
        { "an older copy never replaces a change not yet sent", 0, 3000, "E", 2000, "local E 0" },
        { "an older copy does not replace a sent row either (the answer predates its upload)", 1, 3000, "E", 2000, "local E 1" },
        { "a newer deletion deletes", 1, 1000, "D", 2000, "server D 1" },
        { "an older deletion loses to a later edit here", 0, 3000, "D", 2000, "local E 0" },
    };
    // Case i gets id i + 1 and the matching key, k1 to k5, on both sides. All cases travel in one
    // answer, so they must not influence each other.
    std::int64_t id = 1;
    std::vector<RecordsAnswerReader::Record> answer;
    for (const Case& c : cases) {
        addRow(id, "local", c.flag, c.localChanged, "k" + std::to_string(id), 1, "E");
        answer.push_back(serverRecord(id, "server", c.serverAction, std::to_string(c.serverChanged), "k" + std::to_string(id)));
        ++id;
    }
    // A record new to the device comes in; a deleted one it never had does not.
    answer.push_back(serverRecord(20, "new", "A", "5000", "k20"));
    answer.push_back(serverRecord(21, "gone", "D", "5000", "k21"));
    // The times decide here: 2000 beats 1000 and the row becomes "server E 1", while a local 3000
    // beats 2000. A row that stays keeps its flag, so an unsent change is still waiting to be
    // sent.
    const auto outcome = merge(answer, "42");
    ASSERT_TRUE(outcome.stored);
    const auto after = rows();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(after.at(static_cast<std::int64_t>(i) + 1), cases[i].after) << cases[i].what;
    EXPECT_EQ(after.at(20), "new A 1");
    EXPECT_EQ(after.count(21), 0u);
    EXPECT_TRUE(outcome.changes.touches(1, "2026-12-18"));
    SqliteDatabase db = Database::open();
    // The marker that came with the answer is stored for this account.
    EXPECT_EQ(SyncSchema::marker(db, kMail), "42");
}

TEST_F(RecordMergeTest, ARecordOfTheOtherDeviceUnderTheIdOfOneAddedHereKeepsBoth)
{
    // Not sent and not known to the server, so a server record under the same id can be a
    // different one.
    addRow(1, "mine", 0, 1000, "mine", 0);
    // From a server with keys, and from one without (the values differ, so it is another record).
    for (const bool withKeys : { true, false }) {
        SCOPED_TRACE(withKeys ? "with keys" : "without keys");
        // With keys, the server's time of 900 is older than the 1000 here, yet its record takes id
        // 1: the keys differ, so there is no later change to choose between.
        const auto outcome = merge({ withKeys ? serverRecord(1, "theirs", "A", "900", "theirs") : serverRecord(1, "theirs") },
            withKeys ? std::optional<std::string>("1") : std::nullopt);
        ASSERT_TRUE(outcome.stored);
        const auto after = rows();
        EXPECT_EQ(after.at(1), "theirs A 1");
        ASSERT_EQ(after.size(), 2u);
        // The highest id is the new place of the local record, as the server's record holds id 1.
        EXPECT_EQ(after.rbegin()->second, "mine A 0") << "the record added here moved to a free id, still to be sent";
        ASSERT_EQ(outcome.changes.moves.size(), 1u);
        EXPECT_EQ(outcome.changes.moves[0].from, 1);
        // The next case starts as this one did.
        Database::open().executeScript("DELETE FROM feeding; DELETE FROM RecordSyncMarker");
        addRow(1, "mine", 0, 1000, "mine", 0);
    }
    // A record the server holds under a new id of its own, found by its key, moves there.
    const auto outcome = merge({ serverRecord(7, "mine", "A", "1000", "mine") }, "2");
    ASSERT_TRUE(outcome.stored);
    // One row remains: the record left id 1 for id 7 and now counts as sent, without a copy
    // staying behind.
    EXPECT_EQ(rows(), (std::map<std::int64_t, std::string> { { 7, "mine A 1" } }));
}

TEST_F(RecordMergeTest, AFullAnswerReplacesSentRowsKeepsUnsentOnesAndDeletesSentOnesItLacks)
{
    // Change times of 0 and empty keys leave only the sent flag to decide. Rows 1 and 2 are in the
    // answer, rows 3 and 4 are not.
    addRow(1, "sent", 1, 0, "", 1);
    addRow(2, "unsent edit", 0, 0, "", 1, "E");
    addRow(3, "sent, deleted on the server", 1, 0, "", 1);
    addRow(4, "unsent, deleted on the server", 0, 0, "", 1, "E");
    ASSERT_TRUE(merge({ serverRecord(1, "theirs"), serverRecord(2, "theirs") }, std::nullopt).stored);
    // A sent row the answer lacks stays in the table with Action D and is not removed. The two
    // unsent rows keep both their text and their flag of 0.
    EXPECT_EQ(rows(), (std::map<std::int64_t, std::string> {
                          { 1, "theirs A 1" },
                          { 2, "unsent edit E 0" },
                          { 3, "sent, deleted on the server D 1" },
                          { 4, "unsent, deleted on the server E 0" },
                      }));
}

TEST_F(RecordMergeTest, TheCheckupProfileTakesTheServersCopyOnlyWhenItIsNotOlderAndNeverAnEmptyOne)
{
    auto hospital = [] {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT Hospital FROM BodyCheck");
        return s.step() ? s.text(0) : std::string("(none)");
    };
    // Only the first of the ten values carries the name, so an empty name makes a copy that is
    // empty throughout.
    auto serverCopy = [](const std::string& name, std::optional<std::int64_t> changed) {
        RecordMerge::Read read;
        read.marker = "1";
        read.checkup = RecordMerge::SingleRow { { name, "", "", "", "", "", "", "", "", "" }, changed };
        return read;
    };
    {
        // The inner scope ends this connection before the merges run. The stamp says that the
        // profile changed at 2000 and has not been sent.
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("UPDATE BodyCheck SET Hospital = 'mine'"));
        ASSERT_TRUE(SyncSchema::setStamp(db, "BodyCheck", { 2000, false }));
    }
    ASSERT_TRUE(RecordMerge::apply(kMail, serverCopy("older", 1000), 0).stored);
    EXPECT_EQ(hospital(), "mine");
    ASSERT_TRUE(RecordMerge::apply(kMail, serverCopy("no time", std::nullopt), 0).stored);
    EXPECT_EQ(hospital(), "mine") << "a change not sent stays against a server that keeps no time";
    // The time 9000 is later than the local 2000, so the refusal here comes from the empty values
    // and not from the time.
    ASSERT_TRUE(RecordMerge::apply(kMail, serverCopy("", 9000), 0).stored);
    EXPECT_EQ(hospital(), "mine") << "an empty copy blanks nothing";
    // Has to be the last merge: it replaces the value and the stamp that the three refusals above
    // are measured against.
    ASSERT_TRUE(RecordMerge::apply(kMail, serverCopy("newer", 3000), 0).stored);
    EXPECT_EQ(hospital(), "newer");
    SqliteDatabase db = Database::open();
    // Taking the server's copy also settles the local change: nothing is left to send.
    EXPECT_TRUE(SyncSchema::stamp(db, "BodyCheck").sent);
}

}
