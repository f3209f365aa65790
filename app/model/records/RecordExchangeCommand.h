#pragma once

#include "app/model/records/RecordExchange.h"

#include <filesystem>
#include <iosfwd>
#include <string>

class CommandLine;

// The `velnor export` and `velnor import` commands on the configured sandbox: where the files
// come from and go to (a .zip file, a folder, one CSV file) and what a person reads about it.
// The files themselves are RecordExchange's.
class RecordExchangeCommand {
public:
    // Exit code 0 when every file was written or read, 1 otherwise; each problem and warning
    // on `err`, the process's standard error, which also shows the progress of a long run
    // when it is a terminal.
    static int run(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

    static int exportTo(const std::filesystem::path& target, std::ostream& out, std::ostream& err,
        const RecordExchange::Progress& progress = nullptr);
    static int importFrom(const std::filesystem::path& source, std::ostream& out, std::ostream& err,
        const RecordExchange::Progress& progress = nullptr);

    // The most warnings printed for one file; the rest are counted.
    static constexpr std::size_t warningsShown = 20;

    // The export as one zip file at `file` (the settings screen mails it); false with the reason.
    static bool writeArchive(const std::filesystem::path& file, std::string& error);
};
