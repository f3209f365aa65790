#pragma once

#include "app/model/account/RegistrationJournal.h"
#include "app/model/core/Database.h"

#include <optional>
#include <string>
#include <vector>

class RegistrationDraft;

// The wizard's save: with no user stored it registers the parent, the partner and the baby;
// with one stored it sends the changed profile and baby. When the account server took them,
// the check-up profile is stored and sent. Blocks the calling (main) thread for the requests
// and shows nothing: the result says which path ran and how it ended.
//
// A registration is recorded on the device before its first request and each step the
// servers accepted before the next (RegistrationJournal), so an app ended in the middle of it
// leaves either nothing anywhere or a registration that resumePending() sees through at the
// next launch or activation: it asks the account server what it holds for the recorded
// e-mail and password (a login), records that, and carries out the steps still to do.
class RegistrationSave {
public:
    enum class Path {
        Registration,
        Update,
    };
    enum class Outcome {
        Saved,
        Failed,            // no answer, a refusal, or a code the servers do not define
        EmailTaken,
        UserNameTaken,
        NotStoredOnDevice, // the server took it, this device could not keep it (localProblem says why)
        Unknown,           // a code beyond those the account server defines
    };
    struct Result {
        Path path = Path::Update;
        Outcome outcome = Outcome::Failed;
        DatabaseProblem localProblem = DatabaseProblem::None;
    };

    static Result run(const RegistrationDraft& draft);

    // The step a registration left unfinished stands at; none when nothing is pending.
    static std::optional<RegistrationJournal::Step> pendingStep();
    // Sees the pending registration through. Saved once the account, its baby and its check-up
    // profile are on the servers and the device; Failed while the servers cannot be reached
    // (it stays pending); any other outcome ended it (it is forgotten). None when nothing was pending.
    static std::optional<Result> resumePending();

    // A database that cannot say whether a user is stored takes the update path.
    static Path pathNow();
    static Outcome outcomeOf(int accountCode);
};
