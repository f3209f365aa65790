#pragma once

#include "app/model/core/Database.h"

class RegistrationDraft;

// The wizard's save: with no user stored it registers the parent, the partner and the baby;
// with one stored it sends the changed profile and baby. When the account server took them,
// the check-up profile is stored and sent. Blocks the calling (main) thread for the requests
// and shows nothing: the result says which path ran and how it ended.
class RegistrationSave {
public:
    enum class Path {
        Registration,
        Update,
    };
    enum class Outcome {
        Saved,
        Failed,           // no answer, a refusal, or a code the servers do not define
        EmailTaken,
        UserNameTaken,
        NotStoredOnDevice, // the server took it, this device could not keep it (localProblem says why)
        Unknown,          // a code beyond those the account server defines
    };
    struct Result {
        Path path = Path::Update;
        Outcome outcome = Outcome::Failed;
        DatabaseProblem localProblem = DatabaseProblem::None;
    };

    static Result run(const RegistrationDraft& draft);

    // A database that cannot say whether a user is stored takes the update path.
    static Path pathNow();
    static Outcome outcomeOf(int accountCode);
};
