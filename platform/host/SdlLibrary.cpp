#include "platform/host/SdlLibrary.h"

#include "platform/base/SharedLibrary.h"

namespace platform::host {

namespace {

struct LoadedSdl {
    LoadedSdl()
        : library({ "libSDL2-2.0.so.0", "libSDL2.so" }, "SDL is not installed (the libsdl2-2.0-0 package opens the window)")
    {
        library.resolve(functions.CreateRenderer, "SDL_CreateRenderer");
        library.resolve(functions.CreateTexture, "SDL_CreateTexture");
        library.resolve(functions.CreateWindow, "SDL_CreateWindow");
        library.resolve(functions.DestroyRenderer, "SDL_DestroyRenderer");
        library.resolve(functions.DestroyTexture, "SDL_DestroyTexture");
        library.resolve(functions.DestroyWindow, "SDL_DestroyWindow");
        library.resolve(functions.GetClipboardText, "SDL_GetClipboardText");
        library.resolve(functions.GetError, "SDL_GetError");
        library.resolve(functions.GetWindowID, "SDL_GetWindowID");
        library.resolve(functions.HasClipboardText, "SDL_HasClipboardText");
        library.resolve(functions.InitSubSystem, "SDL_InitSubSystem");
        library.resolve(functions.PollEvent, "SDL_PollEvent");
        library.resolve(functions.Quit, "SDL_Quit");
        library.resolve(functions.QuitSubSystem, "SDL_QuitSubSystem");
        library.resolve(functions.RenderClear, "SDL_RenderClear");
        library.resolve(functions.RenderCopy, "SDL_RenderCopy");
        library.resolve(functions.RenderPresent, "SDL_RenderPresent");
        library.resolve(functions.RenderSetLogicalSize, "SDL_RenderSetLogicalSize");
        library.resolve(functions.SetHint, "SDL_SetHint");
        library.resolve(functions.SetHintWithPriority, "SDL_SetHintWithPriority");
        library.resolve(functions.SetRenderDrawColor, "SDL_SetRenderDrawColor");
        library.resolve(functions.SetTextInputRect, "SDL_SetTextInputRect");
        library.resolve(functions.SetWindowMinimumSize, "SDL_SetWindowMinimumSize");
        library.resolve(functions.StartTextInput, "SDL_StartTextInput");
        library.resolve(functions.StopTextInput, "SDL_StopTextInput");
        library.resolve(functions.UpdateTexture, "SDL_UpdateTexture");
        library.resolve(functions.WaitEventTimeout, "SDL_WaitEventTimeout");
        library.resolve(functions.free, "SDL_free");
    }
    SharedLibrary library;
    SdlApi functions;
};

const LoadedSdl& loaded()
{
    static const LoadedSdl sdl;
    return sdl;
}

}

const SdlApi* SdlLibrary::open()
{
    const LoadedSdl& sdl = loaded();
    return sdl.library.failure().empty() ? &sdl.functions : nullptr;
}

const std::string& SdlLibrary::unavailable()
{
    return loaded().library.failure();
}

}
