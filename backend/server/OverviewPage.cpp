#include "backend/server/OverviewPage.h"

#include "backend/server/TimeText.h"
#include "common/XmlWriter.h"

#include <httplib.h>

namespace velnor::backend {

namespace {

std::string e(const std::string& text)
{
    return common::XmlWriter::escape(text);
}

std::string row(std::initializer_list<std::string> cells, const char* tag = "td")
{
    std::string out = "<tr>";
    for (const auto& cell : cells)
        out += std::string("<") + tag + ">" + cell + "</" + tag + ">";
    return out + "</tr>";
}

const char* kindName(char kind)
{
    switch (kind) {
    case 'S': return "睡眠 Sleeping";
    case 'F': return "喂养 Feeding";
    case 'D': return "尿布 Diapers";
    case 'G': return "成长 Growth";
    default: return "其他 Others";
    }
}

}

void OverviewPage::install(httplib::Server& server)
{
    server.Get("/", [this](const httplib::Request& q, httplib::Response& r) { page(q, r); });
    server.Get(R"(/outbox/([0-9]{1,18})\.jpg)", [this](const httplib::Request& q, httplib::Response& r) { outboxPicture(q, r); });
}

void OverviewPage::page(const httplib::Request&, httplib::Response& response)
{
    std::string body = "<h1>velnor-backend</h1><p>Stand-in account server (/mobile/), data server (/data/) "
                       "and Weibo open API (/weibo/). Read-only overview.</p>";

    body += "<h2>Accounts</h2><table>" + row({"id", "e-mail", "user name", "nickname", "partner", "babies", "created"}, "th");
    for (const auto& a : m_stores.accounts.all()) {
        auto babies = m_stores.accounts.babies(a.id);
        std::string names;
        for (const auto& b : babies)
            names += (names.empty() ? "" : ", ") + e(b.nickname) + " (" + e(b.birthday) + ")";
        body += row({std::to_string(a.id), e(a.email), e(a.username), e(a.nickname), e(a.parentNickname), names,
            TimeText::readable(a.created)});
    }
    body += "</table>";

    body += "<h2>Records per kind</h2><table>" + row({"kind", "live", "with deleted"}, "th");
    auto live = m_stores.activities.countsByKind(false);
    auto all = m_stores.activities.countsByKind(true);
    for (char kind : std::string("SFDGO"))
        body += row({kindName(kind), std::to_string(live[kind]), std::to_string(all[kind])});
    body += "</table>";

    body += "<h2>Recent records</h2><table>"
        + row({"account", "kind", "RecordID", "Date", "time", "values", "Content", "Action", "received"}, "th");
    for (const auto& r : m_stores.activities.recent(30)) {
        std::string time = r.time.empty() ? r.startTime + (r.endTime.empty() ? "" : "–" + r.endTime) : r.time;
        std::string values = r.volume + " " + r.foodType + " " + r.color + " " + r.height + " " + r.weight + " " + r.title;
        body += row({e(r.email), kindName(r.kind), std::to_string(r.recordId), e(r.date), e(time), e(values),
            e(r.content), e(r.action), TimeText::readable(r.received)});
    }
    body += "</table>";

    body += "<h2>MMS outbox</h2><table>" + row({"id", "account", "message", "numbers", "picture", "sent"}, "th");
    for (const auto& m : m_stores.outbox.recent(30)) {
        std::string picture = "<img src=\"/outbox/" + std::to_string(m.id) + ".jpg\" alt=\"\" width=\"130\">";
        body += row({std::to_string(m.id), e(m.email), e(m.content), e(m.phoneNumbers), picture, TimeText::readable(m.sent)});
    }
    body += "</table>";

    body += "<h2>Wish lists</h2><table>" + row({"account", "baby", "items", "quantities", "message", "numbers"}, "th");
    for (const auto& [email, values] : m_stores.wishLists.all()) {
        auto v = values;
        body += row({e(email), e(v["Nickname"]), e(v["ItemsName"]), e(v["ItemsQty"]), e(v["MsgText"]), e(v["PhoneNumbers"])});
    }
    body += "</table>";

    body += "<h2>Weibo posts</h2><table>" + row({"id", "user", "text", "picture", "posted"}, "th");
    for (const auto& p : m_stores.weibo.recentPosts(30)) {
        std::string picture = p.hasPicture ? "<img src=\"/weibo/pic/" + std::to_string(p.id) + ".jpg\" alt=\"\" width=\"130\">" : "";
        body += row({std::to_string(p.id), e(p.userName), e(p.text), picture, TimeText::readable(p.created)});
    }
    body += "</table>";

    response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>velnor-backend</title>"
                         "<style>body{font-family:sans-serif}table{border-collapse:collapse}"
                         "td,th{border:1px solid #ccc;padding:2px 6px}</style></head><body>"
            + body + "</body></html>",
        "text/html; charset=utf-8");
}

void OverviewPage::outboxPicture(const httplib::Request& request, httplib::Response& response)
{
    auto bytes = m_stores.outbox.picture(std::stoll(request.matches[1]));
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/jpeg");
}

}
