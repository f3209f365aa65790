/*
 * Fills SdlApi's table of function pointers by looking up each function in the opened library
 * under its exported C name, so that SDL is called through the table.
 */
#include "platform/host/SdlLibrary.h"

namespace platform::host {

// A pointer added to the header needs its own line here; without one it stays null, and a call
// through sdl() would crash.
SdlApi::SdlApi(SharedLibrary& library)
{
    library.resolve(CreateRGBSurfaceWithFormatFrom, "SDL_CreateRGBSurfaceWithFormatFrom");
    library.resolve(CreateWindow, "SDL_CreateWindow");
    library.resolve(DestroyWindow, "SDL_DestroyWindow");
    library.resolve(FillRect, "SDL_FillRect");
    library.resolve(FreeSurface, "SDL_FreeSurface");
    library.resolve(GetClipboardText, "SDL_GetClipboardText");
    library.resolve(GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
    library.resolve(GetError, "SDL_GetError");
    library.resolve(GetWindowID, "SDL_GetWindowID");
    library.resolve(GetWindowSize, "SDL_GetWindowSize");
    library.resolve(GetWindowSurface, "SDL_GetWindowSurface");
    library.resolve(HasClipboardText, "SDL_HasClipboardText");
    library.resolve(InitSubSystem, "SDL_InitSubSystem");
    library.resolve(PollEvent, "SDL_PollEvent");
    library.resolve(Quit, "SDL_Quit");
    library.resolve(QuitSubSystem, "SDL_QuitSubSystem");
    library.resolve(SetHintWithPriority, "SDL_SetHintWithPriority");
    library.resolve(SetSurfaceBlendMode, "SDL_SetSurfaceBlendMode");
    library.resolve(SetTextInputRect, "SDL_SetTextInputRect");
    library.resolve(SetWindowMinimumSize, "SDL_SetWindowMinimumSize");
    library.resolve(StartTextInput, "SDL_StartTextInput");
    library.resolve(StopTextInput, "SDL_StopTextInput");
    library.resolve(UpdateWindowSurface, "SDL_UpdateWindowSurface");
    // In SDL 2, SDL_BlitScaled is only a macro for this function, so this is the name to look up.
    library.resolve(UpperBlitScaled, "SDL_UpperBlitScaled");
    library.resolve(WaitEventTimeout, "SDL_WaitEventTimeout");
    // Text from GetClipboardText is allocated by SDL and has to be released with this function.
    library.resolve(free, "SDL_free");
}

}
