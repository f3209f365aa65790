#include "platform/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Clock.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <iomanip>

namespace platform {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool verbose = false;
    std::multiset<std::string> secrets;
    std::set<std::string> forms;
};

LogState& state()
{
    static LogState s;
    return s;
}

std::string percentEncoded(const std::string& s, bool plusForSpace, bool lowerHex = false)
{
    const char* hex = lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ' && plusForSpace) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string xmlEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

void rebuildForms(LogState& s)
{
    s.forms.clear();
    for (auto& secret : s.secrets) {
        s.forms.insert(secret);
        s.forms.insert(percentEncoded(secret, false));
        // Lower-case hex digits only; lowering the whole text would miss a secret with capitals.
        s.forms.insert(percentEncoded(secret, false, true));
        s.forms.insert(percentEncoded(secret, true));
        s.forms.insert(xmlEscaped(secret));
    }
}

bool containsLocked(LogState& s, std::string_view line)
{
    for (auto& form : s.forms)
        if (!form.empty() && line.find(form) != std::string_view::npos)
            return true;
    return false;
}

void write(const char* level, std::string_view line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.file.is_open() && !s.verbose)
        return;
    std::string text = containsLocked(s, line) ? std::string("[a line holding a secret was left out]") : std::string(line);
    auto t = Clock::toLocal(RealClock().now());
    std::ostringstream stamp;
    stamp << std::setfill('0') << t.year << '-' << std::setw(2) << t.month << '-' << std::setw(2) << t.day << ' '
          << std::setw(2) << t.hour << ':' << std::setw(2) << t.minute << ':' << std::setw(2) << t.second;
    std::string out = stamp.str() + " " + level + " " + text + "\n";
    if (s.file.is_open()) {
        s.file << out;
        s.file.flush();
    }
    if (s.verbose)
        std::cerr << out;
}

}

void Log::setFile(const std::filesystem::path& path)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open())
        s.file.close();
    if (path.empty())
        return;
    // The log holds profile values and phone numbers: made for its owner only, and an older
    // log open to others is narrowed.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    s.file.open(path, std::ios::app);
}

void Log::setVerbose(bool verbose)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
}

void Log::addSecret(const std::string& secret)
{
    if (secret.empty())
        return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.insert(secret);
    rebuildForms(s);
}

void Log::removeSecret(const std::string& secret)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.secrets.find(secret);
    if (it != s.secrets.end())
        s.secrets.erase(it);
    rebuildForms(s);
}

void Log::clearSecrets()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.clear();
    s.forms.clear();
}

bool Log::containsSecret(std::string_view line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return containsLocked(s, line);
}

void Log::debug(std::string_view line) { write("debug", line); }
void Log::info(std::string_view line) { write("info", line); }
void Log::error(std::string_view line) { write("error", line); }

}
