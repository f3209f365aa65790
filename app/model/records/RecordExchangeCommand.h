#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

class CommandLine;

// The `velnor export` and `velnor import` commands on the configured sandbox: where the files
// come from and go to (a .zip file, a folder, one CSV file) and what a person reads about it.
// The files themselves are RecordExchange's.
class RecordExchangeCommand {
public:
    // Exit code 0 when every file was written or read, 1 otherwise; each problem on `err`.
    static int run(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

    static int exportTo(const std::filesystem::path& target, std::ostream& out, std::ostream& err);
    static int importFrom(const std::filesystem::path& source, std::ostream& out, std::ostream& err);

    // The export as one zip file at `file` (the settings screen mails it); false with the reason.
    static bool writeArchive(const std::filesystem::path& file, std::string& error);
};
