// Linked into the test programs that start fontconfig. fontconfig 2.14
// (Debian 12) loses 256 bytes while parsing its configuration files, once
// per process, in FcInit alone; not ours to free. Full malloc stacks let the
// suppression name that parse and nothing else. Unused without sanitizers;
// visible so that the sanitizer runtime finds them.
#define SANITIZER_HOOK extern "C" __attribute__((visibility("default"))) const char*

SANITIZER_HOOK __lsan_default_suppressions() { return "leak:XML_ParseBuffer\n"; }
SANITIZER_HOOK __asan_default_options() { return "fast_unwind_on_malloc=0"; }
