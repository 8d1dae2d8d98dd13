/*
 * Builds decoding errors whose path grows from the inside out as each outer level adds its step.
 */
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

QString DecodingError::codingPath() const
{
    QString path = path_.join(QString());
    if (path.startsWith(QLatin1Char('.')))
        path.remove(0, 1);
    return path;
}

DecodingError& DecodingError::underKey(const QString& key)
{
    // Prepended, since inner levels report first: "tumbler", index 0, then "steps" reads
    // "steps[0].tumbler" once codingPath() drops the leading dot.
    path_.prepend(QLatin1Char('.') + key);
    return *this;
}

DecodingError& DecodingError::atIndex(qsizetype index)
{
    path_.prepend(QStringLiteral("[%1]").arg(index));
    return *this;
}

} // namespace tumblers
