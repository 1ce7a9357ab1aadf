#include "Platform/codesign/SigningIdentity.h"
#include "Platform/codesign/CodeSigningError.h"
#include "Platform/codesign/SigningCertificate.h"
#include "Platform/crypto/Crypto.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ovrel;
using ovrel::test::TempDir;

namespace {

CodeSigningError::Kind loadFailure(const QString& directory) {
    try {
        SigningIdentity::load(directory);
    } catch (const CodeSigningError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "load succeeded";
    return CodeSigningError::Kind::cryptoFailed;
}

} // namespace

TEST(SigningIdentity, LeafHashIsSha1OfTheCertificateInLowercaseHex) {
    const SigningIdentity identity = SigningIdentity::create(QStringLiteral("Hash Check"));
    EXPECT_EQ(identity.leafHash(),
              QString::fromLatin1(Crypto::sha1(identity.certificateDer()).toHex()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(identity.leafHash()).hasMatch());
    EXPECT_NE(identity.leafHash(),
              SigningIdentity::create(QStringLiteral("Hash Check")).leafHash());

    const auto certificate = SigningCertificate::fromDer(identity.certificateDer());
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->subject(), QStringLiteral("CN=Hash Check"));
    const QByteArray signature = identity.sign("message");
    EXPECT_TRUE(certificate->verify("message", signature));
    EXPECT_FALSE(certificate->verify("messagE", signature));
    EXPECT_FALSE(SigningCertificate::fromDer(identity.certificateDer() + "x"));
}

TEST(SigningIdentity, SavedIdentityLoadsBackAndKeepsItsKeyPrivate) {
    TempDir dir;
    const QString path = dir.file("identity");
    const SigningIdentity created = SigningIdentity::create(QStringLiteral("Round Trip"));
    created.save(path);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("identity/key.pem")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const SigningIdentity loaded = SigningIdentity::load(path);
    EXPECT_EQ(loaded.certificateDer(), created.certificateDer());
    EXPECT_TRUE(
        SigningCertificate::fromDer(created.certificateDer())->verify("m", loaded.sign("m")));

    try {
        SigningIdentity::create(QStringLiteral("Second")).save(path);
        FAIL() << "an existing identity was overwritten";
    } catch (const CodeSigningError& error) {
        EXPECT_EQ(error.kind(), CodeSigningError::Kind::identityExists);
    }
    EXPECT_EQ(SigningIdentity::load(path).certificateDer(), created.certificateDer());
}

TEST(SigningIdentity, IncompleteForeignOrMismatchedFilesDoNotLoad) {
    TempDir dir;
    EXPECT_EQ(loadFailure(dir.file("missing")), CodeSigningError::Kind::identityUnreadable);

    SigningIdentity::create(QStringLiteral("A")).save(dir.file("a"));
    SigningIdentity::create(QStringLiteral("B")).save(dir.file("b"));
    ASSERT_TRUE(QDir().mkpath(dir.file("mixed")));
    ASSERT_TRUE(QFile::copy(dir.file("a/key.pem"), dir.file("mixed/key.pem")));
    ASSERT_TRUE(QFile::copy(dir.file("b/certificate.pem"), dir.file("mixed/certificate.pem")));
    EXPECT_EQ(loadFailure(dir.file("mixed")), CodeSigningError::Kind::identityUnreadable);

    test::writeFile(dir.file("garbage/key.pem"), "-----BEGIN PRIVATE KEY-----\nAAAA\n");
    ASSERT_TRUE(QFile::copy(dir.file("a/certificate.pem"), dir.file("garbage/certificate.pem")));
    EXPECT_EQ(loadFailure(dir.file("garbage")), CodeSigningError::Kind::identityUnreadable);

    ASSERT_TRUE(QDir().mkpath(dir.file("nocert")));
    ASSERT_TRUE(QFile::copy(dir.file("a/key.pem"), dir.file("nocert/key.pem")));
    EXPECT_EQ(loadFailure(dir.file("nocert")), CodeSigningError::Kind::identityUnreadable);
}
