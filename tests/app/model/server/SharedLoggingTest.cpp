// Two app processes on one account and one velnor-backend: what one device logs reaches the
// other, records added on both at once under the same id are both kept, and after a long run
// of random changes on both, with the server away twice, both devices and the server hold the
// same records, each with its last change.

#include "tests/support/BackendProcess.h"
#include "tests/support/BackendRows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempHome.h"
#include "tests/support/VelnorProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
// The account both devices share: the fixture registers it on the backend, a Device signs in by
// writing it into its User row, and the soak uses it to pick out rows by UserID.
const std::string kMail = "mum@example.com";

// The columns of a record that both devices and the server must agree on, per table.
const std::map<std::string, std::vector<std::string>>& recordColumns()
{
    // The table names also serve as the "kind" in the app's record list and as keys into
    // serverKinds(), so the spelling must agree, lower-case feeding included. Content stays last
    // in each list because contents() and the soak read it with values.back().
    static const std::map<std::string, std::vector<std::string>> columns {
        { "Sleeping", { "Date", "StartTime", "EndTime", "Content" } },
        { "feeding", { "Date", "Time", "Volume", "FoodType", "Content" } },
        { "Growth", { "Date", "Time", "Height", "Weight", "Content" } },
        { "Diapers", { "Date", "Time", "Color", "Content" } },
        { "Others", { "Date", "Title", "StartTime", "EndTime", "Content" } },
    };
    return columns;
}

const std::map<std::string, std::string>& serverKinds()
{
    // The one-letter kind in the server's activity table. serverLive() looks it up with at(), so a
    // table added to recordColumns() but not here makes it throw.
    static const std::map<std::string, std::string> kinds { { "Sleeping", "S" }, { "feeding", "F" }, { "Growth", "G" }, { "Diapers", "D" },
        { "Others", "O" } };
    return kinds;
}

// Live records: (table, RecordID) to the compared values.
using Records = std::map<std::pair<std::string, std::int64_t>, std::vector<std::string>>;

// One device: its own sandbox with the account signed in, and the app running headless on it.
class Device {
public:
    // The order matters: the first launch has to end before the User row can be inserted, and the
    // row has to be there before the long-running app starts, so that it starts with the account
    // in place.
    Device(const fs::path& home, const std::string& dataBase, const std::string& start)
    {
        fs::create_directories(home);
        // The first launch makes the database; the profile row signs the account in.
        const auto first = velnor::test::runVelnor("--headless --home " + home.string());
        // EXPECT rather than ASSERT, since a constructor cannot use gtest's fatal assertions; a
        // failure is recorded and construction goes on.
        EXPECT_EQ(first.exitCode, 0) << first.output;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((home / "Documents" / "Velnor.sqlite").c_str(), &db), SQLITE_OK);
        const std::string insert = "INSERT INTO User (id, uName, uEmail) VALUES (1, 'mum', '" + kMail + "')";
        EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        m_app = std::make_unique<velnor::test::VelnorProcess>(home, dataBase, velnor::test::VelnorProcess::Answers::Read,
            std::vector<std::string> { "--now", start, "--sync-interval", "600" });
    }

    json run(const std::string& line)
    {
        // Parsing with exceptions off turns an unreadable answer into a discarded value. That is
        // tested first because value() throws on anything but an object.
        const std::string answer = m_app->command(line);
        json parsed = json::parse(answer, nullptr, false);
        if (parsed.is_discarded() || !parsed.value("ok", false))
            ADD_FAILURE() << line << " -> " << answer;
        return parsed;
    }

    // The app comes to the front and everything it started ends.
    void activate()
    {
        run("event become-active");
        run("settle 60");
    }

    json rows() { return run("record list")["records"]; }

    Records live()
    {
        Records records;
        for (const json& row : rows()) {
            // Deleted rows stay in the app's list with Action D. Leaving them out mirrors the
            // action filter in serverLive(), so the two maps can be compared with ==.
            if (row["Action"] == "D")
                continue;
            const std::string table = row["kind"];
            std::vector<std::string> values;
            for (const auto& column : recordColumns().at(table))
                values.push_back(row[column]);
            records[{ table, std::stoll(row["RecordID"].get<std::string>()) }] = values;
        }
        return records;
    }

private:
    std::unique_ptr<velnor::test::VelnorProcess> m_app;
};

