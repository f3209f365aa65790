/*
 * Runs registrations against a real backend process and checks that device and server end up
 * agreeing after an interruption at different points. A journal on the device records the next
 * step, and the tests either build that state by hand or make the backend lose an answer, then
 * resume or save again. The result is read from both sides: the backend's own database file, and
 * the device's tables, stored password and journal. Settings must point at the running backend
 * before any request, so they are set again after each restart.
 */
#include "app/model/account/RegistrationSave.h"

#include "app/model/account/RegistrationDraft.h"
#include "app/model/account/RegistrationJournal.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/UserPassword.h"
#include "tests/app/model/core/SandboxDatabase.h"
#include "tests/support/BackendProcess.h"

#include "platform/base/Keychain.h"
#include "platform/graphics/Image.h"

#include <httplib.h>

using velnor::test::BackendProcess;
using velnor::test::SandboxDatabase;

namespace {

using Outcome = RegistrationSave::Outcome;
using Step = RegistrationJournal::Step;

// Only the e-mail and the user name differ between drafts; the rest is fixed, so the shared checks
// can compare against constants.
RegistrationDraft draftFor(const std::string& email)
{
    RegistrationDraft d;
    // The user name is unique on the server, as the e-mail is.
    d.parent = { "F", "小红 " + email, "小红妈", "28", "13800138000", email, "secret1", "secret1" };
    d.baby.name = "豆豆";
    d.baby.birthday = "2026-06-01";
    d.baby.sex = "女";
    d.baby.photo = platform::Image::create(200, 300);
    // The final false turns reminders off, which the device stores as "Y" in pIsiphoneuser.
    d.partner = { "大明", "男", "13900139000", false };
    d.checkup.hospital = "协和医院";
    d.checkup.dates[0] = "2026-12-20";
    return d;
}

// What the server holds for an e-mail: the account id, its babies and its check-up hospital.
struct ServerAccount {
    std::string id;
    // Kept as a list, so that a baby added twice by a retry can be seen.
    std::vector<std::string> babies;
    std::string hospital;
};

class RegistrationSaveTest : public SandboxDatabase {
protected:
    void SetUp() override
    {
        SandboxDatabase::SetUp();
        createDatabase();
        AppStatus::singtonAppStatus()->init();
        useBackend();
    }

    // The addresses are asked from the current process each time, so calling this after a restart
    // makes the app follow the backend wherever it now listens.
    void useBackend()
    {
        Settings::shared().set(Settings::AccountServerBase, m_backend->accountBase());
        Settings::shared().set(Settings::DataServerBase, m_backend->dataBase());
    }

    // Reads the backend's database file directly, so the check does not depend on the client code
    // under test. Without an account row the result is empty; without a check-up row only the
    // hospital stays empty.
    std::optional<ServerAccount> server(const std::string& email) const
    {
        SqliteDatabase db(m_backend->dataDir() / "backend.sqlite");
        SqliteStatement account = db.prepare("SELECT id FROM account WHERE email = ?1");
        account.bind(1, email);
        if (!account.step())
            return std::nullopt;
        ServerAccount found { account.text(0), {}, {} };
        SqliteStatement babies = db.prepare("SELECT id FROM baby WHERE email = ?1 ORDER BY id");
        babies.bind(1, email);
        while (babies.step())
            found.babies.push_back(babies.text(0));
        SqliteStatement checkup = db.prepare("SELECT Hospital FROM checkup_profile WHERE email = ?1");
        checkup.bind(1, email);
        if (checkup.step())
            found.hospital = checkup.text(0);
        return found;
    }

    // The device holds the account the server holds, with its baby and check-up profile, and
    // nothing is pending.
    void expectDeviceAndServerAgree(const std::string& email)
    {
        // The two ASSERTs protect the uses of held and of babies[0] further down.
        const auto held = server(email);
        ASSERT_TRUE(held) << email;
        ASSERT_EQ(held->babies.size(), 1u) << "one baby, never a second one";
        EXPECT_EQ(held->hospital, "协和医院");
        // The whole User table is compared, so a second row would fail as surely as a wrong id.
        EXPECT_EQ(rows("SELECT uId, uEmail, babyid, bNickname, pIsiphoneuser FROM User"),
            (std::vector<std::vector<std::string>> { { held->id, email, held->babies[0], "豆豆", "Y" } }));
        EXPECT_EQ(rows("SELECT Hospital FROM BodyCheck"), (std::vector<std::vector<std::string>> { { "协和医院" } }));
        EXPECT_EQ(UserPassword::stored(), "secret1");
        EXPECT_FALSE(RegistrationSave::pendingStep());
        EXPECT_FALSE(platform::Keychain::get(RegistrationJournal::keychainName)) << "the pending password goes with the journal";
    }

    // A registration recorded as an app ended at `step` would leave it: the steps before it
    // carried out on the server, and recorded here.
    void leaveRegistrationAt(const RegistrationDraft& d, Step step)
    {
        const auto map = d.registrationMap();
        // The journal is begun before anything is sent, so at Step::Account it exists while the
        // server may know nothing yet.
        ASSERT_TRUE(RegistrationJournal::begin(d, map.at("bbbabypic").image()));
        if (step == Step::Account)
            return;
        const Quovis::AccountAnswer account = Quovis::registerAccount(map);
        ASSERT_EQ(account.code, 1);
        SqliteDatabase db = Database::open();
        // The profile and the journal's next step are committed together. Otherwise an
        // interruption between them could leave a stored account with a journal that still asks
        // for it to be registered, or the reverse.
        SqliteTransaction transaction(db);
        ASSERT_TRUE(Quovis::storeRegisteredProfile(db, account.userId, map));
        ASSERT_TRUE(RegistrationJournal::advance(db, Step::Baby));
        ASSERT_TRUE(transaction.commit());
    }

