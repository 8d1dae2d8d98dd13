#include "system/overlays/spotlight.h"

namespace tumblers {

void Spotlight::setShape(Shape shape)
{
    shape_ = shape;
}

void Spotlight::setSize(Size size)
{
    size_ = size;
}

void Spotlight::setDim(Dim dim)
{
    dim_ = dim;
}

double Spotlight::opacity(Dim dim)
{
    switch (dim) {
    case Dim::light:
        return 0.4;
    case Dim::medium:
        return 0.6;
    case Dim::dark:
        return 0.78;
    }
    return 0.6;
}

void Spotlight::show()
{
    shown_ = true;
}

void Spotlight::hide()
{
    shown_ = false;
}

} // namespace tumblers
