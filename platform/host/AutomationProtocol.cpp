#include "platform/host/AutomationProtocol.h"

#include "platform/host/AutomationState.h"
#include "platform/host/CommandLine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/LocalDateTime.h"
#include "platform/host/PlatformEvents.h"
#include "platform/ui/Application.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace platform::host {

namespace {

// Answers keep their keys in the order written: "ok" first, then the rest as documented.
using json = nlohmann::ordered_json;
using Handler = std::function<json(HeadlessHost&, const CommandLine&)>;

json okAnswer()
{
    return { { "ok", true } };
}

json errorAnswer(const std::string& error)
{
    return { { "ok", false }, { "error", error } };
}

json answer(const CommandResult& result)
{
    return result ? okAnswer() : errorAnswer(result.error);
}

json usage(const std::string& form)
{
    return errorAnswer("usage: " + form);
}

// The range is tested before the cast, so 3000000000 gives none instead of a wrapped int. Callers
// treat none as a usage error.
std::optional<int> intArgument(const CommandLine& line, std::size_t index)
{
    auto value = line.integer(index);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// Negative numbers stand for "no value" here: -1 becomes null, while 0 stays 0.
json nullableInt(int value)
{
    return value < 0 ? json(nullptr) : json(value);
}

// A command that takes a text: the rest of the line, which must not be empty.
Handler textCommand(std::string form, CommandResult (HeadlessHost::*call)(const std::string&))
{
    // Captured by value, because the handler sits in the static table long after this call has
    // returned.
    return [form, call](HeadlessHost& host, const CommandLine& line) {
        std::string text = line.restFrom(0);
        if (text.empty())
            return usage(form);
        return answer((host.*call)(text));
    };
}

// The ordinal after a tap-by command's tag, text or picture: none when the line has only the
// one argument; a text or picture name that itself ends in a blank and a number is quoted.
struct Ordinal {
    // False means the line has no ordinal; value then stays 0 and must not be used.
    bool given = false;
    int value = 0;
};

// Has three outcomes. For "Level 3" and index 1 it gives the ordinal 3. A word that is quoted,
// absent or not an integer gives an Ordinal with given false, so the caller can take it as text.
// An integer that cannot be an ordinal, such as 0 or one beyond int, gives none, which callers
// report as a usage error.
std::optional<Ordinal> ordinalArgument(const CommandLine& line, std::size_t index)
{
    if (line.count() <= index || line.quoted(index) || !line.integer(index))
        return Ordinal {};
    auto value = intArgument(line, index);
    if (line.count() != index + 1 || !value || *value < 1)
        return std::nullopt;
    return Ordinal { true, *value };
}

// tap-text TEXT [N] / tap-picture NAME [N]: the rest of the line, or one word and N.
Handler tapByText(std::string form, CommandResult (HeadlessHost::*topmost)(const std::string&),
    CommandResult (HeadlessHost::*nth)(const std::string&, int))
{
    return [form, topmost, nth](HeadlessHost& host, const CommandLine& line) {
        // Only a line of exactly two words can carry an ordinal. "Level 3" taps the third "Level",
        // whereas "Buy 3 coins" has three words and is searched for as a whole. Two words without
        // a number at the end also fall through to the whole-text search.
        if (line.count() == 2) {
            auto ordinal = ordinalArgument(line, 1);
            if (!ordinal)
                return usage(form + " (N from 1)");
            if (ordinal->given)
                return answer((host.*nth)(line.word(0), ordinal->value));
        }
        std::string text = line.restFrom(0);
        if (text.empty())
            return usage(form);
        return answer((host.*topmost)(text));
    };
}

json tap(HeadlessHost& host, const CommandLine& line)
{
    auto x = line.number(0);
    auto y = line.number(1);
    // The count is tested as well as the values, so "tap 10 20 30" is refused rather than tapped
    // at 10, 20.
    if (line.count() != 2 || !x || !y)
        return usage("tap X Y");
    return answer(host.tap(*x, *y));
}

json tapTag(HeadlessHost& host, const CommandLine& line)
{
    auto tag = intArgument(line, 0);
    auto ordinal = ordinalArgument(line, 1);
    // The last test is needed because ordinalArgument() accepts a second word that is no number,
    // which suits the text commands. A tag has no text to extend, so "tap-tag 5 x" must fail here
    // instead of tapping tag 5.
    if (line.count() < 1 || line.count() > 2 || !tag || !ordinal || (line.count() == 2 && !ordinal->given))
        return usage("tap-tag TAG [N] (N from 1)");
    return answer(ordinal->given ? host.tapTag(*tag, ordinal->value) : host.tapTag(*tag));
}

json focusTag(HeadlessHost& host, const CommandLine& line)
{
    auto tag = intArgument(line, 0);
    if (line.count() != 1 || !tag)
        return usage("focus-tag TAG");
    return answer(host.focusTag(*tag));
}

json deleteKey(HeadlessHost& host, const CommandLine& line)
{
    // Without an argument one character is deleted; a count that is present but unreadable is an
    // error and does not fall back to 1.
    auto count = line.count() == 0 ? std::optional<int>(1) : intArgument(line, 0);
    if (line.count() > 1 || !count || *count < 1 || *count > 100000)
        return usage("delete [N] (N from 1)");
    return answer(host.deleteBackward(*count));
}

json returnKey(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() != 0)
        return usage("return");
    return answer(host.pressReturn());
}

json swipe(HeadlessHost& host, const CommandLine& line)
{
    std::optional<double> p[4];
    for (std::size_t i = 0; i < 4; ++i)
        p[i] = line.number(i);
    if (line.count() != 4 || !p[0] || !p[1] || !p[2] || !p[3])
        return usage("swipe X1 Y1 X2 Y2");
    return answer(host.swipe(*p[0], *p[1], *p[2], *p[3]));
}

json advance(HeadlessHost& host, const CommandLine& line)
{
    auto seconds = line.number(0);
    if (line.count() != 1 || !seconds || *seconds < 0)
        return usage("advance SECONDS (0 or more)");
    host.advance(*seconds);
    return okAnswer();
}

json settle(HeadlessHost& host, const CommandLine& line)
{
    // The limit defaults to 30 seconds only when no argument is given.
    auto seconds = line.count() == 0 ? std::optional<double>(30) : line.number(0);
    if (line.count() > 1 || !seconds || *seconds < 0)
        return usage("settle [SECONDS]");
    CommandResult result = host.settle(*seconds);
    return result ? okAnswer() : errorAnswer("settle: " + result.error);
}

json alert(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() != 0)
        return usage("alert");
    json result = okAnswer();
    // Having no alert is a normal answer, not an error: "ok" stays true and "alert" is null, so a
    // client tests that key.
    auto state = host.alert();
    if (!state) {
        result["alert"] = nullptr;
        return result;
    }
    json alert;
    alert["title"] = state->title;
    alert["message"] = state->message;
    alert["buttons"] = state->buttons;
    alert["tag"] = state->tag;
    result["alert"] = std::move(alert);
    return result;
}

