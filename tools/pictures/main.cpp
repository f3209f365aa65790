// velnor-pictures: draws the app's pictures from the picture table into the bundle.
//
//   velnor-pictures --table resources/images.tsv --out BUNDLE [--stamp FILE]
//   velnor-pictures --table resources/images.tsv --contact-sheet FILE [--filter TEXT] [--scale N]

#include "tools/pictures/ContactSheet.h"
#include "tools/pictures/PictureGenerator.h"
#include "tools/pictures/PictureTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Fontconfig stores its font patterns behind encoded offsets that LeakSanitizer cannot follow,
// so the font caches Pango builds look leaked at exit in a sanitizer build.
extern "C" const char* __lsan_default_suppressions();
// The LeakSanitizer runtime calls this by its exact C name, so it needs C linkage and must stay
// outside the unnamed namespace. In a build without the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options();
// Found by name in the same way; this setting keeps the list of matched suppressions out of the
// tool's output.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

// Status 2 marks a wrong command line, while work that fails returns 1 from main.
int usage()
{
    std::fprintf(stderr,
                 "usage: velnor-pictures --table FILE (--out DIR [--stamp FILE] | --contact-sheet FILE [--filter TEXT] [--columns N] [--cell W H] [--scale N])\n");
    return 2;
}

}

// Reads the options, loads the table once and then writes the bundle, the contact sheet or both,
// in that order. The first failure ends the run, so no sheet is written after a failed bundle.
int main(int argc, char** argv)
{
    std::string tablePath;
    std::string outDir;
    std::string stampPath;
    std::string sheetPath;
    velnor::pictures::ContactSheet::Options sheetOptions;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the option's value, so the loop does not read that value as an option. At
        // the end of the arguments it gives an empty string, which the checks after the loop
        // refuse for a path like --table, and for --scale, where atof makes it 0.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                return {};
            return argv[++i];
        };
        if (arg == "--table")
            tablePath = value();
        else if (arg == "--out")
            outDir = value();
        else if (arg == "--stamp")
            stampPath = value();
        else if (arg == "--contact-sheet")
            sheetPath = value();
        else if (arg == "--filter")
            sheetOptions.filter = value();
        else if (arg == "--columns")
            sheetOptions.columns = std::atoi(value().c_str());
        else if (arg == "--cell") {
            // Two separate statements fix the order of reading: "--cell 200 120" is width 200,
            // then height 120.
            sheetOptions.cellWidth = std::atof(value().c_str());
            sheetOptions.pictureHeight = std::atof(value().c_str());
        } else if (arg == "--scale")
            sheetOptions.scale = std::atof(value().c_str());
        else
            return usage();
    }
    // Checked after the loop, so that options may come in any order. Text that is not a number
    // turns into 0 in atof and is refused here too.
    if (tablePath.empty() || (outDir.empty() && sheetPath.empty()) || sheetOptions.scale <= 0 || sheetOptions.cellWidth <= 0
        || sheetOptions.pictureHeight <= 0)
        return usage();

    auto table = velnor::pictures::PictureTable::load(tablePath);
    if (!table.ok()) {
        std::fprintf(stderr, "velnor-pictures: %s\n", table.error().c_str());
        return 1;
    }
    if (!outDir.empty()) {
        auto result = velnor::pictures::PictureGenerator::generate(table, outDir);
        if (!result.ok) {
            std::fprintf(stderr, "velnor-pictures: %s\n", result.error.c_str());
            return 1;
        }
        for (const auto& warning : result.warnings)
            std::fprintf(stderr, "velnor-pictures: warning: %s\n", warning.c_str());
        std::printf("velnor-pictures: %d files in %s\n", result.written, outDir.c_str());
        // Reached only once the pictures are generated, so a failed generation leaves an earlier
        // stamp untouched.
        if (!stampPath.empty()) {
            std::ofstream stamp(stampPath, std::ios::trunc);
            stamp << result.written << " files\n";
            // A failed open also leaves the stream in a failed state, so this one test covers the
            // opening as well.
            if (!stamp) {
                std::fprintf(stderr, "velnor-pictures: cannot write %s\n", stampPath.c_str());
                return 1;
            }
        }
    }
    if (!sheetPath.empty()) {
        auto problem = velnor::pictures::ContactSheet::write(table, sheetPath, sheetOptions);
        // An empty string means the sheet was written; otherwise it holds the message to print.
        if (!problem.empty()) {
            std::fprintf(stderr, "velnor-pictures: %s\n", problem.c_str());
            return 1;
        }
    }
    return 0;
}
