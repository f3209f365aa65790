/*
 * Puts the database into states the app cannot read or write (garbage, a cut file, a damaged log,
 * a folder, a full disk) and checks that the person is told the right problem and that no
 * registration, login or save passes for a success. Several tests also compare the files byte for
 * byte before and after. The state is prepared first and the app launched on it afterwards; files
 * this process has already opened are copied into a new sandbox for that. The last test checks the
 * permission bits of the sandbox's folders and files.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/LoginView.h"
#include "app/screens/account/QuickReg.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Paths.h"

#include "tests/support/BackendProcess.h"
#include "tests/support/SmallDisk.h"

#include <random>
#include <sys/stat.h>
#include <unistd.h>

using velnor::test::AppHarness;
using velnor::test::BackendProcess;
using velnor::test::SmallDisk;

namespace {

namespace fs = std::filesystem;

// A missing file and a folder both give an empty string, so callers can compare a log that may not
// exist without asking first.
std::string bytesOf(const fs::path& file)
{
    if (!fs::is_regular_file(file))
        return {};
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content and creates the file if needed, but not its folder, which must exist
// already. The stream is closed on return, so a read that follows sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The seed is fixed, so the same size gives the same bytes on each call. The login test relies on
// this: it calls garbage(4096) again to show that the file has not changed.
std::string garbage(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xff);
    return bytes;
}

// The members are public because the lambdas in the damage table reach the fixture through a
// DatabaseProblems reference, which does not give a derived test class access to protected
// members. The using-declaration lifts storeProfile out of the harness's protected part for the
// same reason.
class DatabaseProblems : public AppHarness {
public:
    using AppHarness::storeProfile;

    // A database that holds a user, all of it folded into the file.
    void storedUserInTheFile()
    {
        storeProfile(1);
        // Moves the rows from the -wal log into the main file, so that harm done to the main file
        // alone hits the stored user.
        ASSERT_TRUE(Database::checkpoint());
    }

    // Needs the welcome screen in front, and returns with the resulting alert still open for the
    // caller to check. A failed ASSERT in here ends only this helper, not the test that called it.
    void login(const std::string& email, const std::string& password)
    {
        ASSERT_TRUE(host().tapPicture("login_bt.png"));
        fill(LoginView::emailTag, email);
        fill(LoginView::passwordTag, password);
        ASSERT_TRUE(host().pressReturn());
        ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
    }

    // A new sandbox holding the database files of this one, as the next launch finds them
    // (this process has already looked at these files).
    void relaunchWithTheseFiles()
    {
        // Taken before newSandbox(), since the path names another place afterwards.
        const fs::path db = Database::path();
        const bool folder = fs::is_directory(db);
        // The bytes are held in memory because newSandbox() gives up the old home. The -shm index
        // is left behind on purpose: SQLite rebuilds it from the log.
        std::vector<std::pair<std::string, std::string>> kept;
        for (const char* suffix : { "", "-wal" })
            if (fs::is_regular_file(db.string() + suffix))
                kept.emplace_back(suffix, bytesOf(db.string() + suffix));
        newSandbox();
        // If a folder stood in the database's place, a folder is made there again and nothing was
        // kept to write into it; otherwise only Documents is made, ready for the files.
        fs::create_directories(folder ? Database::path() : m_home->documents());
        for (const auto& [suffix, bytes] : kept)
            writeBytes(Database::path().string() + suffix, bytes);
    }

    // The files as they stand, to show that nothing touched them.
    std::vector<std::string> files()
    {
        // For the folder case both strings are empty, so an equal result then means that no file
        // content has appeared there.
        const fs::path db = Database::path();
        return { bytesOf(db), bytesOf(db.string() + "-wal") };
    }
};

// One way to spoil the database, with the problem the app must report for it. The step is a plain
// function pointer, so its lambda cannot capture anything and gets the fixture as an argument.
struct Damage {
    const char* name;
    DatabaseProblem problem;
    // Prepares the sandbox's Documents folder.
    void (*make)(DatabaseProblems& test);
};

}

TEST_F(DatabaseProblems, ADamagedDatabaseIsNamedAtLaunchLeftUntouchedAndRefusesARegistration)
{
    const Damage damages[] = {
        { "garbage file", DatabaseProblem::Damaged, [](DatabaseProblems&) { writeBytes(Database::path(), garbage(8192)); } },
        { "truncated file", DatabaseProblem::Damaged,
            [](DatabaseProblems& t) {
                t.storedUserInTheFile();
                // The first 49152 bytes (12 * 4096) stay as they were, header included, so looking
                // at the header alone would not reveal this damage.
                fs::resize_file(Database::path(), 12 * 4096);
            } },
        { "garbage log", DatabaseProblem::DamagedLog,
            [](DatabaseProblems& t) {
                // The profile lives only in the log until a checkpoint.
                t.storeProfile(1);
                const fs::path log = Database::path().string() + "-wal";
                // The log keeps its length and only its content changes, so its size gives nothing
                // away. The main file is untouched, hence DamagedLog and not Damaged.
                writeBytes(log, garbage(static_cast<std::size_t>(fs::file_size(log))));
            } },
        { "emptied file with its log", DatabaseProblem::Damaged,
            [](DatabaseProblems& t) {
                t.storeProfile(1);
                // SQLite by itself takes a file of zero length for a new, empty database; with the
                // profile still in the log it has to count as Damaged instead.
                fs::resize_file(Database::path(), 0);
            } },
        { "a folder in its place", DatabaseProblem::CannotOpen, [](DatabaseProblems&) { fs::create_directories(Database::path()); } },
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        newSandbox();
        fs::create_directories(m_home->documents());
        damage.make(*this);
        // Must come after the damage, as making it may already have opened the database, and
        // before the snapshot, which is taken of the new copies.
        relaunchWithTheseFiles();
        const auto before = files();

        launch();
        EXPECT_EQ(alertMessage(), VelnorBabyLiteAppDelegate::databaseProblemMessage(damage.problem));
        EXPECT_EQ(Database::problem(), damage.problem);
        ASSERT_TRUE(host().alertPress(0));
        // The welcome screen, since no profile can be read; a registration is refused before
        // anything is sent (the server here would not answer, which would read "注册失败！").
        quickRegister();
        EXPECT_EQ(alertMessage(), "注册未完成：" + Database::describe(damage.problem) + "，资料未能保存到本机。");
        ASSERT_TRUE(host().alertPress(0));
        EXPECT_TRUE(app().FastRegController());
        // A record saved meanwhile is not taken for stored.
        EXPECT_FALSE(Track_SqliteObject::mySql().addNewSource({ { "Date", "2026-12-18" }, { "Time", "08:00" } }, 1));
        host().settle(10);
        // The host goes before the comparison, so that anything written while it shuts down would
        // show up too.
        m_host.reset();
        EXPECT_EQ(files(), before);
    }
}

TEST_F(DatabaseProblems, ALoginTheServerAcceptsButTheDeviceCannotStoreIsNoSuccess)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    // The account exists and the password is right, so the refusal below comes from the device and
    // not from the server.
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    fs::create_directories(m_home->documents());
    writeBytes(Database::path(), garbage(4096));
    launch();
    ASSERT_TRUE(host().alertPress(0));
    login("mama@example.cn", "secret1");
    EXPECT_EQ(alertMessage(), LoginView::storeFailedMessage(DatabaseProblem::Damaged));
    ASSERT_TRUE(host().alertPress(0));
    // No download follows and the welcome screen stays.
    host().advance(2);
    // Gives a download that was started by mistake the time to show itself before the screen and
    // the file are checked.
    host().settle(10);
    EXPECT_TRUE(app().FastRegController());
    EXPECT_EQ(bytesOf(Database::path()), garbage(4096));
}

TEST_F(DatabaseProblems, AFullDiskGivesNoRegistrationLoginOrSaveAsSuccess)
{
    // A disk of 1 MiB (1 << 20 bytes) mounted over Documents before the database exists, so that
    // the database is created on it. Where it cannot be mounted the test is skipped, not failed.
    SmallDisk disk(m_home->documents(), 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("papa@example.cn", "secret2", "小明"), 1);
    // The database is made while there is still room, and only then is the disk filled; what fails
    // later is therefore a write and not the creation.
    Database::createEditableCopyOfDatabaseIfNeeded();
    ASSERT_EQ(Database::problem(), DatabaseProblem::None);
    disk.fill();

    launch();
    EXPECT_EQ(host().alert(), std::nullopt);
    login("papa@example.cn", "secret2");
    EXPECT_EQ(alertMessage(), LoginView::storeFailedMessage(DatabaseProblem::Full));
    ASSERT_TRUE(host().alertPress(0));

    // launch() builds the new host before it lets go of the old one, so the old one is dropped
    // first to keep two from existing at once.
    m_host.reset();
    launch();
    quickRegister();
    EXPECT_EQ(alertMessage(), "注册未完成：本机存储空间已满，资料未能保存到本机。");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_TRUE(app().FastRegController());
    // The refused login and the refused registration must not have left a row behind, not even a
    // partial one.
    EXPECT_EQ(rows("SELECT count(*) FROM User")[0][0], "0");

    auto& store = Track_SqliteObject::mySql();
    EXPECT_FALSE(store.addNewSource({ { "Date", "2026-12-18" }, { "Time", "08:00" } }, 1));
    EXPECT_EQ(store.lastWriteProblem(), DatabaseProblem::Full);
    host().settle(10);
}

// A launch on a disk that is already full: the database is only read. The alert names the full
// disk (not damage), the profile and the records show, a change is refused as for a full disk
// and nothing is written beside the files; once there is room again, changes are stored.
TEST_F(DatabaseProblems, AFullDiskAtLaunchIsNamedAsSuchAndTheDataStillShows)
{
    // The profile and a record, still in the log as a killed app leaves them.
    storeProfile(4);
    sql("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
        "VALUES ('mama@example.cn', '2026-12-17', '08:00', '90', '1', '早上', 1, 'A', '2026-12-17 08:00:00')");
    const fs::path db = Database::path();
    // Both files are read without a checkpoint before them. The check below makes sure that the
    // log really holds something, as otherwise the test would not cover reading through a log on a
    // full disk.
    const std::string file = bytesOf(db), log = bytesOf(db.string() + "-wal");
    ASSERT_FALSE(log.empty());
    newSandbox();
    SmallDisk disk(m_home->documents(), 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // The files go onto the disk before it is filled, since afterwards there would be no room for
    // them.
    writeBytes(Database::path(), file);
    writeBytes(Database::path().string() + "-wal", log);
    disk.fill();
    // The store is reached through a static accessor and newSandbox() does not touch it, so it is
    // initialised here, once the new files are in place.
    Track_SqliteObject::mySql().Init();

    launch();
    EXPECT_EQ(alertMessage(), VelnorBabyLiteAppDelegate::databaseProblemMessage(DatabaseProblem::Full));
    EXPECT_EQ(Database::problem(), DatabaseProblem::Full);
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_FALSE(app().FastRegController()) << "the profile is read: no welcome screen";
    // Level 4 needs the babyid from User and the hospital from BodyCheck, so this shows that both
    // tables were read and not just the user.
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
    EXPECT_EQ(AppStatus::singtonAppStatus()->UName(), "小红");
    EXPECT_EQ(rows("SELECT Content FROM feeding"), (std::vector<std::vector<std::string>> { { "早上" } }));

    auto& store = Track_SqliteObject::mySql();
    EXPECT_FALSE(store.addNewSource({ { "Date", "2026-12-18" }, { "Time", "08:00" } }, 1));
    EXPECT_EQ(store.lastWriteProblem(), DatabaseProblem::Full);
    host().settle(10);
    EXPECT_EQ(bytesOf(Database::path()), file);
    EXPECT_EQ(bytesOf(Database::path().string() + "-wal"), log);
    const fs::path index = Database::path().string() + "-shm";
    EXPECT_TRUE(!fs::exists(index) || fs::file_size(index) == 0) << "no stub of the log's index is left";

    // Frees the disk while the app keeps running: the same store must recover without a relaunch.
    fs::remove(m_home->documents() / "filler");
    EXPECT_TRUE(store.addNewSource({ { "Date", "2026-12-18" }, { "Time", "09:00" } }, 1));
    EXPECT_EQ(Database::problem(), DatabaseProblem::None);
    // The record from the log and the one of 09:00 make 2; the one refused at 08:00 must not turn
    // up later.
    EXPECT_EQ(rows("SELECT count(*) FROM feeding"), (std::vector<std::vector<std::string>> { { "2" } }));
    host().settle(10);
}

TEST_F(DatabaseProblems, TheSandboxAndItsFilesAreTheOwnersAlone)
{
    // Keeps the read, write and execute bits of owner, group and others, and drops the file type
    // and the set-id bits.
    auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
    // A function and not a value, because the library folder moves with each new sandbox.
    auto logFile = [] { return platform::Paths::library() / "Logs" / "velnor.log"; };
    fs::path log = logFile();
    // Under this mask a plain create gives 0644 for files and 0755 for folders, so the 0600 and
    // 0700 expected below can only come from the app narrowing them itself.
    const mode_t old = ::umask(022);
    fs::remove_all(m_home->path());
    ASSERT_TRUE(platform::Paths::ensureSandbox());
    platform::Log::setFile(log);
    platform::Log::info("mama@example.cn 13800000000");
    storeProfile(1);
    for (const fs::path& folder : { m_home->path(), m_home->documents(), platform::Paths::library(), platform::Paths::preferences(),
             platform::Paths::library() / "Logs", platform::Paths::photos(), platform::Paths::outbox() })
        EXPECT_EQ(mode(folder), fs::perms::owner_all) << folder;
    // A missing file fails here as well, since its mode does not come out as 0600.
    for (const char* suffix : { "", "-wal", "-shm" })
        EXPECT_EQ(mode(Database::path().string() + suffix), file) << suffix;
    EXPECT_EQ(mode(log), file);

    // A sandbox an earlier version left open to others is narrowed at the next launch.
    ASSERT_TRUE(Database::checkpoint());
    // Read after the checkpoint, so the main file alone carries the whole database into the next
    // sandbox.
    const std::string earlier = bytesOf(Database::path());
    newSandbox();
    log = logFile();
    fs::create_directories(m_home->documents());
    writeBytes(Database::path(), earlier);
    const fs::perms wide = file | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(Database::path(), wide);
    fs::permissions(m_home->documents(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Makes the folders that the log below needs. It may also narrow Documents, which is why that
    // folder is opened up again right after, so that the second call has something to correct.
    ASSERT_TRUE(platform::Paths::ensureSandbox());
    fs::permissions(m_home->documents(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    writeBytes(log, "");
    fs::permissions(log, wide);
    // The sandbox folder, the credential store with its folder and the settings too.
    const fs::path keychain = platform::Paths::keychainDirectory() / "keychain.plist";
    const fs::path settings = platform::Paths::library() / "settings.ini";
    fs::create_directories(keychain.parent_path());
    writeBytes(keychain, "<plist/>");
    writeBytes(settings, "WeiboConsumerSecret = s3cret\n");
    const fs::perms wideFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& folder : { m_home->path(), keychain.parent_path() })
        fs::permissions(folder, wideFolder);
    for (const fs::path& f : { keychain, settings })
        fs::permissions(f, wide);
    // The same three steps as at a start: folders, log, database. Only after all of them are the
    // modes compared, because they share the work of narrowing.
    ASSERT_TRUE(platform::Paths::ensureSandbox());
    platform::Log::setFile(log);
    Database::createEditableCopyOfDatabaseIfNeeded();
    ::umask(old);
    for (const fs::path& folder : { m_home->path(), m_home->documents(), keychain.parent_path() })
        EXPECT_EQ(mode(folder), fs::perms::owner_all) << folder;
    for (const fs::path& f : { Database::path(), log, keychain, settings })
        EXPECT_EQ(mode(f), file) << f;
}
