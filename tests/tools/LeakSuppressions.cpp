// Fontconfig stores its font patterns behind encoded offsets that LeakSanitizer cannot follow,
// so the font caches Pango builds look leaked at exit. They are process-lifetime caches, not
// leaks of ours; the sanitizer reads this hook when the program starts.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
