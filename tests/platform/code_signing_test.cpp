#include "platform/core/code_signing.h"
#include "kit/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tumblers::platform::codeSigning {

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

    EXPECT_FALSE(meetsRequirement({"com.wrenfield.Tumblers", "WRENFIELD1", "apple generic"}, "anchor apple"));
    EXPECT_TRUE(meetsRequirement(app, R"(identifier = com.wrenfield.Tumblers and anchor apple generic)"));
    EXPECT_TRUE(meetsRequirement({"a \"quoted\" name", "", "apple"}, R"(identifier "a \"quoted\" name")"));
}

TEST(CodeSigningTest, ARequirementThatDoesNotParseIsMetByNothing)
{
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
        EXPECT_FALSE(meetsRequirement(app, text)) << text;
    }
    EXPECT_TRUE(isValidRequirement(codeSigningAppRequirement));
}

TEST(CodeSigningTest, AFileIsSignedOnlyAsTheBuildSignedItAndOnlyUnaltered)
{
    const QString probes = TUMBLERS_HELPER_PROBES;
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe"), app);
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe_other_team"),
              (Signature{"com.wrenfield.Tumblers", "OTHERTEAM1", "apple generic"}));
    EXPECT_EQ(signatureOfFile(probes + "/helper_probe_other_app"),
              (Signature{"com.wrenfield.Other", "WRENFIELD1", "apple generic"}));
    EXPECT_EQ(signatureOfFile(TUMBLERS_APP_PATH), app);
    EXPECT_EQ(signatureOfFile(TUMBLERS_HELPER_PATH), std::nullopt);
    EXPECT_EQ(signatureOfFile(probes + "/no such file"), std::nullopt);

    QTemporaryDir folder;
    const QString copy = folder.path() + "/copy";
    ASSERT_TRUE(QFile::copy(probes + "/helper_probe", copy));
    EXPECT_EQ(signatureOfFile(copy), app); // the same bytes anywhere
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 2);
    const char byte = file.peek(1).at(0);
    file.write(QByteArray(1, char(byte ^ 1)));
    file.close();
    EXPECT_EQ(signatureOfFile(copy), std::nullopt);
}

TEST(CodeSigningTest, AProcessIsJudgedByTheProgramItRuns)
{
    // This test program is signed as the app.
    EXPECT_TRUE(processMeetsRequirement(::getpid(), codeSigningAppRequirement));
    EXPECT_FALSE(processMeetsRequirement(::getpid(), "anchor apple"));
    EXPECT_FALSE(processMeetsRequirement(0, codeSigningAppRequirement));
    EXPECT_FALSE(processMeetsRequirement(999'999'999, codeSigningAppRequirement));
}

} // namespace
} // namespace tumblers::platform::codeSigning
