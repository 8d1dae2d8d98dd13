/* A stand-in for the Mac's IOBluetooth library: the controller's power is a plain variable that
 * tests read and set through the fake* hooks. */

#define EXPORT __attribute__((visibility("default")))

static int power = 1;
static int writes;

EXPORT int IOBluetoothPreferenceGetControllerPowerState(void) { return power; }
EXPORT void IOBluetoothPreferenceSetControllerPowerState(int state)
{
    ++writes;
    power = state;
}

/* Test hooks. */
EXPORT int fakeBluetoothPower(void) { return power; }
EXPORT void fakeSetBluetoothPower(int state) { power = state; }
EXPORT int fakeBluetoothPowerWrites(void) { return writes; }
