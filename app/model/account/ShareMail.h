#pragma once

#include "platform/services/MailMessage.h"

#include <string>

// The e-mail that recommends the app: the subject, and an HTML body of a greeting, a link to
// the app's store page and a closing line. No recipients: the user chooses them.
class ShareMail {
public:
    static constexpr const char* subject = "Zarnet百宝袋分享";

    static platform::MailMessage make(const std::string& storePageLink);
};
