/*
 * Moves the log's record files between the database and a zip file, a folder or, for import, one
 * single file, and turns the outcome into messages and an exit code. An export reads everything
 * into memory by way of readExport before it touches the target, then writes. An import first
 * gathers its files with collect, then opens the database and hands them one by one to
 * RecordExchange::importFile. The helpers pass their reason back through an error string, which
 * the two commands print behind "velnor: ".
 */
#include "app/model/records/RecordExchangeCommand.h"

#include "app/model/core/WholeFile.h"

#include "app/model/core/CommandLine.h"
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/ZipArchive.h"
#include "app/model/records/RecordExchangeProgress.h"

#include "platform/base/Paths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Goes by the name alone, not the content, and ignores case: "Log.ZIP" counts as a zip file.
bool isZipName(const fs::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can have.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".zip";
}

std::optional<std::string> readFile(const fs::path& file, std::string& error)
{
    // Binary mode keeps the bytes as stored, line ends included, on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + " cannot be read";
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = file.string() + " cannot be read";
        return std::nullopt;
    }
    return bytes;
}


// The export of the sandbox's database, read in one transaction so the files agree.
std::optional<RecordExchange::Files> readExport(std::string& error, const RecordExchange::Progress& progress = nullptr)
{
    // A missing database is an error for an export, so this comes before the calls that prepare
    // and open one. importFrom has no such test.
    if (!fs::exists(Database::path())) {
        error = "there is no database at " + Database::path().string() + ": nothing to export (is --home right?)";
        return std::nullopt;
    }
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen() || !db.executeScript("BEGIN")) {
        // BEGIN can fail without a recorded problem; CannotOpen then stands in, so that the
        // message never describes None.
        error = Database::describe(Database::problem() == DatabaseProblem::None ? DatabaseProblem::CannotOpen : Database::problem());
        return std::nullopt;
    }
    RecordExchange::Files files = RecordExchange::exportFiles(db, progress);
    db.executeScript("COMMIT");
    return files;
}

// The export files found at `source`, by file name; nothing with the reason.
std::optional<RecordExchange::Files> collect(const fs::path& source, std::ostream& out, std::string& error)
{
    RecordExchange::Files files;
    std::error_code ec;
    if (fs::is_directory(source, ec)) {
        for (const auto& name : RecordExchange::fileNames()) {
            // A folder need not hold the whole set: a missing file is passed over, while one that
            // is there but cannot be read ends the import.
            if (!fs::exists(source / name, ec))
                continue;
            auto bytes = readFile(source / name, error);
            if (!bytes)
                return std::nullopt;
            files[name] = std::move(*bytes);
        }
    } else if (!fs::exists(source, ec)) {
        error = source.string() + " does not exist";
        return std::nullopt;
    } else if (isZipName(source)) {
        auto entries = ZipArchive::read(source, error);
        if (!entries)
            return std::nullopt;
        for (auto& [entry, bytes] : *entries) {
            // Folders inside the archive are dropped from the name, so "backup/Feeding.csv" is
            // taken as "Feeding.csv". When two entries end in the same name, the first is kept.
            std::string name = fs::path(entry).filename().string();
            if (RecordExchange::isExportFile(name) && !files.count(name))
                files[name] = std::move(bytes);
            else
                out << source.filename().string() << ": " << entry << " is no file of an export and is skipped\n";
        }
    } else {
        auto bytes = readFile(source, error);
        if (!bytes)
            return std::nullopt;
        // A single file is taken under its own name, even one that is no export name; importFrom
        // passes such a file to importFile last.
        files[source.filename().string()] = std::move(*bytes);
    }
    // Only a folder or an archive can get here with nothing, since a single file has put its entry
    // in the map.
    if (files.empty()) {
        std::string names;
        for (const auto& name : RecordExchange::fileNames())
            names += (names.empty() ? "" : ", ") + name;
        error = source.string() + " holds none of the files of an export (" + names + ")";
        return std::nullopt;
    }
    return files;
}

}

