// A library that does nothing but be loaded into a program ahead of its own (LD_PRELOAD).

__attribute__((constructor)) static void loaded(void) {}
