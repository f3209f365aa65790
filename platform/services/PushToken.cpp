/*
 * Loads, makes, parses and prints the 32-byte push token. forSandbox() reads the stored digits
 * back through parse() and, when they don't hold up, makes a random token and writes its hex()
 * form in their place. printed() lays the same digits out in groups, and parse() accepts that
 * layout as well as the bare digits.
 */
#include "platform/services/PushToken.h"

#include "common/Hex.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

namespace hex = velnor::common::hex;

namespace platform {

namespace fs = std::filesystem;

namespace {

PushToken randomToken()
{
    std::random_device rd;
    PushToken::Bytes bytes;
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rd() & 0xff);
    return PushToken(bytes);
}

// Writes a ".tmp" file beside the target and renames it over the target, so a reader finds the old
// text or the new one, not half of it. The inner block closes the stream before the rename. An
// error from create_directories isn't checked here: a missing folder shows when the stream fails
// to open.
bool writeAtomically(const fs::path& file, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out || !(out << text << '\n'))
            return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

}

PushToken PushToken::forSandbox()
{
    // Two first uses at once (the push listener and a register) must agree on one token.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    fs::path file = Paths::library() / "PushToken";
    std::string stored;
    if (std::ifstream in(file); in)
        std::getline(in, stored);
    // A missing file leaves the text empty and fails this check too. Only the bare 64 digits pass;
    // the printed form has 73 characters (64 digits, 7 spaces, 2 brackets).
    if (stored.size() == byteCount * 2) {
        if (auto token = parse(stored))
            return *token;
    }
    PushToken token = randomToken();
    if (!writeAtomically(file, token.hex()))
        Log::error("the push token cannot be stored in " + file.string() + "; it lasts for this run only");
    return token;
}

std::optional<PushToken> PushToken::parse(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>')
        text = text.substr(1, text.size() - 2);
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') {
            // Spaces only between the groups of the printed form.
            if (digits.empty() || digits.size() % 8 != 0 || i + 1 == text.size() || text[i + 1] == ' ')
                return std::nullopt;
            continue;
        }
        if (hex::digitValue(c) < 0)
            return std::nullopt;
        digits += c;
    }
    if (digits.size() != byteCount * 2)
        return std::nullopt;
    Bytes bytes;
    // Two digits make one byte: "af" gives 10 * 16 + 15 = 175.
    for (std::size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<std::uint8_t>(hex::digitValue(digits[2 * i]) * 16 + hex::digitValue(digits[2 * i + 1]));
    return PushToken(bytes);
}

std::string PushToken::hex() const
{
    return hex::encoded(m_bytes, hex::Case::Lower);
}

std::string PushToken::printed() const
{
    std::string h = hex();
    std::string out = "<";
    for (std::size_t i = 0; i < h.size(); i += 8) {
        if (i)
            out += ' ';
        out += h.substr(i, 8);
    }
    out += '>';
    return out;
}

}
