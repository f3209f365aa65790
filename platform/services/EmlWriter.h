#pragma once

#include "platform/services/MailMessage.h"

#include <string>
#include <string_view>

namespace platform {

// Formats a message as an RFC 5322 / MIME file (.eml): Date, From, To, Cc, Subject
// (RFC 2047 encoded words when it is not plain ASCII), Message-ID, MIME-Version and one
// text/html or text/plain part in UTF-8, base64 encoded; with attachments, a multipart/mixed
// message of that part and one base64 part per file. Lines end in CRLF. Line breaks in a
// header value are turned into spaces so that no value can start a header of its own.
class EmlWriter {
public:
    static std::string format(const MailMessage& message, const std::string& from, double epochSeconds, const std::string& messageId);

    // "Fri, 10 Jun 2011 08:00:00 +0800" in the process's time zone.
    static std::string dateHeader(double epochSeconds);
    // The header value: unchanged when it is printable ASCII, else UTF-8 base64 encoded
    // words of at most 75 characters that never split a character, folded onto lines.
    static std::string encodeHeaderText(std::string_view text);
    static std::string base64(std::string_view bytes, std::size_t lineLength = 76);
};

}