int RecordExchangeCommand::run(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    // Progress is for a person watching: a pipe or a log file gets none of it.
    std::optional<RecordExchangeProgress> line;
    // Left empty, this means no progress. The lambda below refers to `line`, which therefore has
    // to outlive the export or import; it does, as both are locals of this call.
    RecordExchange::Progress progress;
    if (::isatty(STDERR_FILENO)) {
        line.emplace(err);
        progress = [&line](const std::string& file, std::size_t done, std::size_t total) { line->update(file, done, total); };
    }
    // Anything but Export is run as an import, so the caller must come here with one of these two
    // commands only.
    if (commandLine.command() == CommandLine::Command::Export)
        return exportTo(commandLine.exportTarget(), out, err, progress);
    return importFrom(commandLine.importSource(), out, err, progress);
}

bool RecordExchangeCommand::writeArchive(const fs::path& file, std::string& error)
{
    auto files = readExport(error);
    // The archive is written only when the read succeeded; `error` then holds the reason of
    // whichever step failed.
    return files && ZipArchive::write(file, *files, error);
}

int RecordExchangeCommand::exportTo(const fs::path& target, std::ostream& out, std::ostream& err, const RecordExchange::Progress& progress)
{
    std::string error;
    auto files = readExport(error, progress);
    if (!files) {
        err << "velnor: " << error << "\n";
        return 1;
    }
    if (isZipName(target)) {
        if (!ZipArchive::write(target, *files, error)) {
            err << "velnor: " << error << "\n";
            return 1;
        }
    } else {
        std::error_code ec;
        // The result is not looked at here: the folder may exist already, and the is_directory
        // test below decides for both cases.
        fs::create_directories(target, ec);
        if (!fs::is_directory(target, ec)) {
            err << "velnor: " << target.string() << " is not a folder that can be written\n";
            return 1;
        }
        for (const auto& [name, bytes] : *files) {
            // The first failed write ends the export; files written before it stay in the folder.
            if (!WholeFile::write(target / name, bytes, error)) {
                err << "velnor: " << error << "\n";
                return 1;
            }
        }
    }
    out << "exported to " << target.string() << ":";
    for (const auto& name : RecordExchange::fileNames())
        out << " " << name;
    out << "\n";
    return 0;
}

int RecordExchangeCommand::importFrom(const fs::path& source, std::ostream& out, std::ostream& err, const RecordExchange::Progress& progress)
{
    std::string error;
    auto files = collect(source, out, error);
    // The order matters: a source that gives no files ends the command before the sandbox or the
    // database is touched. Both steps leave their reason in `error`.
    if (!files || !platform::Paths::ensureSandbox(&error)) {
        err << "velnor: " << error << "\n";
        return 1;
    }
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen()) {
        DatabaseProblem problem = Database::problem();
        err << "velnor: " << Database::describe(problem == DatabaseProblem::None ? DatabaseProblem::CannotOpen : problem) << "\n";
        return 1;
    }
    auto profile = ProfileStore::read(db);
    // Without a stored profile the records are imported under an empty user id.
    const std::string userId = profile ? profile->uEmail : std::string();

    bool allRead = true;
    auto importOne = [&](const std::string& name, const std::string& bytes) {
        RecordExchange::Outcome outcome = RecordExchange::importFile(db, name, bytes, userId, progress);
        const std::size_t warnings = outcome.warnings.size();
        // With 23 warnings, 20 are printed in full and the line after them speaks of 3 more.
        for (std::size_t i = 0; i < std::min(warnings, warningsShown); ++i)
            err << outcome.warningLine(i) << "\n";
        if (warnings > warningsShown)
            err << outcome.file << ": " << warnings - warningsShown << " more rows with irregular fields, kept as they are\n";
        (outcome.ok ? out : err) << outcome.summary() << "\n";
        // One failed file makes the exit code 1 but does not stop the files after it.
        allRead = allRead && outcome.ok;
    };
    // Known files in their usual order, then whatever else was named (a single file).
    for (const auto& name : RecordExchange::fileNames())
        if (auto it = files->find(name); it != files->end())
            importOne(name, it->second);
    for (const auto& [name, bytes] : *files)
        if (!RecordExchange::isExportFile(name))
            importOne(name, bytes);
    db.close();
    // Done after failed files too, since others may have been imported.
    Database::checkpoint();
    return allRead ? 0 : 1;
}
