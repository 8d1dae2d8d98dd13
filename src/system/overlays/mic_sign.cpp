#include "system/overlays/mic_sign.h"

namespace tumblers {

void MicSign::show(bool live)
{
    live_ = live;
    shown_ = true;
}

void MicSign::hide()
{
    shown_ = false;
}

} // namespace tumblers
