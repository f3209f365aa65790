#include "app/model/account/RegistrationSave.h"

#include "app/model/account/RegistrationDraft.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/server/Quovis.h"

#include "platform/base/DeviceIdentifier.h"
#include "platform/base/Log.h"

namespace {

// The push token of the check-up profile: the running one, else the stored one.
std::string pushToken()
{
    std::string token = AppStatus::singtonAppStatus()->UToken();
    if (token.empty())
        if (const auto stored = ProfileStore::read())
            token = stored->UToken;
    return token;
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
    Result result;
    result.path = pathNow();
    const bool registration = result.path == Path::Registration;
    const Quovis::RegistrationMap map = draft.registrationMap();
    const int code = registration ? Quovis::registall(map) : Quovis::updateRegist(map);
    platform::Log::info(std::string("registration: ") + (registration ? "registall" : "updateRegist") + " answered code " + std::to_string(code));
    result.outcome = outcomeOf(code);
    if (result.outcome == Outcome::NotStoredOnDevice)
        result.localProblem = Quovis::lastLocalProblem();
    if (code == 1)
        Quovis::UploadAlertUserProfile(
            draft.checkupProfile(AppStatus::singtonAppStatus()->UMail(), platform::DeviceIdentifier::get(), pushToken()));
    return result;
}
