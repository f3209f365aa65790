/*
 * Turns a finished report into PDF bytes or a picture and stores either one by the file name's
 * ending. Both forms go through CheckupReportPage::draw, so a layout change shows in both.
 */
#include "app/model/report/CheckupReportFile.h"

#include "app/model/core/WholeFile.h"

#include "app/model/report/CheckupReportPage.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PdfDocument.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

std::string extensionOf(const fs::path& file)
{
    std::string extension = file.extension().string();
    // The characters pass as unsigned char because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}

std::string CheckupReportFile::pdf(const CheckupReport& report, std::string& error)
{
    return platform::PdfDocument::render(CheckupReportPage::size, title, [&](platform::Canvas& canvas) { CheckupReportPage::draw(canvas, report); }, error);
}

std::shared_ptr<platform::Image> CheckupReportFile::picture(const CheckupReport& report, double scale)
{
    // Width and height are rounded to whole pixels. The scale is passed on too, since the page
    // draws in its own units whatever the picture's size.
    auto image = platform::Image::create(static_cast<int>(std::lround(CheckupReportPage::size.width * scale)),
        static_cast<int>(std::lround(CheckupReportPage::size.height * scale)), scale);
    platform::Canvas canvas(*image);
    CheckupReportPage::draw(canvas, report);
    return image;
}

bool CheckupReportFile::isPdfName(const fs::path& file)
{
    return extensionOf(file) == ".pdf";
}

bool CheckupReportFile::isPngName(const fs::path& file)
{
    return extensionOf(file) == ".png";
}

bool CheckupReportFile::write(const CheckupReport& report, const fs::path& file, std::string& error)
{
    std::string bytes;
    // The bytes are complete before WholeFile sees the target, so a failed rendering leaves an
    // earlier report untouched. Here pdf() has already set `error`; the PNG branch has to set its
    // own.
    if (isPdfName(file)) {
        bytes = pdf(report, error);
        if (bytes.empty())
            return false;
    } else if (isPngName(file)) {
        const auto png = picture(report)->encodePNG();
        if (png.empty()) {
            error = "the picture could not be encoded";
            return false;
        }
        bytes.assign(png.begin(), png.end());
    } else {
        error = file.string() + " must end in .pdf or .png";
        return false;
    }
    return WholeFile::write(file, bytes, error);
}
