/*
 * Opens the first library in a list of names that loads, then looks up its functions, keeping the
 * reason for a failure as text.
 */
#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(std::span<const char* const> names, const std::string& missing)
{
    for (const char* name : names) {
        if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
            m_name = name;
            return;
        }
    }
    const char* why = dlerror();
    m_failure = missing + ": " + (why ? why : "not found");
}

void* SharedLibrary::lookup(const char* symbol)
{
    if (!m_handle)
        return nullptr;
    void* address = dlsym(m_handle, symbol);
    // Only the first failure is kept; later missing symbols do not replace it.
    if (!address && m_failure.empty())
        m_failure = m_name + " lacks " + symbol + ", which the app needs";
    return address;
}

}
