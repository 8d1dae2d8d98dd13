/* A stand-in for the Mac's login library: locking the screen only counts the calls. */

#define EXPORT __attribute__((visibility("default")))

static int locks;

EXPORT void SACLockScreenImmediate(void) { ++locks; }

/* Test hook. */
EXPORT int fakeScreenLocks(void) { return locks; }
