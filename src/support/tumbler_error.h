#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tumblers {

// The error every tumbler back-end throws. It carries the sentence shown under the tumbler,
// already localised.
class TumblerError : public std::exception {
public:
    enum class Kind { needsPermission, needsBluetooth, needsAccessibility, needsFullDisk, needsSetup, failed };

    TumblerError(Kind kind, QString sentence);
    // An empty failure, for containers that need a default value.
    TumblerError() : TumblerError(Kind::failed, {}) {}

    static TumblerError needsPermission(QString sentence) { return {Kind::needsPermission, std::move(sentence)}; }
    static TumblerError needsBluetooth(QString sentence) { return {Kind::needsBluetooth, std::move(sentence)}; }
    static TumblerError needsAccessibility(QString sentence) { return {Kind::needsAccessibility, std::move(sentence)}; }
    static TumblerError needsFullDisk(QString sentence) { return {Kind::needsFullDisk, std::move(sentence)}; }
    static TumblerError needsSetup(QString sentence) { return {Kind::needsSetup, std::move(sentence)}; }
    static TumblerError failed(QString sentence) { return {Kind::failed, std::move(sentence)}; }

    // The two stock sentences: a system facility is missing; the system refused a write.
    static TumblerError notOnThisMac();
    static TumblerError notAccepted();

    Kind kind() const { return kind_; }
    const QString& errorDescription() const { return sentence_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    Kind kind_;
    QString sentence_;
    QByteArray utf8_;
};

} // namespace tumblers