    // Created with the fixture object, so the backend is already there when SetUp() asks for its
    // addresses.
    std::unique_ptr<BackendProcess> m_backend = std::make_unique<BackendProcess>();
};

}

// The journal cannot tell whether the server took a step whose answer was lost, so resuming must
// work in both cases. Each row pairs a journal step with what the server really holds, and all
// four must end with one account and one baby.
TEST_F(RegistrationSaveTest, AResumedRegistrationFinishesWhateverTheServerAlreadyTook)
{
    struct Case {
        const char* name;
        Step leftAt;
        bool accountOnServer; // the answer of reg.action was lost after the server took it
        bool babyOnServer;    // the same for addbaby.action
    } cases[] = {
        { "nothing sent yet", Step::Account, false, false },
        { "the account taken, its answer lost", Step::Account, true, false },
        { "the account recorded, the baby still to add", Step::Baby, true, false },
        { "the baby taken, its answer lost", Step::Baby, true, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The backend keeps its accounts for the whole loop, so each case needs its own e-mail,
        // while the device is emptied by the statement below.
        const std::string email = "case" + std::to_string(n++) + "@example.cn";
        sql("DELETE FROM User; UPDATE BodyCheck SET Hospital = '';");
        const RegistrationDraft d = draftFor(email);
        // A failed ASSERT inside the helper leaves only the helper, so this wrapper is needed to
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(leaveRegistrationAt(d, c.leftAt));
        const auto map = d.registrationMap();
        if (c.leftAt == Step::Account && c.accountOnServer) {
            // Registers directly, without advancing the journal, which leaves the same state as an
            // answer that never arrived.
            ASSERT_EQ(Quovis::registerAccount(map).code, 1);
        }
        if (c.babyOnServer) {
            // Loads the profile row stored by the helper into AppStatus, so the new account's id
            // is in place before the baby is added.
            AppStatus::singtonAppStatus()->checkUerInfo();
            ASSERT_EQ(Quovis::addBabyOnly(map).code, 1);
        }
        const auto result = RegistrationSave::resumePending();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, Outcome::Saved);
        expectDeviceAndServerAgree(email);
    }
    EXPECT_FALSE(RegistrationSave::resumePending()) << "nothing left to resume";
}

TEST_F(RegistrationSaveTest, AnAnswerLostInTransitKeepsTheRegistrationUntilTheServerSaysWhatItHolds)
{
    // With this option the server carries out the registration but its answer does not arrive. The
    // run therefore reports Failed, although the account exists, and the journal must stay at
    // Step::Account with no user stored.
    m_backend->restart({ "--fault-drop-after", "1" });
    useBackend();
    const RegistrationDraft d = draftFor("lost@example.cn");
    EXPECT_EQ(RegistrationSave::run(d).outcome, Outcome::Failed);
    ASSERT_TRUE(server("lost@example.cn")) << "the server took the account";
    EXPECT_EQ(RegistrationSave::pendingStep(), Step::Account);
    EXPECT_EQ(ProfileStore::userCount(), 0);

    // Started again without the fault, the backend still has to know the account, since the second
    // run is expected to take the Update path.
    m_backend->restart();
    useBackend();
    // The user saves again: the account the server holds becomes this device's.
    const RegistrationSave::Result again = RegistrationSave::run(d);
    EXPECT_EQ(again.outcome, Outcome::Saved);
    EXPECT_EQ(again.path, RegistrationSave::Path::Update);
    expectDeviceAndServerAgree("lost@example.cn");
}

TEST_F(RegistrationSaveTest, AnEmailTakenMeanwhileEndsThePendingRegistrationAndStoresNothing)
{
    // The account exists under a different password, which separates it from one this device
    // registered and lost the answer to.
    ASSERT_EQ(m_backend->registerAccount("taken@example.cn", "other-password", "别人"), 1);
    ASSERT_NO_FATAL_FAILURE(leaveRegistrationAt(draftFor("taken@example.cn"), Step::Account));
    const auto result = RegistrationSave::resumePending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::EmailTaken);
    EXPECT_FALSE(RegistrationSave::pendingStep());
    EXPECT_EQ(ProfileStore::userCount(), 0);
    // No baby may have been added to the other person's account.
    EXPECT_TRUE(server("taken@example.cn")->babies.empty());
}

TEST_F(RegistrationSaveTest, ThePendingPasswordIsKeptInTheCredentialStoreNeverInTheDatabase)
{
    ASSERT_TRUE(RegistrationJournal::begin(draftFor("mama@example.cn"), nullptr));
    EXPECT_EQ(platform::Keychain::get(RegistrationJournal::keychainName), "secret1");
    // The write-ahead log is searched too, because recent SQLite writes can be in that file before
    // they reach the main one.
    const std::string bytes = fileBytes(databasePath()) + fileBytes(databasePath().string() + "-wal");
    EXPECT_EQ(bytes.find("secret1"), std::string::npos);
    // pending() must give back a complete draft, so the password has to be joined in again from
    // the credential store.
    EXPECT_EQ(RegistrationJournal::pending()->draft.parent.password, "secret1");
}
