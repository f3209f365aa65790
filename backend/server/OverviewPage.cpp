/*
 * Builds an HTML page from what the stores hold and serves the outbox pictures that the page links
 * to. install registers both routes; page reads the stores section by section, appends a table for
 * each to one string and sends it at the end. Text from the stores goes through cell, which cuts
 * and escapes it, and the finished cells go through row, which only wraps them in tags. Accounts
 * and wish lists follow one shared page number, while the recent lists show a fixed number of
 * rows.
 */
#include "backend/server/OverviewPage.h"

#include "backend/server/TimeText.h"
#include "common/XmlWriter.h"

#include <httplib.h>

#include <charconv>

namespace velnor::backend {

namespace {

constexpr std::int64_t kAccountsPerPage = 50;
constexpr std::int64_t kWishListsPerPage = 50;
constexpr int kRecentRows = 30;
constexpr size_t kBabiesShown = 5;

// A value as a cell shows it: at most OverviewPage::kCellChars characters (a cut one ends in
// "…"), escaped.
std::string cell(const std::string& text)
{
    // Counts characters, not bytes: UTF-8 continuation bytes look like 10xxxxxx and are skipped.
    // At the lead byte of character 201, i is the length of the first 200 whole characters, so the
    // cut never splits one. Cutting comes before escaping so that no entity such as &amp; is cut
    // in half.
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (++chars > OverviewPage::kCellChars)
            return common::XmlWriter::escape(text.substr(0, i)) + "…";
    }
    return common::XmlWriter::escape(text);
}

// The cells go in as they are, so that a cell may hold an img tag. The caller must pass stored
// text through cell first.
std::string row(std::initializer_list<std::string> cells, const char* tag = "td")
{
    std::string out = "<tr>";
    for (const auto& c : cells)
        out += std::string("<") + tag + ">" + c + "</" + tag + ">";
    return out + "</tr>";
}

// The names the app gives the kinds on its record screens.
const char* kindName(char kind)
{
    switch (kind) {
    case 'S': return "睡眠 Sleeping";
    case 'F': return "进食 Feeding";
    case 'D': return "尿片 Diapers";
    case 'G': return "成长 Growth";
    default: return "其他 Others";
    }
}

// A missing, malformed or out-of-range page falls back to 1, as with "", "2x" or "0". The upper
// bound keeps the row offset small: (1000000 - 1) * 50 is just under 50 million.
std::int64_t pageNumber(const httplib::Request& request)
{
    std::string text = request.get_param_value("page");
    std::int64_t page = 1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    return error == std::errc() && end == text.data() + text.size() && page >= 1 && page <= 1'000'000 ? page : 1;
}

std::string pageLinks(std::int64_t page, std::int64_t pages)
{
    std::string out = "<p class=\"pages\">page " + std::to_string(page) + " of " + std::to_string(pages);
    if (page > 1)
        out += " · <a href=\"/?page=" + std::to_string(page - 1) + "\">« previous</a>";
    if (page < pages)
        out += " · <a href=\"/?page=" + std::to_string(page + 1) + "\">next »</a>";
    return out + "</p>";
}

}

