/*
 * Builds an account's dated messages from two sources: fixed tips, whose dates are computed from
 * the account's creation time at each call, and reminders, which are derived from a check-up
 * profile and kept in the store. deriveReminders writes those rows when a profile is handed in,
 * and due later reads them back, merges them with the tips and returns the requested time window.
 * Both sides meet in the datestr text form, on which filtering and sorting rely.
 */
#include "backend/data/AlertMessages.h"

#include "backend/server/TimeText.h"

#include <algorithm>

namespace velnor::backend {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr int kTipsAtStart = 3;
// A reminder is due three days before its check-up, at nine in the morning.
constexpr std::int64_t kReminderLead = 3 * kDay - 9 * 60 * 60;

// The index is the slot number: it must stay in step with the names in slotName and with the loop
// bound of 8 in deriveReminders.
const char* const kSlotFields[] = {"InitialCheckup", "RCheckup_1st", "RCheckup_2nd", "RCheckup_3rd",
    "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th"};

std::string slotName(int slot)
{
    static const char* const names[] = {"首次产检", "第1次复检", "第2次复检", "第3次复检", "第4次复检",
        "第5次复检", "第6次复检", "第7次复检"};
    return names[slot];
}

std::string value(const FieldValues& values, const std::string& name)
{
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

}

const std::vector<std::string>& AlertMessages::tips()
{
    // A tip's position sets its date, so inserting one shifts those behind it: a reader already
    // past that date misses the new tip and gets an old one again.
    static const std::vector<std::string> list {
        "欢迎使用宝宝日记！记录宝宝的每一次喂奶、睡眠和换尿布，了解宝宝的作息规律。",
        "新生儿每天需要睡16到20个小时，白天和夜里都会醒来吃奶，这是正常的。",
        "母乳是宝宝最好的食物，建议纯母乳喂养到6个月。",
        "给宝宝洗澡时水温以37到40度为宜，先放冷水再放热水，用手肘试温。",
        "宝宝的脐带通常在出生后1到2周脱落，期间保持干燥清洁即可。",
        "每次喂奶后竖抱宝宝，轻拍后背帮助排出吞下的空气，可以减少吐奶。",
        "宝宝的大便颜色和次数会随喂养方式变化，出现白色或带血的大便请及时就医。",
        "让宝宝仰卧睡觉，床上不要放枕头、毛绒玩具和厚被子，可以降低窒息风险。",
        "按时接种疫苗是保护宝宝健康的重要方式，请记好每一次接种的日期。",
        "每天和宝宝说说话、唱唱歌，有助于宝宝的语言和情感发育。",
        "宝宝满月后可以每天做一会儿俯卧练习，锻炼颈部和背部的力量。",
        "妈妈也要注意休息和营养，产后情绪低落持续两周以上请寻求帮助。",
        "宝宝发烧超过38.5度、精神差或拒绝吃奶时，请尽快带宝宝就医。",
        "6个月左右可以开始添加辅食，从单一的含铁米粉开始，一次只添加一种新食物。",
    };
    return list;
}

std::vector<AlertMessage> AlertMessages::due(const AccountRef& account, const std::string& after, std::int64_t now)
{
    std::vector<AlertMessage> all;
    const auto& list = tips();
    for (size_t i = 0; i < list.size(); ++i) {
        // Tips 0, 1 and 2 fall 2, 1 and 0 seconds before creation, so their dates differ and keep
        // list order; tip 3 follows one day after creation, tip 13 eleven days after.
        std::int64_t offset = static_cast<std::int64_t>(i) < kTipsAtStart
            ? static_cast<std::int64_t>(i) - (kTipsAtStart - 1)
            : (static_cast<std::int64_t>(i) - (kTipsAtStart - 1)) * kDay;
        all.push_back({TimeText::datestr(account.created + offset), list[i]});
    }
    for (const auto& reminder : m_stores.reminders.forAccount(account.email))
        all.push_back({reminder.datestr, reminder.message});
    std::string until = TimeText::datestr(now);
    std::vector<AlertMessage> out;
    for (auto& message : all) {
        // Fixed-width digits compare as text in time order. The lower bound is exclusive, so
        // passing the last date received does not return that message again.
        if (message.datestr > after && message.datestr <= until)
            out.push_back(std::move(message));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.datestr < b.datestr; });
    return out;
}

void AlertMessages::deriveReminders(const AccountRef& account, const FieldValues& profile, std::int64_t now)
{
    std::vector<Reminder> reminders;
    std::string hospital = value(profile, "Hospital");
    std::string doctor = value(profile, "Doctor");
    auto today = TimeText::dayStart(TimeText::readable(now).substr(0, 10));
    for (int slot = 0; slot < 8; ++slot) {
        std::string date = value(profile, kSlotFields[slot]);
        auto dayStart = TimeText::dayStart(date);
        // Check-ups already past need no reminder.
        if (!dayStart || (today && *dayStart < *today))
            continue;
        std::string text = "产检提醒：您的" + slotName(slot) + "在" + date + "。";
        if (!hospital.empty())
            text += "医院：" + hospital + "。";
        if (!doctor.empty())
            text += "医生：" + doctor + "。";
        // A check-up on the 10th is due on the 7th at 09:00; if uploaded on the 9th, it is dated
        // now instead, so a reader whose last date is later than the 7th still gets it.
        std::int64_t dueAt = std::max(*dayStart - kReminderLead, now);
        reminders.push_back({slot, date, TimeText::datestr(dueAt), text});
    }
    m_stores.reminders.replace(account.email, reminders);
}

}
