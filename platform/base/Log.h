#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The debug log: a file in the sandbox, and stderr when verbose.
// Redaction: every secret registered with addSecret (the account password, the Weibo
// secrets) is watched for in its plain, percent-encoded and XML-escaped forms; a line that
// contains one is never written, a placeholder line is written instead.
//
// Lines are kept in memory and written to the file at most a second later (by a flusher
// thread), at once for an error line, on flush() and at exit: a line costs no system call
// and no time-zone lookup. Verbose mode writes every line to stderr as it comes.
class Log {
public:
    // While one lives on a thread, that thread's debug lines are written only in verbose
    // mode: for work that logs a summary line instead of a line per step (an upload run).
    class Summarised {
    public:
        Summarised();
        ~Summarised();
        Summarised(const Summarised&) = delete;
        Summarised& operator=(const Summarised&) = delete;

    private:
        bool m_previous;
    };

    // Writes every kept line to the file now.
    static void flush();

    static void setFile(const std::filesystem::path& path);
    static void setVerbose(bool verbose);
    static void addSecret(const std::string& secret);
    static void removeSecret(const std::string& secret);
    static void clearSecrets();
    // Whether `line` contains a registered secret in any watched form.
    static bool containsSecret(std::string_view line);

    // Whether a debug line from this thread would be written now: callers that build a costly
    // line ask first.
    static bool writesDebug();
    static void debug(std::string_view line);
    static void info(std::string_view line);
    static void error(std::string_view line);
};

}
