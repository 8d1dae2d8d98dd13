/* A stand-in for the Mac's CoreGraphics: the window-server connection and its properties, and the
   screen-watcher probe. */

#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int refuses;
static int sets;
static volatile int watching;

EXPORT _Bool CGSIsScreenWatcherPresent(void) { return watching != 0; }

EXPORT int _CGSDefaultConnection(void) { return 7; }

EXPORT int CGSSetConnectionProperty(int connection, int target, const char* key, _Bool value)
{
    if (refuses || connection != 7 || target != 7 || strcmp(key, "SetsCursorInBackground") != 0 || !value)
        return 1000;
    ++sets;
    return 0;
}

/* Test hooks. */
EXPORT void fakeRefuseConnectionProperty(int refuse) { refuses = refuse; }
EXPORT int fakeConnectionPropertySets(void) { return sets; }
EXPORT void fakeSetScreenWatcher(int present) { watching = present; }
