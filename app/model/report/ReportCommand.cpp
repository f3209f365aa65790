/*
 * Checks the target's name, builds the report and writes it, then prints one line on `out` or the
 * reason on `err`. The name is judged before the shared clock is replaced or a report is built, so
 * a wrong ending leaves no trace.
 */
#include "app/model/report/ReportCommand.h"

#include "app/model/core/CommandLine.h"
#include "app/model/report/CheckupReport.h"
#include "app/model/report/CheckupReportFile.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"

#include <ostream>

int ReportCommand::run(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    const auto& target = commandLine.reportTarget();
    if (!CheckupReportFile::isPdfName(target) && !CheckupReportFile::isPngName(target)) {
        err << "velnor: " << target.string() << " must end in .pdf or .png\n";
        return 1;
    }
    // A report for another moment (the pictures of the documentation) runs on a clock that stands there.
    if (auto now = commandLine.reportNow())
        platform::Clock::setShared(std::make_shared<platform::VirtualClock>(platform::calendar::toEpoch(*now)));
    // Shared by both steps: without a report the || skips the write, so the reason printed belongs
    // to the step that failed.
    std::string error;
    auto report = CheckupReport::make(commandLine.reportDays(), error);
    if (!report || !CheckupReportFile::write(*report, target, error)) {
        err << "velnor: " << error << "\n";
        return 1;
    }
    out << "wrote the check-up summary of " << report->name << " (" << report->ageText << ", the last " << report->charts.days.size()
        << " days) to " << target.string() << "\n";
    return 0;
}
