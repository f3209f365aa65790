#include "platform/ui/ClassName.h"

#include <cxxabi.h>
#include <cstdlib>

namespace ui {

std::string readableClassName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (name.rfind("ui::", 0) == 0)
        name = name.substr(4);
    // A class kept private to one source file (the window's layers) is named plainly too.
    const std::string anonymous = "(anonymous namespace)::";
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
        name.erase(at, anonymous.size());
    return name;
}

}
