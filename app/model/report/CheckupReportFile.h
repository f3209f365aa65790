#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Image;
}
class CheckupReport;

// The check-up summary as a file: a one-page PDF, or the same page as a picture.
class CheckupReportFile {
public:
    static constexpr const char* title = "体检小结";
    static constexpr const char* pdfFileName = "velnor-checkup.pdf";
    static constexpr double pictureScale = 2;

    // The PDF's bytes; empty with the reason when it could not be made.
    static std::string pdf(const CheckupReport& report, std::string& error);
    // The page at `scale` pixels a point (1191 x 1684 pixels at 2x).
    static std::shared_ptr<platform::Image> picture(const CheckupReport& report, double scale = pictureScale);

    // Whether a name ends in ".pdf" or ".png" (any case): what write() can make.
    static bool isPdfName(const std::filesystem::path& file);
    static bool isPngName(const std::filesystem::path& file);
    // Writes the PDF or the picture by the name's ending, through a temporary file renamed
    // over `file`, so an earlier report is replaced whole or kept; false with the reason.
    static bool write(const CheckupReport& report, const std::filesystem::path& file, std::string& error);
};
