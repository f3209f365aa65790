#pragma once

#include <iosfwd>

class CommandLine;

// `velnor report [--home DIR] --out FILE.pdf|FILE.png [--days N] [--now WHEN]` on the
// configured sandbox: writes the check-up summary and says where, or why it could not.
class ReportCommand {
public:
    // Exit code 0 when the file was written; 1 with the reason on `err` otherwise (no
    // database, no baby, a name that is no .pdf or .png, a file that cannot be written).
    static int run(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
};
