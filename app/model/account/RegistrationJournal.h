#pragma once

#include "app/model/account/RegistrationDraft.h"

#include <memory>
#include <optional>
#include <string>

namespace velnor::common {
class SqliteDatabase;
}
using velnor::common::SqliteDatabase;

// The registration this device has asked the account server for and not yet seen through
// (table RegistrationPending, one row). The draft is recorded before the first request, in
// one transaction, so that no account can exist on the server that the device does not know
// of; each step the servers accepted is recorded, together with what it stored locally, before
// the next one is asked for. A registration that was cut short (the app ended, no answer) is
// found here at the next launch or activation and seen through.
//
// The password is kept in the credential store (item registrationPassword), never in the
// database; the baby photo's square (PNG) in Documents/RegistrationPhoto.
class RegistrationJournal {
public:
    // What is still to do, in order.
    enum class Step {
        Account = 0, // the account may or may not exist on the server
        Baby = 1,    // the account is stored here; the baby is still to register
        Profile = 2, // the baby is stored here; the check-up profile is still to send
    };
    struct Entry {
        Step step = Step::Account;
        RegistrationDraft draft;
        // The answers as they are sent, the photo's square as it was first sent.
        Quovis::RegistrationMap map() const;
        std::shared_ptr<platform::Image> photoSquare;
    };

    static constexpr const char* keychainName = "registrationPassword";

    // Records a registration about to be asked for, replacing any earlier one. False (nothing
    // recorded) when the database refuses it; problem() then says why.
    static bool begin(const RegistrationDraft& draft, std::shared_ptr<platform::Image> photoSquare);
    static std::optional<Entry> pending();
    // On the caller's connection, inside the transaction that stores what the step gave.
    static bool advance(const SqliteDatabase& db, Step next);
    // Replaces the recorded draft (the step stays), so that what is finished later is what the
    // user saved last.
    static bool replaceDraft(const RegistrationDraft& draft);
    // Forgets the registration: on the caller's connection inside its transaction, or on its own.
    static bool clear(const SqliteDatabase& db);
    static bool clear();
    // After a committed clear: the password and the photo go too.
    static void forgetSecrets();
    static DatabaseProblem problem();
};
