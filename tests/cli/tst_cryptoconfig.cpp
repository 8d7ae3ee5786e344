// Windows only. libcrypto reads openssl.cnf from its compiled-in OPENSSLDIR when a process starts,
// and such a file can load a DLL into the process: that folder must be one that only administrators
// can write, never one that any user can create (a Unix-style path on the current drive). On Linux
// it is the distribution's /usr/lib/ssl.
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/crypto.h>

using namespace tolvane::testutil;

namespace {

// Read, this configuration makes every algorithm fetch ask for a FIPS provider that is not there:
// no archive can be packed at all.
const QByteArray kPlanted = "openssl_conf = openssl_init\n"
                            "[openssl_init]\n"
                            "alg_section = evp_properties\n"
                            "[evp_properties]\n"
                            "default_properties = fips=yes\n";

QString normalized(QString path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toLower();
}

} // namespace

class TestCryptoConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configFolderIsForAdministratorsOnly();
    void plantedConfigIsReadOnlyFromThere();

private:
    // Packs one file in a fresh tolvane-cli process, so libcrypto starts anew.
    CliResult pack()
    {
        QTemporaryDir work;
        writeAll(work.filePath("Header.4"), "Kopf");
        return runCli({"pack", native(work.filePath("t-hh10203-4")), native(work.filePath("Header.4")),
                       "--passphrase-stdin"},
                      "geheim-123\n");
    }
};

void TestCryptoConfig::configFolderIsForAdministratorsOnly()
{
    // OpenSSL_version gives 'OPENSSLDIR: "C:/Program Files/Common Files/SSL"'.
    QString dir = QString::fromUtf8(OpenSSL_version(OPENSSL_DIR));
    dir = dir.mid(dir.indexOf(u'"') + 1);
    dir.chop(1);
    const QString programFiles = normalized(qEnvironmentVariable("ProgramFiles"));
    QVERIFY2(!programFiles.isEmpty(), "ProgramFiles is not set");
    QVERIFY2(normalized(dir).startsWith(programFiles + u'/'), qPrintable(dir));
}

// A configuration planted where libcrypto looks would be read (it stops every pack), and one
// planted in the folders that a user can create on the current drive is not.
void TestCryptoConfig::plantedConfigIsReadOnlyFromThere()
{
    QString dir = QString::fromUtf8(OpenSSL_version(OPENSSL_DIR));
    dir = dir.mid(dir.indexOf(u'"') + 1);
    dir.chop(1);
    QCOMPARE(pack().code, 0);

    const QString planted = dir + QStringLiteral("/openssl.cnf");
    QVERIFY2(!QFile::exists(planted), qPrintable(planted));
    if (!QDir().mkpath(dir) || !writeAll(planted, kPlanted))
        QSKIP("Planting into OPENSSLDIR needs an administrator's rights (every user has them under Wine)");
    const CliResult read = pack();
    QFile::remove(planted);
    QVERIFY2(read.code != 0, "a configuration in OPENSSLDIR was not read: the test proves nothing");

    // Where an OPENSSLDIR of a Unix-style prefix would point: folders any user can create.
    const QString drive = QDir::rootPath();
    QStringList userFolders;
    for (const char* folder : {"usr/local/ssl", "ssl", "etc/ssl", "tmp/ssl"})
        userFolders << drive + QLatin1String(folder);
    for (const QString& folder : std::as_const(userFolders)) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeAll(folder + QStringLiteral("/openssl.cnf"), kPlanted));
    }
    const CliResult notRead = pack();
    for (const QString& folder : std::as_const(userFolders))
        QFile::remove(folder + QStringLiteral("/openssl.cnf"));
    QCOMPARE(notRead.err, QString());
    QCOMPARE(notRead.code, 0);
}

QTEST_GUILESS_MAIN(TestCryptoConfig)
#include "tst_cryptoconfig.moc"
