#pragma once

#include <span>
#include <string>

namespace platform {

// A library opened when it is first needed (dlopen) instead of by the loader at every start:
// for libraries that pull in many others and that only some of the app's work needs. Its
// functions are looked up by name and called through the pointers. It is never closed, so
// the pointers stay good for the life of the process.
class SharedLibrary {
public:
    // Opens the first of `names` that loads; `missing` tells the user what to install when
    // none does.
    SharedLibrary(std::span<const char* const> names, const std::string& missing);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Looks `symbol` up into `function`; a function that is not there makes the library
    // unusable.
    template<typename Function>
    void resolve(Function& function, const char* symbol)
    {
        function = reinterpret_cast<Function>(lookup(symbol));
    }

    // Empty while the library is open and every function looked up was found; else why not.
    const std::string& failure() const { return m_failure; }

private:
    void* lookup(const char* symbol);

    void* m_handle = nullptr;
    std::string m_name;
    std::string m_failure;
};

// The functions of a library, which is opened on the first call. `Functions` is a table of
// pointers with static members `names` (the files to try) and `missing` (what to install),
// and a constructor that looks its functions up in the SharedLibrary it is given.
template<typename Functions>
class LibraryFunctions {
public:
    // The table; nullptr when the library cannot be opened or lacks a function.
    static const Functions* get()
    {
        const Opened& opened = open();
        return opened.library.failure().empty() ? &opened.functions : nullptr;
    }
    // Why get() gives nullptr; empty while it does not.
    static const std::string& unavailable() { return open().library.failure(); }

private:
    struct Opened {
        SharedLibrary library { Functions::names, Functions::missing };
        Functions functions { library };
    };
    static const Opened& open()
    {
        static const Opened opened;
        return opened;
    }
};

}