bool OverviewPage::shownOn(const std::string& host)
{
    // rfind with position 0 can match only at the start, so it is a prefix test. The bracketed
    // form is listed because Options keeps the brackets of an IPv6 host.
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

void OverviewPage::install(httplib::Server& server)
{
    // Both handlers capture this, so the OverviewPage must outlive the server's use of them.
    server.Get("/", [this](const httplib::Request& q, httplib::Response& r) { page(q, r); });
    // At most 18 digits match, which keeps the number within the range of std::stoll in
    // outboxPicture.
    server.Get(R"(/outbox/([0-9]{1,18})\.jpg)", [this](const httplib::Request& q, httplib::Response& r) { outboxPicture(q, r); });
}

void OverviewPage::page(const httplib::Request& request, httplib::Response& response)
{
    std::int64_t page = pageNumber(request);
    // Rounds up, and the longer list decides: 101 accounts give (101 + 49) / 50 = 3 pages, 20 wish
    // lists give 1, so there are 3. Past its own end the shorter list has no rows left to show.
    // Two empty lists still make one page.
    std::int64_t pages = std::max<std::int64_t>(1,
        std::max((m_stores.accounts.count() + kAccountsPerPage - 1) / kAccountsPerPage,
            (m_stores.wishLists.count() + kWishListsPerPage - 1) / kWishListsPerPage));
    std::string body = "<h1>velnor-backend</h1><p>Stand-in account server (/mobile/), data server (/data/) "
                       "and Weibo open API (/weibo/). Read-only overview; accounts and wish lists in pages, "
                       "long values cut.</p>";

    body += "<h2>Accounts</h2>" + pageLinks(page, pages) + "<table>"
        + row({"id", "e-mail", "user name", "nickname", "partner", "babies", "created"}, "th");
    for (const auto& a : m_stores.accounts.page((page - 1) * kAccountsPerPage, kAccountsPerPage)) {
        auto babies = m_stores.accounts.babies(a.email);
        std::string names;
        // The names are escaped one by one here because the joined text goes into row unchanged.
        // With 7 babies, 5 are named and ", … (7)" follows.
        for (size_t i = 0; i < babies.size() && i < kBabiesShown; ++i)
            names += (names.empty() ? "" : ", ") + cell(babies[i].nickname) + " (" + cell(babies[i].birthday) + ")";
        if (babies.size() > kBabiesShown)
            names += ", … (" + std::to_string(babies.size()) + ")";
        body += row({std::to_string(a.id), cell(a.email), cell(a.username), cell(a.nickname), cell(a.parentNickname), names,
            TimeText::readable(a.created)});
    }
    body += "</table>";

    body += "<h2>Records per kind</h2><table>" + row({"kind", "live", "with deleted"}, "th");
    auto live = m_stores.activities.countsByKind(false);
    auto all = m_stores.activities.countsByKind(true);
    // Fixes the order of the rows; 'O' has no case of its own in kindName and gets its default.
    for (char kind : std::string("SFDGO"))
        body += row({kindName(kind), std::to_string(live[kind]), std::to_string(all[kind])});
    body += "</table>";

    body += "<h2>Recent records</h2><table>"
        + row({"account", "kind", "RecordID", "Date", "time", "values", "Content", "Action", "received"}, "th");
    for (const auto& r : m_stores.activities.recent(kRecentRows)) {
        // A record with a single time shows that; otherwise the start is shown, joined to the end
        // if there is one, as in "09:00–09:30".
        std::string time = r.time.empty() ? r.startTime + (r.endTime.empty() ? "" : "–" + r.endTime) : r.time;
        std::string values = r.volume + " " + r.foodType + " " + r.color + " " + r.height + " " + r.weight + " " + r.title;
        body += row({cell(r.email), kindName(r.kind), std::to_string(r.recordId), cell(r.date), cell(time), cell(values),
            cell(r.content), cell(r.action), TimeText::readable(r.received)});
    }
    body += "</table>";

    body += "<h2>MMS outbox</h2><table>" + row({"id", "account", "message", "numbers", "picture", "sent"}, "th");
    for (const auto& m : m_stores.outbox.recent(kRecentRows)) {
        // The browser fetches each picture through the second route, so the page itself carries no
        // image bytes.
        std::string picture = "<img src=\"/outbox/" + std::to_string(m.id) + ".jpg\" alt=\"\" width=\"130\">";
        body += row({std::to_string(m.id), cell(m.email), cell(m.content), cell(m.phoneNumbers), picture, TimeText::readable(m.sent)});
    }
    body += "</table>";

    body += "<h2>Wish lists</h2>" + pageLinks(page, pages) + "<table>"
        + row({"account", "baby", "items", "quantities", "message", "numbers"}, "th");
    // The store is given the cell limit too, but cell still has to run on the values because it
    // does the escaping.
    for (auto& [email, v] : m_stores.wishLists.page((page - 1) * kWishListsPerPage, kWishListsPerPage, kCellChars))
        body += row({cell(email), cell(v["Nickname"]), cell(v["ItemsName"]), cell(v["ItemsQty"]), cell(v["MsgText"]), cell(v["PhoneNumbers"])});
    body += "</table>";

    body += "<h2>Weibo posts</h2><table>" + row({"id", "user", "text", "picture", "posted"}, "th");
    for (const auto& p : m_stores.weibo.recentPosts(kRecentRows)) {
        std::string picture = p.hasPicture ? "<img src=\"/weibo/pic/" + std::to_string(p.id) + ".jpg\" alt=\"\" width=\"130\">" : "";
        body += row({std::to_string(p.id), cell(p.userName), cell(p.text), picture, TimeText::readable(p.created)});
    }
    body += "</table>";

    // Long values wrap inside their cell instead of widening the table.
    response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>velnor-backend</title>"
                         "<style>body{font-family:sans-serif}table{border-collapse:collapse}"
                         "td,th{border:1px solid #ccc;padding:2px 6px;vertical-align:top}"
                         "td{max-width:24em;overflow-wrap:anywhere;white-space:pre-wrap}</style></head><body>"
            + body + "</body></html>",
        "text/html; charset=utf-8");
}

void OverviewPage::outboxPicture(const httplib::Request& request, httplib::Response& response)
{
    // matches[1] is the digits caught by the route's pattern, so the conversion finds a number.
    auto bytes = m_stores.outbox.picture(std::stoll(request.matches[1]));
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/jpeg");
}

}
