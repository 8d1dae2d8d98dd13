/* A stand-in for the window server's SkyLight: the registration of notification callbacks. Tests fire
   the registered callbacks from a thread of their own, as the window server does. */

#include <pthread.h>
#include <stdint.h>

#define EXPORT __attribute__((visibility("default")))

typedef void (*NotifyProc)(uint32_t type, void* data, uint32_t length, void* context);

static NotifyProc procs[16];
static uint32_t types[16];
static int registered;

EXPORT int32_t SLSRegisterNotifyProc(NotifyProc proc, uint32_t type, void* context)
{
    (void)context;
    if (registered < 16) {
        procs[registered] = proc;
        types[registered] = type;
        ++registered;
    }
    return 0;
}

/* Test hooks. */
EXPORT int fakeRegisteredProcs(void) { return registered; }
EXPORT uint32_t fakeRegisteredType(int index) { return index < registered ? types[index] : 0; }

static void* fire(void* argument)
{
    const uint32_t type = (uint32_t)(uintptr_t)argument;
    for (int i = 0; i < registered; ++i) {
        if (types[i] == type)
            procs[i](type, 0, 0, 0);
    }
    return 0;
}

/* Calls the callbacks registered for the type on a new thread and waits for them. */
EXPORT void fakeFireNotification(uint32_t type)
{
    pthread_t thread;
    if (pthread_create(&thread, 0, fire, (void*)(uintptr_t)type) == 0)
        pthread_join(thread, 0);
}
