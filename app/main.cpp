// The `velnor` executable. For now it only prints its version; the launch lands with the app core.
#include "app/AppVersion.h"

#include <cstdio>

int main()
{
    std::printf("velnor %s\n", velnor::appVersion());
    return 0;
}
