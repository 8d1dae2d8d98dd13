#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

namespace tumblers {

// A stored value that cannot be read back: the wrong JSON type, a missing key or a value that
// names nothing known. The description says which.
class DecodingError : public std::exception {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, QString description);

    static DecodingError typeMismatch(QString description) { return {Kind::typeMismatch, std::move(description)}; }
    static DecodingError keyNotFound(QString key);
    static DecodingError dataCorrupted(QString description) { return {Kind::dataCorrupted, std::move(description)}; }

    Kind kind() const { return kind_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    // Where in the stored value the error lies, outermost first: keys and "[n]" for the n-th element,
    // written as one path ("[1].steps[0].tumbler"); empty at the top.
    QString codingPath() const;
    // The error as seen one level further out: under `key` of an object.
    DecodingError& underKey(const QString& key);
    // … or at `index` of an array.
    DecodingError& atIndex(qsizetype index);

private:
    Kind kind_;
    QString description_;
    QByteArray utf8_;
    QStringList path_;
};

} // namespace tumblers
