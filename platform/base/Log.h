#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The debug log: a file in the sandbox, and stderr when verbose.
// Redaction: every secret registered with addSecret (the account password, the Weibo
// secrets) is watched for in its plain, percent-encoded and XML-escaped forms; a line that
// contains one is never written, a placeholder line is written instead.
class Log {
public:
    static void setFile(const std::filesystem::path& path);
    static void setVerbose(bool verbose);
    static void addSecret(const std::string& secret);
    static void removeSecret(const std::string& secret);
    static void clearSecrets();
    // Whether `line` contains a registered secret in any watched form.
    static bool containsSecret(std::string_view line);

    static void debug(std::string_view line);
    static void info(std::string_view line);
    static void error(std::string_view line);
};

}
