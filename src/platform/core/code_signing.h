#pragma once

#include <QString>

#include <optional>

namespace tumblers::platform::codeSigning {

// What a valid signature says about a piece of code.
struct Signature {
    QString identifier;     // "com.wrenfield.Tumblers"
    QString teamIdentifier; // the leaf certificate's organisational unit, "WRENFIELD1"
    QString anchor;         // the root of its certificate chain: "apple" or "apple generic"

    bool operator==(const Signature&) const = default;
};

// The valid signature of an executable file; empty when it is unsigned, altered since it was signed,
// or signed by no chain the system trusts.
std::optional<Signature> signatureOfFile(const QString& path);

// The valid signature of the program that a process runs; empty as above or when there is no such process.
std::optional<Signature> signatureOfProcess(qint64 pid);

// Whether a signature meets a requirement written in the requirement language, e.g.
//   anchor apple generic and identifier "com.wrenfield.Tumblers" and certificate leaf[subject.OU] = "WRENFIELD1"
// A text that does not parse is met by nothing.
bool meetsRequirement(const Signature& signature, const QString& requirement);

// Whether a process's valid signature meets the requirement.
bool processMeetsRequirement(qint64 pid, const QString& requirement);

// Whether a requirement text parses.
bool isValidRequirement(const QString& requirement);

} // namespace tumblers::platform::codeSigning