json alertPress(HeadlessHost& host, const CommandLine& line)
{
    auto index = intArgument(line, 0);
    if (line.count() != 1 || !index)
        return usage("alert-press INDEX");
    return answer(host.alertPress(*index));
}

json top(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() != 0)
        return usage("top");
    StackState state = host.top();
    json result = okAnswer();
    result["stack"] = state.stack;
    result["title"] = state.title;
    // Both tab numbers go through nullableInt(), so a client sees null rather than a negative
    // index.
    result["tabSet"] = nullableInt(state.tabSet);
    result["tabSelected"] = nullableInt(state.tabSelected);
    result["top"] = state.top;
    return result;
}

json dump(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() != 0)
        return usage("dump");
    json result = okAnswer();
    result["tree"] = host.dump();
    return result;
}

json screenshot(HeadlessHost& host, const CommandLine& line)
{
    // The whole rest of the line is the path, so it may contain blanks.
    std::string path = line.restFrom(0);
    if (path.empty())
        return usage("screenshot PATH");
    return answer(host.screenshot(path));
}

json event(HeadlessHost& host, const CommandLine& line)
{
    const std::string& kind = line.word(0);
    PlatformEvents& events = host.events();
    // The count includes the kind itself: events without a payload need exactly 1, those with one
    // at least 2. A known kind with the wrong count matches no branch and ends at the last error,
    // as "event push" without its JSON does.
    if (kind == "become-active" && line.count() == 1)
        return answer(events.becomeActive());
    if (kind == "push" && line.count() >= 2)
        return answer(events.push(line.restFrom(1)));
    if (kind == "token" && line.count() >= 2)
        return answer(events.token(line.restFrom(1)));
    if (kind == "token-failure" && line.count() == 1)
        return answer(events.tokenFailure());
    if (kind == "shake" && line.count() == 1)
        return answer(events.shake());
    if (kind.empty())
        return usage("event become-active|push JSON|token HEX|token-failure|shake");
    return errorAnswer("event: unknown or malformed event \"" + line.restFrom(0) + "\"");
}

json pickPhoto(HeadlessHost& host, const CommandLine& line)
{
    std::string path = line.restFrom(0);
    if (path.empty())
        return usage("pick-photo PATH|cancel");
    // The word "cancel" is reserved, so a file of exactly that name has to be given with a
    // directory, as in "./cancel".
    if (path == "cancel")
        return answer(host.events().cancelPhotoPicker());
    return answer(host.events().pickPhoto(path));
}

json pickContact(HeadlessHost& host, const CommandLine& line)
{
    // Tested before the two-word form. With a second word, "cancel" is simply the contact's name.
    if (line.count() == 1 && line.word(0) == "cancel")
        return answer(host.events().cancelContactPicker());
    if (line.count() != 2)
        return usage("pick-contact NAME PHONE|cancel (quote a name with blanks)");
    return answer(host.events().pickContact(line.word(0), line.word(1)));
}

