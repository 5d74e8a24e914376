// LeakSanitizer suppressions for the platform tests: libasound keeps a small block
// on the error path of a failed device open (its own, not the layer's), which the
// tests that open without a sound device reach.
extern "C" const char* __lsan_default_suppressions() { return "leak:libasound.so\n"; }
