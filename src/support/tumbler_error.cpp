/*
 * Builds errors that hold their sentence in UTF-8 too, so what() returns a pointer into the error
 * itself.
 */
#include "support/tumbler_error.h"

#include "support/localization.h"

namespace tumblers {

// `utf8_` is made from `sentence_` and must stay declared after it.
TumblerError::TumblerError(Kind kind, QString sentence)
    : kind_(kind), sentence_(std::move(sentence)), utf8_(sentence_.toUtf8())
{
}

TumblerError TumblerError::notOnThisMac()
{
    return failed(L("Not on this Mac."));
}

TumblerError TumblerError::notAccepted()
{
    return failed(L("macOS didn't accept the change."));
}

} // namespace tumblers