json pickDate(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() < 1 || line.count() > 2)
        return usage("pick-date YYYY-MM-DD [HH:MM]");
    // The word count was settled above, so a failure here means the date or time itself is
    // unreadable; the answer quotes it instead of repeating the usage.
    auto when = LocalDateTime::parse(line.word(0), line.word(1));
    if (!when)
        return errorAnswer("pick-date: \"" + line.restFrom(0) + "\" is not a date YYYY-MM-DD with an optional HH:MM");
    return answer(host.events().pickDate(*when));
}

json pickRow(HeadlessHost& host, const CommandLine& line)
{
    // Only the form is checked here. A negative or too large row still reaches pickRow(), whose
    // result decides the answer.
    auto row = intArgument(line, 0);
    if (line.count() != 1 || !row)
        return usage("pick-row INDEX");
    return answer(host.events().pickRow(*row));
}

json mail(HeadlessHost& host, const CommandLine& line)
{
    const std::string& result = line.word(0);
    // The closed list is enforced here, so mailResult() receives one of these four words and
    // nothing else.
    if (line.count() != 1 || (result != "sent" && result != "failed" && result != "cancelled" && result != "saved"))
        return usage("mail sent|failed|cancelled|saved");
    return answer(host.events().mailResult(result));
}

json camera(HeadlessHost& host, const CommandLine& line)
{
    const std::string& state = line.word(0);
    if (line.count() != 1 || (state != "on" && state != "off"))
        return usage("camera on|off");
    return answer(host.events().setCameraAvailable(state == "on"));
}

json player(HeadlessHost& host, const CommandLine& line)
{
    // "finish" acts on the player, while the bare command only reports its state. It has to come
    // before the count test below, which refuses any argument.
    if (line.count() == 1 && line.word(0) == "finish")
        return answer(host.finishPlayback());
    if (line.count() != 0)
        return usage("player [finish]");
    json result = okAnswer();
    auto state = host.player();
    if (!state) {
        result["player"] = nullptr;
        return result;
    }
    result["player"] = { { "address", state->address }, { "state", state->state }, { "fullscreen", state->fullscreen } };
    return result;
}

json quit(HeadlessHost& host, const CommandLine& line)
{
    if (line.count() != 0)
        return usage("quit");
    // The answer is built after this call, so requestQuit() has to return for the client to get
    // its ok.
    host.requestQuit();
    return okAnswer();
}

// Built on the first call and constant afterwards. tapText and tapPicture are each passed twice:
// the parameter types of tapByText() select the overload without an ordinal first, then the one
// with it. A new command needs an entry here, or execute() calls it unknown.
const std::map<std::string, Handler>& handlers()
{
    static const std::map<std::string, Handler> table {
        { "tap", tap },
        { "tap-tag", tapTag },
        { "tap-text", tapByText("tap-text TEXT [N]", &HeadlessHost::tapText, &HeadlessHost::tapText) },
        { "tap-picture", tapByText("tap-picture NAME [N]", &HeadlessHost::tapPicture, &HeadlessHost::tapPicture) },
        { "focus-tag", focusTag },
        { "type", textCommand("type TEXT (or type \"JSON STRING\" for a text with blanks at its ends)", &HeadlessHost::type) },
        { "delete", deleteKey },
        { "return", returnKey },
        { "swipe", swipe },
        { "advance", advance },
        { "settle", settle },
        { "alert", alert },
        { "alert-press", alertPress },
        { "alert-press-text", textCommand("alert-press-text TEXT", &HeadlessHost::alertPressText) },
        { "top", top },
        { "dump", dump },
        { "screenshot", screenshot },
        { "event", event },
        { "pick-photo", pickPhoto },
        { "pick-contact", pickContact },
        { "pick-date", pickDate },
        { "pick-row", pickRow },
        { "mail", mail },
        { "camera", camera },
        { "player", player },
        { "quit", quit },
    };
    return table;
}

// The indent of -1 gives compact output on one line; line breaks inside texts are escaped, so one
// answer never spans several lines.
std::string serialize(const json& value)
{
    // Texts from the app may hold broken UTF-8; they are replaced rather than ending the answer.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}

std::string AutomationProtocol::execute(HeadlessHost& host, const std::string& text)
{
    CommandLine line = CommandLine::parse(text);
    if (line.isEmpty())
        return {};
    if (!line.error().empty())
        return serialize(errorAnswer(line.error()));
    auto it = handlers().find(line.name());
    if (it == handlers().end()) {
        if (auto* app = dynamic_cast<AutomationState*>(host.application().get())) {
            std::vector<std::string> arguments;
            for (std::size_t i = 0; i < line.count(); ++i)
                arguments.push_back(line.word(i));
            if (auto answer = app->automationCommand(line.name(), arguments))
                return serialize(*answer);
        }
        return serialize(errorAnswer("unknown command \"" + line.name() + "\""));
    }
    try {
        return serialize(it->second(host, line));
    } catch (const std::exception& e) {
        return serialize(errorAnswer(line.name() + ": " + e.what()));
    } catch (...) {
        return serialize(errorAnswer(line.name() + ": failed"));
    }
}

}
