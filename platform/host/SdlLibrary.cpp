#include "platform/host/SdlLibrary.h"

namespace platform::host {

SdlApi::SdlApi(SharedLibrary& library)
{
    library.resolve(CreateRenderer, "SDL_CreateRenderer");
    library.resolve(CreateTexture, "SDL_CreateTexture");
    library.resolve(CreateWindow, "SDL_CreateWindow");
    library.resolve(DestroyRenderer, "SDL_DestroyRenderer");
    library.resolve(DestroyTexture, "SDL_DestroyTexture");
    library.resolve(DestroyWindow, "SDL_DestroyWindow");
    library.resolve(GetClipboardText, "SDL_GetClipboardText");
    library.resolve(GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
    library.resolve(GetError, "SDL_GetError");
    library.resolve(GetRendererOutputSize, "SDL_GetRendererOutputSize");
    library.resolve(GetWindowID, "SDL_GetWindowID");
    library.resolve(HasClipboardText, "SDL_HasClipboardText");
    library.resolve(InitSubSystem, "SDL_InitSubSystem");
    library.resolve(PollEvent, "SDL_PollEvent");
    library.resolve(Quit, "SDL_Quit");
    library.resolve(QuitSubSystem, "SDL_QuitSubSystem");
    library.resolve(RenderClear, "SDL_RenderClear");
    library.resolve(RenderCopy, "SDL_RenderCopy");
    library.resolve(RenderPresent, "SDL_RenderPresent");
    library.resolve(RenderSetLogicalSize, "SDL_RenderSetLogicalSize");
    library.resolve(SetHint, "SDL_SetHint");
    library.resolve(SetHintWithPriority, "SDL_SetHintWithPriority");
    library.resolve(SetRenderDrawColor, "SDL_SetRenderDrawColor");
    library.resolve(SetTextInputRect, "SDL_SetTextInputRect");
    library.resolve(SetWindowMinimumSize, "SDL_SetWindowMinimumSize");
    library.resolve(StartTextInput, "SDL_StartTextInput");
    library.resolve(StopTextInput, "SDL_StopTextInput");
    library.resolve(UpdateTexture, "SDL_UpdateTexture");
    library.resolve(WaitEventTimeout, "SDL_WaitEventTimeout");
    library.resolve(free, "SDL_free");
}

}
