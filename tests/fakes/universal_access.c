/* A stand-in for the Mac's UniversalAccess library: the display settings are plain variables.
 * Tests read and set them through the fake* hooks, and read every call of a setter in the journal. */

#include <stdbool.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static bool grayscale;
static bool reduceTransparency;
static bool increaseContrast;
static char journal[4096];

static void note(const char* name, int value)
{
    const size_t used = strlen(journal);
    snprintf(journal + used, sizeof journal - used, "%s(%d) ", name, value);
}

EXPORT bool UAGrayscaleIsEnabled(void) { return grayscale; }
EXPORT void UAGrayscaleSetEnabled(int enabled)
{
    note("UAGrayscaleSetEnabled", enabled);
    grayscale = enabled != 0;
}

EXPORT bool UAReduceTransparencyIsEnabled(void) { return reduceTransparency; }
EXPORT void UAReduceTransparencySetEnabled(bool enabled)
{
    note("UAReduceTransparencySetEnabled", enabled);
    reduceTransparency = enabled;
}

EXPORT bool UAIncreaseContrastIsEnabled(void) { return increaseContrast; }
#ifndef FAKE_WITHOUT_CONTRAST_WRITER
EXPORT void UAIncreaseContrastSetEnabled(bool enabled)
{
    note("UAIncreaseContrastSetEnabled", enabled);
    increaseContrast = enabled;
}
#endif

/* Test hooks. */
EXPORT const char* fakeUniversalAccessJournal(void) { return journal; }
EXPORT void fakeSetGrayscale(bool on) { grayscale = on; }
EXPORT bool fakeReduceTransparency(void) { return reduceTransparency; }
EXPORT bool fakeIncreaseContrast(void) { return increaseContrast; }
