// Stand-ins until the reminder profile and wish-list sync lands in QuovisProfileSync.cpp,
// which replaces this file: they fetch nothing and store nothing.

#include "app/server/Quovis.h"

int Quovis::DownloadBabyCheck(const std::string&)
{
    return 0;
}

int Quovis::DownloadWishList(const std::string&)
{
    return 0;
}
