#include "support/decoding_error.h"

namespace tumblers {

DecodingError::DecodingError(Kind kind, QString description)
    : kind_(kind), description_(std::move(description)), utf8_(description_.toUtf8())
{
}

DecodingError DecodingError::keyNotFound(QString key)
{
    return {Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(key)};
}

} // namespace tumblers
