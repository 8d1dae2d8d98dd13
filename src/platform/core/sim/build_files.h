#pragma once

// Files the build makes for the simulated Mac, as the running program finds them: in the program's own
// folder where `cmake --install` put them beside it, else where the build left them.

#include <QString>

namespace tumblers::platform::sim {

// The folder of signature records, which stands in for the certificate chain the system trusts.
QString signatureRecordsFolder();

// The library that the simulated Mac puts where its private frameworks lie.
QString simFrameworkFile();

} // namespace tumblers::platform::sim
