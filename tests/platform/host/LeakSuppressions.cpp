// Fontconfig keeps its font cache for the life of the process (Pango's font map holds it)
// and never frees it before exit; LeakSanitizer would report that cache after every test
// that draws text. Only that library's own allocations are waived.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
