#pragma once

#include "platform/ui/ActionSheet.h"

#include <memory>

namespace ui {
class View;
}

// "生成体检小结" of the chart screens: a sheet offers the mail (the PDF as an attachment, as the
// export is mailed) and the album (the page as a picture); the outcome shows in an alert.
class ReportShare : public ui::ActionSheetDelegate, public std::enable_shared_from_this<ReportShare> {
public:
    enum Entry { Mail = 0, Album = 1 };
    static constexpr const char* sheetTitle = "体检小结";
    static constexpr const char* mailSubject = "体检小结";

    static std::shared_ptr<ReportShare> create(int patternDays);

    // Shows the sheet over `view`.
    void offer(const std::shared_ptr<ui::View>& view);

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    void sendByMail();
    void saveToAlbum();

private:
    explicit ReportShare(int patternDays)
        : m_patternDays(patternDays)
    {
    }
    int m_patternDays;
};
