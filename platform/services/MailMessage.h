#pragma once

#include <string>
#include <vector>

namespace platform {

// A file sent with a message.
struct MailAttachment {
    std::string fileName;
    std::string mimeType;
    std::string bytes;
};

// What a mail composer holds: the subject, the body (HTML or plain text), the recipients and
// any attachments.
struct MailMessage {
    std::string subject;
    std::string body;
    bool isHTML = false;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::vector<MailAttachment> attachments;
};

}