Records serverLive(const velnor::test::BackendProcess& backend)
{
    static const std::map<std::string, std::string> names { { "Date", "date" }, { "Time", "time" }, { "StartTime", "start_time" },
        { "EndTime", "end_time" }, { "Volume", "volume" }, { "FoodType", "food_type" }, { "Color", "color" }, { "Height", "height" },
        { "Weight", "weight" }, { "Title", "title" }, { "Content", "content" } };
    Records records;
    for (const auto& [table, columns] : recordColumns()) {
        // For Diapers this builds: SELECT record_id, date, time, color, content FROM activity
        // WHERE action <> 'D' AND kind = 'D'. The first D is the deletion action, the second the
        // kind. The columns follow recordColumns(), the same order live() uses.
        std::string sql = "SELECT record_id";
        for (const auto& column : columns)
            sql += ", " + names.at(column);
        sql += " FROM activity WHERE action <> 'D' AND kind = '" + serverKinds().at(table) + "'";
        for (const auto& row : velnor::test::backendRows(backend.dataDir(), sql))
            records[{ table, std::stoll(row[0]) }] = std::vector<std::string>(row.begin() + 1, row.end());
    }
    return records;
}

// Leaves the RecordID out of the result, so a test can ask which records survived without knowing
// which of them took a new id. An entry looks like "Diapers:from-a".
std::vector<std::string> contents(const Records& records)
{
    std::vector<std::string> out;
    for (const auto& [key, values] : records)
        out.push_back(key.first + ":" + values.back());
    // The map is ordered by table and id, so without sorting the result would depend on which
    // record got the lower id.
    std::sort(out.begin(), out.end());
    return out;
}

class SharedLogging : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no device starts without its account
    // on the server.
    void SetUp() override { ASSERT_EQ(m_backend.registerAccount(kMail, "shared-secret", "mum"), 1); }

    velnor::test::BackendProcess m_backend;
    velnor::test::TempDir m_homes;
};

TEST_F(SharedLogging, AnAddAnEditAndADeletionOnOneDeviceReachTheOtherWhenItBecomesActive)
{
    Device a(m_homes.path() / "a", m_backend.dataBase(), "2026-12-18T09:30");
    Device b(m_homes.path() / "b", m_backend.dataBase(), "2026-12-18T09:30");

    // The command takes the kind as Feeding, but rows come back under feeding, which is why the
    // lookups below use the lower-case name.
    const std::int64_t id = a.run("record add Feeding Date=2026-12-18 Time=09:00 Volume=120 FoodType=母乳 Content=first")["id"];
    // A goes first so that its change is on the server by the time B asks; the other way round B
    // would have nothing to fetch.
    a.activate();
    b.activate();
    const Records added = b.live();
    ASSERT_EQ(added.count({ "feeding", id }), 1u) << "the record added on A is not on B";
    EXPECT_EQ(added.at({ "feeding", id }), (std::vector<std::string> { "2026-12-18", "09:00", "120", "母乳", "first" }));

    // Puts the edit at a later time than the add. B's clock is not advanced, so B also has to
    // accept changes from a device that is ahead of it.
    a.run("advance 60");
    a.run("record edit Feeding " + std::to_string(id) + " Volume=150 Content=edited");
    a.activate();
    b.activate();
    // The edit named just Volume and Content, so the old Date, Time and FoodType also show that a
    // partial edit leaves the other fields alone.
    EXPECT_EQ(b.live().at({ "feeding", id }), (std::vector<std::string> { "2026-12-18", "09:00", "150", "母乳", "edited" }));

    a.run("advance 60");
    a.run("record delete Feeding " + std::to_string(id));
    a.activate();
    b.activate();
    EXPECT_EQ(b.live().count({ "feeding", id }), 0u) << "the deletion on A did not reach B";
    EXPECT_EQ(b.live(), a.live());
}

