#pragma once

#include <string>
#include <vector>

namespace platform {

// What a mail composer holds: the subject, the body (HTML or plain text) and the recipients.
struct MailMessage {
    std::string subject;
    std::string body;
    bool isHTML = false;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
};

}
