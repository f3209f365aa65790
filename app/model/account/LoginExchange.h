#pragma once

#include "app/model/core/Database.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnswerDocument;

// The login exchange with the account server (userinfo.action), shared by the login panel and
// the settings screen: sends the e-mail and password, reads the code from the answer text,
// and on code 1 copies the answer's profile into AppStatus and the User table (inserting the
// user on an empty device, updating the stored one otherwise). Blocks until the answer is in.
class LoginExchange {
public:
    struct Outcome {
        // False when there was no answer or it gave fewer than 6 pieces.
        bool answered = false;
        // The server did not answer at all (no body, or an empty one).
        bool noAnswer = false;
        int code = 0;
        // Code 1 found no stored user, so the user was inserted (the records are to be fetched).
        bool insertedUser = false;
        // Code 1, but the user could not be stored on this device: no success to report.
        bool storeFailed = false;
        DatabaseProblem storeProblem = DatabaseProblem::None;
        // The parsed answer of a code-1 exchange.
        std::shared_ptr<AnswerDocument> document;
    };

    static Outcome run(const std::string& email, const std::string& password);
    // Only the request: the answer's bytes, none when there was no answer. Stores nothing.
    static std::optional<std::vector<std::uint8_t>> request(const std::string& email, const std::string& password);

    // The message of the login result alert for a code.
    static std::string resultMessage(int code);
    // The alert of a login the server accepted but this device could not store.
    static std::string storeFailedMessage(DatabaseProblem problem);

private:
    struct Stored {
        bool inserted = false;
        DatabaseProblem problem = DatabaseProblem::None;
    };
    static Stored storeUser(const AnswerDocument& answer, const std::string& password);
};
