#include "app/model/account/RegistrationSave.h"

#include "app/model/account/LoginExchange.h"
#include "app/model/account/RegistrationDraft.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/server/Quovis.h"

#include "platform/base/DeviceIdentifier.h"
#include "platform/base/Log.h"

namespace {

using Journal = RegistrationJournal;
using Step = Journal::Step;
using Map = Quovis::RegistrationMap;

// The push token of the check-up profile: the running one, else the stored one.
std::string pushToken()
{
    std::string token = AppStatus::singtonAppStatus()->UToken();
    if (token.empty())
        if (const auto stored = ProfileStore::read())
            token = stored->UToken;
    return token;
}

std::string textOf(const Map& map, const std::string& key)
{
    auto it = map.find(key);
    return it != map.end() && it->second.kind() == HttpParameter::Kind::Text ? it->second.text() : std::string();
}

// Stores and sends the check-up profile; true when the data server took it.
bool sendCheckupProfile(const RegistrationDraft& draft)
{
    return Quovis::UploadAlertUserProfile(
        draft.checkupProfile(AppStatus::singtonAppStatus()->UMail(), platform::DeviceIdentifier::get(), pushToken()));
}

// One step of a registration: an account-server code, or Quovis::LocalStoreFailed with its problem.
struct StepOutcome {
    int code = 1;
    DatabaseProblem problem = DatabaseProblem::None;
};

StepOutcome notStored(const SqliteDatabase& db, const char* what)
{
    StepOutcome outcome { Quovis::LocalStoreFailed, Database::problemAfterFailedWrite(db) };
    platform::Log::error(std::string("registration: ") + what + " could not be stored: " + Database::describe(outcome.problem));
    return outcome;
}

// The account the server holds: the profile row, stored with the journal's next step.
StepOutcome recordAccount(Journal::Entry& entry, const Map& map, const std::string& userId)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    SqliteTransaction transaction(db);
    if (!transaction.isActive() || !Quovis::storeRegisteredProfile(db, userId, map) || !Journal::advance(db, Step::Baby) || !transaction.commit())
        return notStored(db, "the profile row");
    AppStatus::singtonAppStatus()->checkUerInfo();
    entry.step = Step::Baby;
    return {};
}

// The baby the server holds: its photo, then its columns and id with the journal's next step.
StepOutcome recordBaby(Journal::Entry& entry, const Map& map, const std::string& babyId)
{
    Quovis::storeBabyPhoto(map);
    SqliteDatabase db = Database::open();
    SqliteTransaction transaction(db);
    if (!transaction.isActive() || !Quovis::storeBabyColumns(db, map, babyId) || !Journal::advance(db, Step::Profile) || !transaction.commit())
        return notStored(db, "the baby");
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    status->setInt_BodyStatus(4);
    entry.step = Step::Profile;
    return {};
}

// The last step: the check-up profile. A profile the data server did not take is sent again
// later; the registration itself stands.
void finishCheckupProfile(const Journal::Entry& entry)
{
    if (sendCheckupProfile(entry.draft))
        Journal::clear();
    else
        platform::Log::info("registration: the check-up profile is sent again at the next launch or activation");
}

// Carries out the steps still to do, recording each before the next.
StepOutcome finish(Journal::Entry& entry, const Map& map)
{
    if (entry.step == Step::Account) {
        const Quovis::AccountAnswer answer = Quovis::registerAccount(map);
        // Without a readable answer the account may exist: the journal keeps the registration.
        if (!answer.readable)
            return { 0 };
        if (answer.code != 1) {
            Journal::clear();
            return { answer.code };
        }
        if (StepOutcome stored = recordAccount(entry, map, answer.userId); stored.code != 1)
            return stored;
    }
    if (entry.step == Step::Baby) {
        const Quovis::AccountAnswer answer = Quovis::addBabyOnly(map);
        if (answer.code != 1)
            return { answer.code };
        if (StepOutcome stored = recordBaby(entry, map, answer.babyId); stored.code != 1)
            return stored;
    }
    finishCheckupProfile(entry);
    return {};
}

enum class Settled {
    Unreachable, // no readable answer: nothing is known
    NoAccount,   // the server holds no account for the recorded e-mail and password
    Refused,     // the account was recorded here, but the server no longer takes its password
    Recorded,    // what the server holds is recorded here now
    NotStored,
};