TEST_F(SharedLogging, TwoRecordsAddedUnderTheSameIdWhileTheServerIsAwayAreBothKept)
{
    Device a(m_homes.path() / "a", m_backend.dataBase(), "2026-12-18T09:30");
    Device b(m_homes.path() / "b", m_backend.dataBase(), "2026-12-18T09:30");
    // Stopped before either add, so neither device can learn of the other's record and both choose
    // an id from what they hold themselves.
    m_backend.stop();
    const json fromA = a.run("record add Diapers Date=2026-12-18 Time=10:00 Color=2 Content=from-a");
    const json fromB = b.run("record add Diapers Date=2026-12-18 Time=10:05 Color=3 Content=from-b");
    // Without a shared id there is no collision, and the checks below would pass without testing
    // anything.
    ASSERT_EQ(fromA["id"], fromB["id"]) << "the two devices were meant to pick the same id";
    // Lets whatever the adds started run out while the server is still away, so that the
    // activations below do the sending.
    a.run("settle 60");
    b.run("settle 60");

    // Both apps were given the backend's address when they started, so it has to come back on the
    // same port.
    m_backend.restartOnSamePort();
    a.activate();
    b.activate();
    // A's first activation came before B had sent anything, so A needs another one to receive B's
    // record.
    a.activate();
    const std::vector<std::string> both { "Diapers:from-a", "Diapers:from-b" };
    EXPECT_EQ(contents(a.live()), both);
    EXPECT_EQ(contents(b.live()), both);
    EXPECT_EQ(contents(serverLive(m_backend)), both);
    // contents() ignored the ids; these comparisons also require the same id and the same field
    // values for both records everywhere.
    EXPECT_EQ(a.live(), b.live());
    EXPECT_EQ(a.live(), serverLive(m_backend));
}

// Every change of one record, by the time it was made.
struct Change {
    // The row's Changed value as the device stored it, used to order changes made on different
    // devices.
    std::int64_t changed;
    bool deleted;
    std::vector<std::string> values;
};

