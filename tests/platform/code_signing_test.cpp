/*
 * Checks how a code requirement is matched against a signature, first on signatures written out by
 * hand, then on files the build signed, and last on a running process. The expected app signature
 * and the app's requirement text are shared by these tests. Between them, one test takes a genuine
 * signature record, alters it field by field or signs it with another key, and expects it to be
 * refused. The file tests depend on paths that the build supplies as macros.
 */
#include "platform/core/code_signing.h"
#include "platform/core/sim/build_files.h"
#include "platform/core/sim/signature_records.h"
#include "kit/printers.h"
#include "kit/update_archives.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tumblers::platform::codeSigning {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. Without it, a failed comparison would not show the three fields as text.
inline void PrintTo(const Signature& signature, std::ostream* os)
{
    *os << signature.identifier.toStdString() << " / " << signature.teamIdentifier.toStdString() << " / "
        << signature.anchor.toStdString();
}

namespace {

const QString codeSigningAppRequirement =
    R"(anchor apple generic and identifier "com.wrenfield.Tumblers" and certificate leaf[subject.OU] = "WRENFIELD1")";
const Signature app{"com.wrenfield.Tumblers", "WRENFIELD1", "apple generic"};

TEST(CodeSigningTest, TheAppsRequirementNeedsTheAppsIdentifierTeamAndAnAppleAnchor)
{
    struct Case {
        const char* name;
        Signature signature;
        bool meets;
    };
    // The refused rows each differ from the app in a single field, so a wrong result points at one
    // clause. The anchor "apple" also satisfies "anchor apple generic".
    const Case cases[] = {
        {"the app", app, true},
        {"signed by Apple itself", {"com.wrenfield.Tumblers", "WRENFIELD1", "apple"}, true},
        {"another team", {"com.wrenfield.Tumblers", "OTHERTEAM1", "apple generic"}, false},
        {"no team", {"com.wrenfield.Tumblers", "", "apple generic"}, false},
        {"another app of the team", {"com.wrenfield.Other", "WRENFIELD1", "apple generic"}, false},
        {"identifier differs in case", {"com.wrenfield.tumblers", "WRENFIELD1", "apple generic"}, false},
        {"not anchored at Apple", {"com.wrenfield.Tumblers", "WRENFIELD1", "ad hoc"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meetsRequirement(c.signature, codeSigningAppRequirement), c.meets) << c.name;

    // The reverse does not hold: "anchor apple" without "generic" is the narrower demand, and the
    // app's own anchor fails it.
    EXPECT_FALSE(meetsRequirement({"com.wrenfield.Tumblers", "WRENFIELD1", "apple generic"}, "anchor apple"));
    // The equals sign, the quotes and the order of the clauses are all free.
    EXPECT_TRUE(meetsRequirement(app, R"(identifier = com.wrenfield.Tumblers and anchor apple generic)"));
    // The raw string hands its backslashes to the requirement parser, while the compiler consumes
    // those in the first literal, so both sides name the same text: a "quoted" name.
    EXPECT_TRUE(meetsRequirement({"a \"quoted\" name", "", "apple"}, R"(identifier "a \"quoted\" name")"));
}

TEST(CodeSigningTest, ARequirementThatDoesNotParseIsMetByNothing)
{
    // The accepted language is small: "or", "true" and subject.CN are refused along with truncated
    // clauses, an unclosed quote, and two clauses with no "and" between them.
    const char* texts[] = {
        "",
        "anchor",
        "anchor apple generic and",
        "identifier",
        "identifier =",
        R"(identifier "com.wrenfield.Tumblers)",
        R"(anchor apple generic or identifier "com.wrenfield.Tumblers")",
        R"(certificate leaf[subject.CN] = "WRENFIELD1")",
        R"(certificate leaf[subject.OU] "WRENFIELD1")",
        R"(identifier "com.wrenfield.Tumblers" identifier "com.wrenfield.Tumblers")",
        "true",
    };
    for (const char* text : texts) {
        EXPECT_FALSE(isValidRequirement(text)) << text;
        // Several texts begin with a clause the app does meet, such as "anchor apple generic and".
        // A matcher that judged the clauses it had read before the error would wrongly accept
        // them.
        EXPECT_FALSE(meetsRequirement(app, text)) << text;
    }
    // Guards against a parser that passes the loop above by refusing everything.
    EXPECT_TRUE(isValidRequirement(codeSigningAppRequirement));
}

TEST(CodeSigningTest, AFileIsSignedOnlyAsTheBuildSignedItAndOnlyUnaltered)
{
    const QString probes = TUMBLERS_HELPER_PROBES;
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe"), app);
    // A foreign team or identifier is still reported as a signature; turning it down is left to
    // the requirement.
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe_other_team"),
              (Signature{"com.wrenfield.Tumblers", "OTHERTEAM1", "apple generic"}));
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe_other_app"),
              (Signature{"com.wrenfield.Other", "WRENFIELD1", "apple generic"}));
    EXPECT_EQ(signatureOfFile(TUMBLERS_APP_PATH), app);
    // No signature and no such file give the same empty result.
    EXPECT_EQ(signatureOfFile(TUMBLERS_HELPER_PATH), std::nullopt);
    EXPECT_EQ(signatureOfFile(probes + "/no such file"), std::nullopt);

    QTemporaryDir folder;
    const QString copy = folder.path() + "/copy";
    ASSERT_TRUE(QFile::copy(probes + "/helper_probe", copy));
    EXPECT_EQ(signatureOfFile(copy), app); // the same bytes anywhere
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Flipping the lowest bit in the middle keeps the size, so only a check of the contents can
    // notice. peek() leaves the position where it is, so the write replaces the very byte that was
    // read: 0x41 would become 0x40. Closing flushes it before the file is judged again.
    file.seek(file.size() / 2);
    const char byte = file.peek(1).at(0);
    file.write(QByteArray(1, char(byte ^ 1)));
    file.close();
    EXPECT_EQ(signatureOfFile(copy), std::nullopt);
}

TEST(CodeSigningTest, ARecordIsBelievedOnlyAsTheBuildsKeySignedIt)
{
    // This record names another app, so changing its identifier to the app's below is a real
    // alteration.
    QFile file(sim::signatureRecordsFolder() + "/helper_probe_other_app.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject genuine = QJsonDocument::fromJson(file.readAll()).object();
    const QByteArray key = sim::recordsPublicKey();
    ASSERT_EQ(key.size(), 32);
    // The JSON is parsed and written anew before it is verified, so the signature must cover the
    // fields' values, not the layout of the file.
    const auto record = sim::verifiedRecord(QJsonDocument(genuine).toJson(), key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->signature, (Signature{"com.wrenfield.Other", "WRENFIELD1", "apple generic"}));

    // Returns the genuine record with one field replaced, or removed when the value is Undefined;
    // the genuine object itself stays unchanged for the next case.
    const auto with = [&](const char* field, const QJsonValue& value) {
        QJsonObject changed = genuine;
        if (value.isUndefined())
            changed.remove(field);
        else
            changed[field] = value;
        return QJsonDocument(changed).toJson();
    };
    QString digest = genuine["sha256"].toString();
    // Always a different digit, and still a hex one, so the digest stays well formed and the
    // refusal has to come from the signature.
    digest[0] = digest[0] == '0' ? '1' : '0';
    const QString signature = genuine["signature"].toString();
    struct Case {
        const char* name;
        QByteArray json;
        const char* why;
    };
    // The signed text has one field to a line, so a line break inside the identifier could pose as
    // a second teamIdentifier line. That case is expected to fail as "not a record", before its
    // signature counts.
    const Case cases[] = {
        {"made the app's", with("identifier", "com.wrenfield.Tumblers"), "its signature was not made with the build's key."},
        {"another team", with("teamIdentifier", "OTHERTEAM1"), "its signature was not made with the build's key."},
        {"another anchor", with("anchor", "apple"), "its signature was not made with the build's key."},
        {"another size", with("size", genuine["size"].toInteger() + 1), "its signature was not made with the build's key."},
        {"another digest", with("sha256", digest), "its signature was not made with the build's key."},
        {"signature cut short", with("signature", signature.left(64)), "its signature was not made with the build's key."},
        {"signature not hex", with("signature", QString(128, 'z')), "its signature was not made with the build's key."},
        {"no signature", with("signature", QJsonValue::Undefined), "it carries no signature."},
        {"a line in the identifier", with("identifier", "com.wrenfield.Other\nteamIdentifier: X"), "it is not a record."},
        {"not JSON", "{\"identifier\": ", "it is not a record."},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(sim::verifiedRecord(c.json, key, &why)) << c.name;
        EXPECT_EQ(why, QString(c.why)) << c.name;
    }

    // Whoever holds another key can sign a record that verifies with that key, never with the build's.
    testing::SigningKey other;
    QJsonObject forged = genuine;
    forged["identifier"] = "com.wrenfield.Tumblers";
    // Must match byte for byte the text the verifier rebuilds from the fields, including their
    // order and the final line break. Size and digest are the genuine ones.
    const QByteArray text = QString("Tumblers signature record\nidentifier: com.wrenfield.Tumblers\nteamIdentifier: "
                                    "WRENFIELD1\nanchor: apple generic\nsize: %1\nsha256: %2\n")
                                .arg(genuine["size"].toInteger())
                                .arg(genuine["sha256"].toString())
                                .toUtf8();
    forged["signature"] = QString::fromLatin1(other.sign(text).toHex());
    const QByteArray otherKey = QByteArray::fromBase64(other.publicBase64().toLatin1());
    // Shows that the forged record is well formed and correctly signed, so the refusal on the next
    // line is due to the key alone.
    EXPECT_TRUE(sim::verifiedRecord(QJsonDocument(forged).toJson(), otherKey));
    EXPECT_FALSE(sim::verifiedRecord(QJsonDocument(forged).toJson(), key));
}

TEST(CodeSigningTest, AProcessIsJudgedByTheProgramItRuns)
{
    // This test program is signed as the app.
    EXPECT_TRUE(processMeetsRequirement(::getpid(), codeSigningAppRequirement));
    EXPECT_FALSE(processMeetsRequirement(::getpid(), "anchor apple"));
    EXPECT_FALSE(processMeetsRequirement(0, codeSigningAppRequirement));
    // Above the highest process number Linux gives out, 4194304, so no process can have it.
    EXPECT_FALSE(processMeetsRequirement(999'999'999, codeSigningAppRequirement));
}

} // namespace
} // namespace tumblers::platform::codeSigning
