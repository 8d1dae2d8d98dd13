#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tumblers {

// The report a user copies for support: the app's version, the tumblers' states and the app's recent
// log. The log's records come with the app's logging.
class DiagnosticReport {
public:
    // Re-reads the tumbler states, builds the report and puts it on the general pasteboard.
    static QCoro::Task<> copy();
    // The report's text from what the store holds now.
    static QString text();
};

} // namespace tumblers
