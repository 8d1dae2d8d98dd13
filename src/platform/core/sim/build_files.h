#pragma once

// Files the build makes for the simulated Mac, as the running program finds them: where the build left
// them for a program that lies in the build folder; beside the program for any other (where
// `cmake --install` put them), and nowhere else.

#include <QString>

namespace tumblers::platform::sim {

// The folder of signature records, which stands in for the certificate chain the system trusts.
QString signatureRecordsFolder();

// The library that the simulated Mac puts where its private frameworks lie.
QString simFrameworkFile();

} // namespace tumblers::platform::sim