// Asks the account server what it holds for the pending registration and records it: the
// account, and the baby when the server has one that this device lacks.
Settled settle(Journal::Entry& entry, const Map& map, StepOutcome& stored)
{
    const Quovis::AccountAnswer answer = Quovis::readAccountAnswer(LoginExchange::request(textOf(map, "email"), textOf(map, "password")));
    platform::Log::info("registration: the pending registration's login answered code " + std::to_string(answer.code));
    if (!answer.readable)
        return Settled::Unreachable;
    if (answer.code != 1)
        return entry.step == Step::Account ? Settled::NoAccount : Settled::Refused;
    if (entry.step == Step::Account && (stored = recordAccount(entry, map, answer.userId)).code != 1)
        return Settled::NotStored;
    if (entry.step == Step::Baby && !answer.babyId.empty() && (stored = recordBaby(entry, map, answer.babyId)).code != 1)
        return Settled::NotStored;
    return Settled::Recorded;
}

RegistrationSave::Result resultOf(RegistrationSave::Path path, const StepOutcome& step)
{
    RegistrationSave::Result result;
    result.path = path;
    result.outcome = RegistrationSave::outcomeOf(step.code);
    result.localProblem = step.problem;
    return result;
}

}

RegistrationSave::Path RegistrationSave::pathNow()
{
    const std::optional<std::int64_t> users = ProfileStore::userCount();
    return users && *users == 0 ? Path::Registration : Path::Update;
}

RegistrationSave::Outcome RegistrationSave::outcomeOf(int accountCode)
{
    switch (accountCode) {
    case 1:
        return Outcome::Saved;
    case 0:
        return Outcome::Failed;
    case 2:
        return Outcome::EmailTaken;
    case 3:
        return Outcome::UserNameTaken;
    case Quovis::LocalStoreFailed:
        return Outcome::NotStoredOnDevice;
    default:
        return Outcome::Unknown;
    }
}

RegistrationSave::Result RegistrationSave::run(const RegistrationDraft& draft)
{
    // An earlier registration that was cut short is settled first: an account the server
    // holds for it is this device's account, and the new answers go to it as an update.
    if (auto pending = Journal::pending()) {
        StepOutcome stored;
        switch (settle(*pending, pending->map(), stored)) {
        case Settled::Unreachable:
            return resultOf(Path::Registration, { 0 });
        case Settled::NotStored:
            return resultOf(Path::Registration, stored);
        case Settled::NoAccount:
        case Settled::Refused:
            Journal::clear();
            break;
        case Settled::Recorded:
            Journal::replaceDraft(draft);
            break;
        }
    }
    const Path path = pathNow();
    const Map map = draft.registrationMap();
    StepOutcome outcome;
    if (path == Path::Registration) {
        const auto photo = map.at("bbbabypic");
        if (!Journal::begin(draft, photo.kind() == HttpParameter::Kind::Image ? photo.image() : nullptr))
            return resultOf(path, { Quovis::LocalStoreFailed, Journal::problem() });
        Journal::Entry entry { Step::Account, draft, nullptr };
        outcome = finish(entry, map);
    } else {
        outcome.code = Quovis::updateRegist(map);
        if (outcome.code == Quovis::LocalStoreFailed)
            outcome.problem = Quovis::lastLocalProblem();
        if (outcome.code == 1 && sendCheckupProfile(draft))
            Journal::clear();
    }
    platform::Log::info(std::string("registration: ") + (path == Path::Registration ? "registall" : "updateRegist") + " answered code "
        + std::to_string(outcome.code));
    return resultOf(path, outcome);
}

std::optional<RegistrationJournal::Step> RegistrationSave::pendingStep()
{
    const auto pending = Journal::pending();
    return pending ? std::optional(pending->step) : std::nullopt;
}

std::optional<RegistrationSave::Result> RegistrationSave::resumePending()
{
    auto pending = Journal::pending();
    if (!pending)
        return std::nullopt;
    platform::Log::info("registration: completing the registration an earlier run left unfinished");
    const Map map = pending->map();
    StepOutcome stored;
    switch (settle(*pending, map, stored)) {
    case Settled::Unreachable:
        return resultOf(Path::Registration, { 0 });
    case Settled::NotStored:
        return resultOf(Path::Registration, stored);
    case Settled::Refused:
        Journal::clear();
        return resultOf(Path::Registration, { 0 });
    case Settled::NoAccount:
    case Settled::Recorded:
        break;
    }
    return resultOf(Path::Registration, finish(*pending, map));
}
