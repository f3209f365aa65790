#pragma once

#include <string>

namespace platform::host {

class HeadlessHost;

// The automation protocol: one command line in, one JSON object on one line out,
// {"ok":true, ...} or {"ok":false,"error":"..."}. Commands (window points, local time):
//   tap X Y | tap-tag TAG [N] | tap-text TEXT [N] | tap-picture NAME [N] | focus-tag TAG | type TEXT
//   delete [N] | return | swipe X1 Y1 X2 Y2 | advance SECONDS | settle [SECONDS]
//   alert | alert-press INDEX | alert-press-text TEXT | top | dump | screenshot PATH
//   event become-active | event push JSON | event token HEX | event token-failure | event shake
//   pick-photo PATH|cancel | pick-contact NAME PHONE|cancel | pick-date YYYY-MM-DD [HH:MM]
//   pick-row INDEX | mail sent|failed|cancelled|saved | camera on|off | player [finish] | quit
// Free texts (type, tap-text, tap-picture, alert-press-text) take the rest of the line, or
// one quoted JSON string for leading blanks and escapes. The tap-by commands take the topmost
// match, or with N the N-th (from 1) in reading order; a tap-text or tap-picture line of two
// words whose second is a whole number reads it as N (quote a text that ends in one). A blank line or a '#' comment is no
// command and answers nothing (an empty string). Errors name the command; nothing throws.
class AutomationProtocol {
public:
    static std::string execute(HeadlessHost& host, const std::string& line);
};

}