TEST_F(SharedLogging, SoakOfRandomChangesOnTwoDevicesWithTheServerAwayTwiceEndsTheSameEverywhere)
{
    Device a(m_homes.path() / "a", m_backend.dataBase(), "2026-12-18T09:30");
    Device b(m_homes.path() / "b", m_backend.dataBase(), "2026-12-18T09:30");
    // B's clock half a second behind A's, so no two changes share a moment.
    b.run("advance 0.5");
    std::array<Device*, 2> devices { &a, &b };
    // The seed is fixed, and mt19937 gives the same numbers with any standard library; a standard
    // distribution need not, hence the plain modulo in pick(). What a draw leads to still depends
    // on the rows present at that moment.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1, so n must not be zero; change() tests live.empty() before it picks from
    // live.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> tables { "Sleeping", "feeding", "Growth", "Diapers", "Others" };
    // The changes of every record, by the tag its Content starts with.
    std::map<std::string, std::vector<Change>> history;
    int tags = 0;

    auto fieldsFor = [&](const std::string& table, const std::string& content) {
        std::map<std::string, std::string> fields { { "Date", "2026-12-" + std::to_string(16 + pick(3)) }, { "Content", content } };
        for (const auto& column : recordColumns().at(table)) {
            if (column == "Color")
                fields[column] = std::to_string(pick(5));
            else if (column.find("Time") != std::string::npos)
                fields[column] = (pick(2) ? "0" : "1") + std::to_string(pick(10)) + ":" + std::to_string(10 + pick(50));
            else if (column != "Date" && column != "Content")
                fields[column] = column.substr(0, 2) + std::to_string(pick(1000));
        }
        return fields;
    };
    auto words = [](const std::map<std::string, std::string>& fields) {
        std::string line;
        for (const auto& [name, value] : fields)
            line += " " + name + "=" + value;
        return line;
    };
    auto valuesOf = [](const json& row) {
        std::vector<std::string> values;
        for (const auto& column : recordColumns().at(row["kind"]))
            values.push_back(row[column]);
        return values;
    };
    // The tag is what precedes the first underscore: t12_v345 gives t12. Edits keep it and change
    // the rest, so it identifies a record even after its id has changed.
    auto tagOf = [](const std::string& content) { return content.substr(0, content.find('_')); };

    auto change = [&](Device& device) {
        const json rows = device.rows();
        std::vector<json> live;
        for (const json& row : rows)
            if (row["Action"] != "D" && row["UserID"] == kMail)
                live.push_back(row);
        // 0 to 44 adds, 45 to 79 edits and 80 to 99 deletes; with no live row it adds whatever the
        // draw.
        const std::size_t choice = pick(100);
        std::string table;
        std::string pickedTag;
        bool deleted = false;
        if (live.empty() || choice < 45) {
            table = tables[pick(tables.size())];
            // One counter serves both devices, so a tag names one record across the whole run.
            const std::string tag = "t" + std::to_string(++tags);
            pickedTag = tag;
            device.run("record add " + table + words(fieldsFor(table, tag + "_v0")));
        } else {
            const json& row = live[pick(live.size())];
            table = row["kind"];
            // By its key: the row may move to another id before the command runs.
            const std::string key = row["SyncKey"];
            const std::string tag = tagOf(row["Content"]);
            if (choice < 80) {
                device.run("record edit " + table + " key:" + key + words(fieldsFor(table, tag + "_v" + std::to_string(pick(1000000)))));
            } else {
                device.run("record delete " + table + " key:" + key);
                deleted = true;
            }
            pickedTag = tag;
        }
        // What the device stored, with the moment it gives the change (found by the record's
        // tag: its row may have moved to another id already).
        for (const json& row : device.rows())
            if (row["kind"] == table && row["UserID"] == kMail && tagOf(row["Content"]) == pickedTag) {
                history[tagOf(row["Content"])].push_back({ std::stoll(row["Changed"].get<std::string>()), deleted, valuesOf(row) });
                break;
            }
        // Moves just this device on, so its next change is later than this one. The two clocks
        // drift apart as the random choice favours one device or the other.
        device.run("advance 1");
    };

    constexpr int steps = 600;
    for (int step = 0; step < steps; ++step) {
        // The server is away for steps 150 to 259 and 400 to 499, while both devices go on
        // changing records and now and then activating.
        if (step == 150 || step == 400)
            m_backend.stop();
        if (step == 260 || step == 500)
            m_backend.restartOnSamePort();
        Device& device = *devices[pick(2)];
        change(device);
        if (pick(8) == 0)
            device.activate();
    }
    // One round is not enough: A's activation comes before B has sent its last changes, so A can
    // receive those in a later round at the earliest.
    for (int round = 0; round < 3; ++round)
        for (Device* device : devices)
            device->activate();

    const Records onA = a.live();
    const Records onB = b.live();
    const Records onServer = serverLive(m_backend);
    EXPECT_EQ(onA, onB);
    EXPECT_EQ(onA, onServer);

    // Each record once, with its last change; none whose last change deleted it.
    std::map<std::string, std::vector<std::string>> found;
    for (const auto& [key, values] : onA) {
        const std::string tag = tagOf(values.back());
        EXPECT_EQ(found.count(tag), 0u) << tag << " is there twice";
        found[tag] = values;
    }
    std::size_t expectedLive = 0, deletedInTheEnd = 0;
    for (const auto& [tag, changes] : history) {
        // The latest by Changed, not the last one appended: history is in step order, and a device
        // whose clock is behind can make a later step with an earlier time.
        const Change& last = *std::max_element(changes.begin(), changes.end(), [](const Change& x, const Change& y) { return x.changed < y.changed; });
        if (last.deleted) {
            ++deletedInTheEnd;
            EXPECT_EQ(found.count(tag), 0u) << tag << " was deleted last but is there";
            continue;
        }
        ++expectedLive;
        auto it = found.find(tag);
        if (it == found.end()) {
            ADD_FAILURE() << tag << " is lost";
            continue;
        }
        EXPECT_EQ(it->second, last.values) << tag << " does not hold its last change";
    }
    // The loop above starts from the history, so it would miss a record that the history does not
    // know; the equal count rules that out.
    EXPECT_EQ(found.size(), expectedLive);
    // Guards against a run that passes because it left too few live or deleted records to prove
    // much.
    EXPECT_GT(expectedLive, 100u);
    EXPECT_GT(deletedInTheEnd, 10u);
    // Records added on both sides under one id met: one of them moved, and none was lost.
    std::size_t moves = 0;
    for (const char* device : { "a", "b" }) {
        std::ifstream log(m_homes.path() / device / "Library" / "Logs" / "velnor.log");
        // The comparison adds 1 for a line that reports a move and 0 otherwise. A log that cannot
        // be opened adds nothing.
        for (std::string line; std::getline(log, line);)
            moves += line.find(" moved to ") != std::string::npos;
    }
    EXPECT_GT(moves, 0u) << "no two records ever shared an id";
}

}
