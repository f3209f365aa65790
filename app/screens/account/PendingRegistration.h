#pragma once

#include "app/model/account/RegistrationJournal.h"

#include <functional>
#include <string>

// At a launch or a return to the app, a registration an earlier run left unfinished is seen
// through: "提示" says what is being completed (one "好"), and a moment later the steps still
// to do run. A registration the servers ended (the e-mail taken meanwhile, the account no
// longer taking its password) is forgotten with an alert that says so; one the servers could
// not be reached for waits for the next launch or activation. One runs at a time.
class PendingRegistration {
public:
    static constexpr double delay = 0.5;

    // `completed` runs when the account has become complete on the device and the servers.
    static void resume(std::function<void()> completed);
    static std::string message(RegistrationJournal::Step step);
    static std::string endedMessage(const std::string& reason);
};
