/*
 * Checks invocations against an interface: the selector finds the method, then the arguments must
 * match its types in number and order.
 */
#include "platform/core/xpc.h"

namespace tumblers::platform::xpc {

Type typeOf(const Value& value)
{
    // The cases follow the order of the alternatives in Value; reordering the variant would
    // mislabel values here.
    switch (value.index()) {
    case 0:
        return Type::boolean;
    case 1:
        return Type::integer;
    default:
        return Type::string;
    }
}

const Method* Interface::method(const QString& selector) const
{
    for (const Method& m : methods) {
        if (m.selector == selector)
            return &m;
    }
    return nullptr;
}

bool Interface::accepts(const QString& selector, const QList<Value>& arguments) const
{
    const Method* m = method(selector);
    if (!m || m->arguments.size() != arguments.size())
        return false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (typeOf(arguments[i]) != m->arguments[i])
            return false;
    }
    return true;
}

} // namespace tumblers::platform::xpc
