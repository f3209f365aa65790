#pragma once

#include "platform/base/SharedLibrary.h"

#include <SDL.h>

#include <array>

namespace platform::host {

// The SDL functions the window host calls. SDL is opened when the first window opens: a
// headless start never maps it nor the thirty-odd libraries (sound, X11, Wayland) it pulls in.
struct SdlApi {
    static constexpr std::array<const char*, 2> names { "libSDL2-2.0.so.0", "libSDL2.so" };
    static constexpr const char* missing = "SDL is not installed (the libsdl2-2.0-0 package opens the window)";
    explicit SdlApi(SharedLibrary& library);

    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom = nullptr;
    decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&::SDL_FillRect) FillRect = nullptr;
    decltype(&::SDL_FreeSurface) FreeSurface = nullptr;
    decltype(&::SDL_GetClipboardText) GetClipboardText = nullptr;
    decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GetWindowID) GetWindowID = nullptr;
    decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&::SDL_GetWindowSurface) GetWindowSurface = nullptr;
    decltype(&::SDL_HasClipboardText) HasClipboardText = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_PollEvent) PollEvent = nullptr;
    decltype(&::SDL_Quit) Quit = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_SetHintWithPriority) SetHintWithPriority = nullptr;
    decltype(&::SDL_SetSurfaceBlendMode) SetSurfaceBlendMode = nullptr;
    decltype(&::SDL_SetTextInputRect) SetTextInputRect = nullptr;
    decltype(&::SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
    decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&::SDL_StopTextInput) StopTextInput = nullptr;
    decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
    decltype(&::SDL_UpperBlitScaled) UpperBlitScaled = nullptr;
    decltype(&::SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&::SDL_free) free = nullptr;
};

// The functions of the open library; only for code that runs once a window has opened.
inline const SdlApi& sdl()
{
    return *LibraryFunctions<SdlApi>::get();
}

}
