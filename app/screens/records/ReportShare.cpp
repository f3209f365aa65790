/*
 * Offers a sheet with two ways to pass on the check-up summary and carries out the chosen one.
 * Both ways build the report afresh through makeReport, turn it into a PDF or a picture and hand
 * that to a platform service, whose callback tells the outcome. The callbacks capture nothing, so
 * they do not need this object to be alive when they run.
 */
#include "app/screens/records/ReportShare.h"

#include "app/model/report/CheckupReport.h"
#include "app/model/report/CheckupReportFile.h"

#include "platform/base/Log.h"
#include "platform/graphics/Image.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/Services.h"
#include "platform/ui/Alert.h"

namespace {

void tell(const std::string& title, const std::string& message)
{
    ui::Alert::create(title, message, {}, "好")->show();
}

// The report of the sandbox now; an alert and nothing when it cannot be made.
std::optional<CheckupReport> makeReport(int days)
{
    std::string error;
    auto report = CheckupReport::make(days, error);
    if (!report) {
        // The cause goes to the log alone and the user sees a fixed text. The empty result is
        // still returned, and both callers stop on it without a second alert.
        platform::Log::error("check-up summary: " + error);
        tell("提示", "体检小结生成失败");
    }
    return report;
}

}

std::shared_ptr<ReportShare> ReportShare::create(int patternDays)
{
    return std::shared_ptr<ReportShare>(new ReportShare(patternDays));
}

void ReportShare::offer(const std::shared_ptr<ui::View>& view)
{
    // shared_from_this needs a shared owner, which create provides. The order of the two entries
    // has to match Entry, as the index of the tapped one comes back: 0 for mail, 1 for album.
    auto sheet = ui::ActionSheet::create(sheetTitle, std::static_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()), "取消", "",
        { "邮件发送", "存入相册" });
    sheet->showInView(view);
}

void ReportShare::clickedButtonAtIndex(ui::ActionSheet&, int index)
{
    // An index that is neither entry does nothing.
    if (index == Mail)
        sendByMail();
    else if (index == Album)
        saveToAlbum();
}

void ReportShare::sendByMail()
{
    auto& composer = platform::Services::shared().mail();
    // Asked first, so that no report is built that could not be mailed.
    if (!composer->canSendMail()) {
        tell({}, "请填写您的email地址");
        return;
    }
    auto report = makeReport(m_patternDays);
    if (!report)
        return;
    std::string error;
    std::string pdf = CheckupReportFile::pdf(*report, error);
    // An empty string is the sign of failure here, with the cause in error.
    if (pdf.empty()) {
        platform::Log::error("check-up summary: " + error);
        tell("提示", "体检小结生成失败");
        return;
    }
    platform::MailMessage message;
    message.subject = mailSubject;
    message.body = "附件是" + report->name + "的体检小结（" + platform::calendar::chineseDayText(report->today)
        + "）：生长曲线与百分位、近7天和近30天的平均、最近的作息规律和下次体检的日期，可打印后带去体检。";
    message.attachments.push_back({ CheckupReportFile::pdfFileName, "application/pdf", std::move(pdf) });
    composer->present(std::move(message), [](platform::MailResult result, const std::string& mailError) {
        if (!mailError.empty())
            platform::Log::error("check-up summary mail: " + mailError);
        // Any other result ends without an alert.
        if (result == platform::MailResult::Sent || result == platform::MailResult::Failed)
            ui::Alert::create("电邮", result == platform::MailResult::Sent ? "发送成功" : "发送失败", {}, "Ok")->show();
    });
}

void ReportShare::saveToAlbum()
{
    auto report = makeReport(m_patternDays);
    if (!report)
        return;
    platform::Services::shared().photoAlbum()->save(*CheckupReportFile::picture(*report), [](const std::filesystem::path&, const std::string& error) {
        if (!error.empty())
            platform::Log::error("check-up summary picture: " + error);
        tell("提示", error.empty() ? "体检小结已存入相册" : "体检小结保存失败");
    });
}
