/*
 * Builds the complete text of a mail file in memory. format() writes the headers through small
 * helpers that flatten line breaks and encode text that is not plain ASCII, then adds the body as
 * base64. Without attachments the body follows the headers directly; with them, it becomes the
 * first part of a multipart message. The functions keep no state between calls, so the result
 * depends on the arguments and, for the date, on the process's time zone.
 */
#include "platform/services/EmlWriter.h"

#include "platform/base/Text.h"

#include <ctime>

namespace platform {

namespace {

const char* crlf = "\r\n";

std::string singleLine(std::string_view value)
{
    // Each CR and each LF becomes a space of its own, so a CRLF pair turns into two.
    std::string out;
    for (char c : value)
        out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

bool isPlainAscii(std::string_view s)
{
    // Tabs, control characters and DEL count as not plain, as does any byte of a multi-byte UTF-8
    // character.
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e)
            return false;
    // "=?" would read as the start of an encoded word.
    return s.find("=?") == std::string_view::npos;
}

std::string addressList(const std::vector<std::string>& addresses)
{
    std::string out;
    for (const std::string& a : addresses) {
        std::string one = text::trimmed(singleLine(a));
        if (one.empty())
            continue;
        // The separator goes in front of an address once something has been written, so skipped
        // blank entries leave no stray comma. The space after the line break marks a continuation
        // of the same header.
        if (!out.empty())
            out += ",\r\n ";
        out += isPlainAscii(one) ? one : EmlWriter::encodeHeaderText(one);
    }
    return out;
}

}

std::string EmlWriter::base64(std::string_view bytes, std::size_t lineLength)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    auto put = [&](char c) {
        // The break comes before the character that would overflow the line, so the result has no
        // trailing line break and callers add their own. A lineLength of 0 turns breaking off.
        if (lineLength && column == lineLength) {
            out += crlf;
            column = 0;
        }
        out += c;
        ++column;
    };
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four groups of six: "Man" becomes "TWFu". The
        // casts stop bytes above 0x7f from being sign-extended over their neighbours.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        put(table[v >> 18 & 63]);
        put(table[v >> 12 & 63]);
        put(table[v >> 6 & 63]);
        put(table[v & 63]);
    }
    // One or two bytes remain, padded to four characters: "M" becomes "TQ==" and "Ma" becomes
    // "TWE=".
    if (std::size_t left = bytes.size() - i) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | (left == 2 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        put(table[v >> 18 & 63]);
        put(table[v >> 12 & 63]);
        put(left == 2 ? table[v >> 6 & 63] : '=');
        put('=');
    }
    return out;
}

std::string EmlWriter::encodeHeaderText(std::string_view value)
{
    std::string line = singleLine(value);
    if (isPlainAscii(line))
        return line;
    // An encoded word carries at most 39 bytes (52 base64 characters), so that with
    // "Subject: " in front a line stays within the 76 characters encoded words may take.
    // Words hold whole characters only.
    constexpr std::size_t maxBytes = 39;
    std::string out;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = start;
        while (end < line.size()) {
            std::size_t next = end + 1;
            // UTF-8 continuation bytes have the form 10xxxxxx, so next moves on to the start of
            // the following character.
            while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80)
                ++next;
            // The character that would pass the limit goes to the next word. With 20 two-byte
            // characters, the first word takes 19 (38 bytes) and the second takes the last one.
            if (next - start > maxBytes)
                break;
            end = next;
        }
        // Decoders drop the white space between adjacent encoded words, so folding here adds no
        // space to the text.
        if (!out.empty())
            out += "\r\n ";
        // Length 0, since a line break inside an encoded word would spoil it.
        out += "=?UTF-8?B?" + base64(std::string_view(line).substr(start, end - start), 0) + "?=";
        start = end;
    }
    return out;
}

std::string EmlWriter::dateHeader(double epochSeconds)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    // Fixed English names, as the mail date format requires, whatever the locale.
    static const char* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Minutes east of UTC. The sign is split off so that hours and minutes both print as positive:
    // -12600 seconds gives 210 minutes and "-0330".
    long offset = local.tm_gmtoff / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
        months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60, offset % 60);
    return buffer;
}

std::string EmlWriter::format(const MailMessage& message, const std::string& from, double epochSeconds, const std::string& messageId)
{
    std::string out;
    auto header = [&](const char* name, const std::string& value) {
        out += name;
        out += ": ";
        out += value;
        out += crlf;
    };
    header("Date", dateHeader(epochSeconds));
    header("From", addressList({ from }));
    // A message with no recipient set still names its (empty) group of them.
    std::string to = addressList(message.to);
    header("To", to.empty() ? "undisclosed-recipients:;" : to);
    if (std::string cc = addressList(message.cc); !cc.empty())
        header("Cc", cc);
    if (std::string bcc = addressList(message.bcc); !bcc.empty())
        header("Bcc", bcc);
    header("Subject", encodeHeaderText(message.subject));
    header("Message-ID", "<" + singleLine(messageId) + ">");
    header("MIME-Version", "1.0");
    const std::string bodyType = message.isHTML ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
    if (message.attachments.empty()) {
        header("Content-Type", bodyType);
        header("Content-Transfer-Encoding", "base64");
        out += crlf;
        out += base64(message.body);
        // base64() leaves its last line open, so it is ended here.
        out += crlf;
        return out;
    }
    // Base64 never holds "=_", so the boundary cannot occur inside a part.
    const std::string boundary = "=_velnor_" + singleLine(messageId);
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
    out += crlf;
    // Appends one part: delimiter line, headers, blank line, content. The closing CRLF puts the
    // next delimiter at the start of a line.
    auto part = [&](const std::string& type, const std::string& disposition, std::string_view bytes) {
        out += "--" + boundary + crlf;
        out += "Content-Type: " + type + crlf;
        if (!disposition.empty())
            out += "Content-Disposition: " + disposition + crlf;
        // The std::string is needed because a literal and the crlf pointer cannot be added
        // together.
        out += std::string("Content-Transfer-Encoding: base64") + crlf + crlf;
        out += base64(bytes);
        out += crlf;
    };
    part(bodyType, {}, message.body);
    for (const MailAttachment& file : message.attachments) {
        std::string name = singleLine(file.fileName);
        // A quote would end the quoted file name early and a backslash would escape what follows,
        // so a"b.txt becomes a_b.txt.
        for (char& c : name)
            if (c == '"' || c == '\\')
                c = '_';
        const std::string quoted = "\"" + (isPlainAscii(name) ? name : encodeHeaderText(name)) + "\"";
        part(singleLine(file.mimeType.empty() ? "application/octet-stream" : file.mimeType) + "; name=" + quoted, "attachment; filename=" + quoted, file.bytes);
    }
    // The trailing "--" marks the end of the last part.
    out += "--" + boundary + "--" + crlf;
    return out;
}

}
