#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tumblers::testing {

// An executable script standing in for a tool of the Mac at systemPath(path). It records the
// arguments of every run and prints and exits as the test says.
class FakeTool {
public:
    explicit FakeTool(QString macPath);

    FakeTool& prints(const QByteArray& stdoutBytes);
    FakeTool& printsError(const QByteArray& stderrBytes);
    FakeTool& exits(int status);
    // Shell commands run before printing (for tools whose effect is a file or a side channel).
    FakeTool& runs(const QString& shellCommands);

    // The arguments of every run so far, oldest first.
    QList<QStringList> calls() const;
    QStringList lastCall() const;

    const QString& path() const { return macPath_; }
    QString hostPath() const;

private:
    void install() const;
    QString dataPath(const char* name) const;

    QString macPath_;
    QByteArray out_;
    QByteArray err_;
    int status_ = 0;
    QString commands_;
};

} // namespace tumblers::testing
