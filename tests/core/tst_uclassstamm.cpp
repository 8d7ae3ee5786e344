/*
 * Checks TStamm, which reads, checks and writes the encrypted key record of one registration
 * number in the application directory. Each case starts from a fresh temporary directory created
 * by init. Into it the case copies a fixture or writes a crafted file, then constructs a TStamm,
 * which reports success through ok and problems through ScriptedDialogs. Records are inspected by
 * decrypting them with TCast, or with openssl and a fixed key and IV. A name check sends foreign
 * files to Deleted Keyfiles; on failure the original file stays where it was.
 */
#include "common/Ansi.h"
#include "masterdata/uCast.h"
#include "masterdata/uclassStamm.h"
#include "platform/FileError.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

const QString kMismatch = QStringLiteral(
    "Der Key-Dateiname %1 stimmt nicht mit dem in der Keydatei hinterlegten Dateinamen überein. Der "
    "Datenschutz dieser Datei ist nicht mehr gewährleistet. Die unsichere Key-Datei wird aus dem "
    "Tolvane-Anwendungsverzeichnis gelöscht.");

// Decrypts a key file with TCast to the plain record for byte comparisons.
QByteArray plainOf(const QString& keyFile)
{
    TCast cast;
    return cast.decrypt(readAll(keyFile));
}

// Every file below dir, so tests can assert that nothing else was left behind.
QStringList filesIn(const QString& dir)
{
    // Lists only files, including hidden and system ones, so a leftover .bkp copy shows up while
    // the Deleted Keyfiles folder does not.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestUClassStamm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newRecordHasExactContents();
    void readsIndependentKeyFiles_data();
    void readsIndependentKeyFiles();
    void rewriteKeepsEveryBlock_data();
    void rewriteKeepsEveryBlock();
    void fileNameCheck_data();
    void fileNameCheck();
    void foreignFileIsRejectedAndRetired();
    void damagedNameKeepsThePassPhrase();
    void failedMoveLeavesTheFile();
    void shortRecordRaisesEndOfFile();
    void missingFileFailsSilently();
    void stalePlainCopyIsRemoved();
    void failedWriteKeepsPreviousKeyFile();
    void writtenKeyFileOpensWithOpenssl();

private:
    // Recreated by init before each case, so no case sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // TStamm derives the application directory from this path; newRecordHasExactContents expects
    // that directory, with a trailing separator, in FAppDir.
    QString exe() const { return native(m_dir->filePath("tolvane")); }
    // Removes any old target first, since QFile::copy does not overwrite. It then gives the owner
    // read and write rights, so later rewrites and moves can change the copy. Returns an empty
    // string if the copy fails.
    QString copyFixture(const QString& name, const QString& as)
    {
        const QString target = native(m_dir->filePath(as));
        QFile::remove(target);
        if (!QFile::copy(dataFile(name), target))
            return {};
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
};

void TestUClassStamm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestUClassStamm::newRecordHasExactContents()
{
    ScriptedDialogs dialogs;
    bool ok = false;
    // An empty key path together with a registration number builds a new record named after the
    // number, hh10203 giving hh10203.key.
    TStamm rec(QStringLiteral("hh10203"), exe(), QString(), ok, dialogs);
    QVERIFY(ok);
    QCOMPARE(rec.FKeyFileName, QStringLiteral("hh10203.key"));
    QCOMPARE(rec.FAppDir, native(m_dir->path() + u'/'));
    // before and after bracket the write date; the 1e-6 day tolerance below is about 0.09 seconds.
    const double before = dateTimeToOleDate(QDateTime::currentDateTime());
    QVERIFY(rec.WriteKeyFile(QStringLiteral("hh10203.key")));
    const double after = dateTimeToOleDate(QDateTime::currentDateTime());
    QCOMPARE(filesIn(m_dir->path()), QStringList{"hh10203.key"});
    QVERIFY(dialogs.shown.isEmpty());

    const QByteArray key = readAll(m_dir->filePath("hh10203.key"));
    // The file has the same 4752 bytes as the plain record: 4744 bytes of fields and then an
    // 8-byte write date at 4744.
    QCOMPARE(key.size(), 4752);
    const QByteArray plain = plainOf(m_dir->filePath("hh10203.key"));
    QByteArray expected(4744, '\0');
    // Each text field is a length byte and then its characters: 11 for hh10203.key at offset 1,
    // and 7 for hh10203 at 942. Byte 0 stays zero for a record without an issuer mark.
    expected.replace(1, 12, QByteArray("\x0bhh10203.key", 12));
    expected.replace(942, 8, QByteArray("\x07hh10203", 8));
    QCOMPARE(plain.left(4744).toHex(), expected.toHex());
    const double writeDate = record::dateValue(plain, 4744);
    QVERIFY(writeDate >= before - 1e-6 && writeDate <= after + 1e-6);
}

void TestUClassStamm::readsIndependentKeyFiles_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("regNr");
    QTest::addColumn<QString>("desKey");
    QTest::addColumn<bool>("issued");
    QTest::addColumn<QStringList>("dirs");
    QTest::newRow("plain") << "hh10203.key" << "hh10203" << "geheim123" << false
                           << QStringList{"/qs/", "/qs/Export/", "/qs/Antwort/", "/qs/News/"};
    QTest::newRow("issuer mark 1") << "issued1.key" << "vq00001" << "VQZPASSPHRASE12345678901" << true
                                   << QStringList{"", "", "", ""};
    QTest::newRow("issuer mark 2 only") << "issued2.key" << "vq00002" << "zweite" << true
                                        << QStringList{"", "", "", ""};
    // The expected root directory is exactly 200 characters: 20 of visible text plus 180 x.
    QTest::newRow("windows-1252, cut at 200")
        << "ansi.key" << "ab12345" << QStringLiteral("pässwörd€") << false
        << QStringList{QStringLiteral("/Qualität/Übersicht ") + QString(180, u'x'), QStringLiteral("/Daten€/Export/"),
                       "", QStringLiteral("/Ö/")};
    // Only the stored file name is checked; the record is listed under its own number.
    QTest::newRow("other registration number") << "otherreg.key" << "zz99999" << "" << false
                                               << QStringList{"", "", "", ""};
    QTest::newRow("longer plain content") << "long.key" << "lo12345" << "" << false << QStringList{"", "", "", ""};
}

void TestUClassStamm::readsIndependentKeyFiles()
{
    QFETCH(QString, fixture);
    QFETCH(QString, regNr);
    QFETCH(QString, desKey);
    QFETCH(bool, issued);
    QFETCH(QStringList, dirs);
    const QString path = copyFixture(fixture, fixture);
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(ok);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(rec.FRegNr, regNr);
    QCOMPARE(rec.FKeyFileName, fixture);
    QCOMPARE(rec.FKey.DesKey(), desKey);
    QCOMPARE(rec.FIssued, issued);
    QCOMPARE((QStringList{rec.FDirs.VRootDir(), rec.FDirs.VExport(), rec.FDirs.VAntwort(), rec.FDirs.VNews()}), dirs);
    // Reading leaves no extra file behind, such as a .bkp copy.
    QCOMPARE(filesIn(m_dir->path()), QStringList{fixture});
    if (fixture == "hh10203.key") {
        // Only the hh10203 fixture carries known dates and set change flags.
        QCOMPARE(rec.FDirs.DirsDate(), 45000.25);
        QCOMPARE(rec.FKey.KeyDate(), 44999.75);
        QVERIFY(rec.FDirs.DirsChanged());
        QVERIFY(rec.FKey.KeyChanged());
    }
}

void TestUClassStamm::rewriteKeepsEveryBlock_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("every byte of the extra blocks set") << "issued1.key";
    QTest::newRow("issuer mark 2") << "issued2.key";
    QTest::newRow("windows-1252") << "ansi.key";
}

void TestUClassStamm::rewriteKeepsEveryBlock()
{
    QFETCH(QString, fixture);
    const QString path = copyFixture(fixture, fixture);
    // Taken before the rewrite, since WriteKeyFile replaces the file in place.
    const QByteArray original = plainOf(path);
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(ok);
    QVERIFY(rec.WriteKeyFile(fixture));
    const QByteArray rewritten = plainOf(path);
    QCOMPARE(rewritten.size(), 4752);
    // Everything but the write date stays byte for byte; byte 0 is the recomputed issued flag.
    QCOMPARE(rewritten.mid(1, 4743).toHex(), original.mid(1, 4743).toHex());
    QCOMPARE(int(rewritten.at(0)), rec.FIssued ? 1 : 0);

    bool ok2 = false;
    // A second read must give back equal values for every block, not only equal bytes.
    TStamm again(QString(), exe(), path, ok2, dialogs);
    QVERIFY(ok2);
    QCOMPARE(again.FDirs, rec.FDirs);
    QCOMPARE(again.FKey, rec.FKey);
    QCOMPARE(again.FExtra1, rec.FExtra1);
    QCOMPARE(again.FExtra2, rec.FExtra2);
    QCOMPARE(again.FExtra3, rec.FExtra3);
}

void TestUClassStamm::fileNameCheck_data()
{
    QTest::addColumn<QString>("renamedTo");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same name") << "hh10203.key" << true;
    // An upper-case file name still passes, so the name comparison ignores case.
    QTest::newRow("upper case") << "HH10203.KEY" << true;
    QTest::newRow("other number") << "hh10204.key" << false;
}

void TestUClassStamm::fileNameCheck()
{
    QFETCH(QString, renamedTo);
    QFETCH(bool, accepted);
    const QString path = copyFixture("hh10203.key", renamedTo);
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QCOMPARE(ok, accepted);
    if (accepted) {
        QVERIFY(dialogs.shown.isEmpty());
        // FKeyFileName holds the stored name, not the name on disk.
        QCOMPARE(rec.FKeyFileName, QStringLiteral("hh10203.key"));
        QVERIFY(QFile::exists(path));
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Information);
        QCOMPARE(dialogs.shown[0].text, kMismatch.arg(path));
        // Out of the application directory, but kept as the key window keeps deleted key files.
        QVERIFY(!QFile::exists(path));
        // The rejected file moves into Deleted Keyfiles under its on-disk name, byte for byte.
        QCOMPARE(readAll(m_dir->filePath("Deleted Keyfiles/") + renamedTo), readAll(dataFile("hh10203.key")));
    }
    // Neither outcome leaves a .bkp copy.
    QVERIFY(!QFile::exists(path + ".bkp"));
}

void TestUClassStamm::foreignFileIsRejectedAndRetired()
{
    const QString path = m_dir->filePath("fremd.key");
    // A deterministic byte pattern of a full record's size, which decrypts to no matching name.
    QByteArray junk(4752, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) >> 3);
    QVERIFY(writeAll(path, junk));
    ScriptedDialogs dialogs;
    bool ok = true;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(!ok);
    QCOMPARE(dialogs.texts(), QStringList{kMismatch.arg(path)});
    // Empty because filesIn skips directories: the file now lies inside Deleted Keyfiles.
    QVERIFY(filesIn(m_dir->path()).isEmpty());
    QCOMPARE(readAll(m_dir->filePath("Deleted Keyfiles/fremd.key")), junk);
}

// One flipped bit in the stored name fails the name check, yet the file still holds the pass
// phrase agreed with the data-receiving body: it must survive, also beside an older copy.
void TestUClassStamm::damagedNameKeepsThePassPhrase()
{
    TCast cast;
    QByteArray plain = plainOf(dataFile("hh10203.key"));
    plain[TStammRec::kKeyFileName + 3] =
        char(plain[TStammRec::kKeyFileName + 3] ^ 0x01); // hh10203 -> hh00203
    const QByteArray damaged = cast.encrypt(plain);
    const QString path = m_dir->filePath("hh10203.key");
    const QString deleted = m_dir->filePath("Deleted Keyfiles/");
    // An older copy with the same name already waits in Deleted Keyfiles.
    QVERIFY(QDir(m_dir->path()).mkpath("Deleted Keyfiles"));
    QVERIFY(writeAll(deleted + "hh10203.key", "ältere Kopie"));
    QVERIFY(writeAll(path, damaged));

    ScriptedDialogs dialogs;
    bool ok = true;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(!ok);
    QCOMPARE(dialogs.texts(), QStringList{kMismatch.arg(path)});
    QVERIFY(!QFile::exists(path));
    // The older copy is not overwritten.
    QCOMPARE(readAll(deleted + "hh10203.key"), QByteArray("ältere Kopie"));
    // The damaged file goes into one new subfolder, unchanged and still encrypted.
    const QStringList sub = QDir(deleted).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sub.size(), 1);
    const QByteArray kept = readAll(deleted + sub.first() + "/hh10203.key");
    QCOMPARE(kept, damaged);
    // Parsing the kept copy still yields the original pass phrase.
    QCOMPARE(TStammRec::parse(cast.decrypt(kept)).key.DesKey(), QStringLiteral("geheim123"));
}

void TestUClassStamm::failedMoveLeavesTheFile()
{
    // The content names hh10203 but the file is called hh10204.key, so the name check fails.
    const QString path = copyFixture("hh10203.key", "hh10204.key");
    // A file takes the folder's name, so the folder cannot be created.
    QVERIFY(writeAll(m_dir->filePath("Deleted Keyfiles"), "x"));
    ScriptedDialogs dialogs;
    bool ok = true;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(!ok);
    // The mismatch notice comes first, then an Error dialog for the failed move, which names the
    // native target path.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[0].text, kMismatch.arg(path));
    QCOMPARE(dialogs.shown[1].kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("Die Key-Datei \"") + path +
                                        QStringLiteral("\" konnte nicht nach \"") +
                                        native(m_dir->filePath("Deleted Keyfiles/hh10204.key")) +
                                        QStringLiteral("\" verschoben werden (E/A-Fehler 183). Sie bleibt "
                                                       "im Anwendungsverzeichnis."));
    // The file stays in place with its original bytes.
    QCOMPARE(readAll(path), readAll(dataFile("hh10203.key")));
}

void TestUClassStamm::shortRecordRaisesEndOfFile()
{
    const QString path = copyFixture("short.key", "short.key");
    ScriptedDialogs dialogs;
    bool ok = true;
    // A record shorter than required throws FileError from the constructor instead of reporting
    // through ok. No dialog appears and the file stays.
    try {
        TStamm rec(QString(), exe(), path, ok, dialogs);
        QFAIL("a short record must raise");
    } catch (const FileError& e) {
        QCOMPARE(e.text(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
    }
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(filesIn(m_dir->path()), QStringList{"short.key"});
}

void TestUClassStamm::missingFileFailsSilently()
{
    ScriptedDialogs dialogs;
    bool ok = true;
    // A missing file only clears ok; no dialog is shown.
    TStamm rec(QString(), exe(), m_dir->filePath("nix.key"), ok, dialogs);
    QVERIFY(!ok);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestUClassStamm::stalePlainCopyIsRemoved()
{
    const QString path = copyFixture("hh10203.key", "hh10203.key");
    // A stale .bkp must go both when the record is read and after a write.
    QVERIFY(writeAll(path + ".bkp", "plain leftovers"));
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(ok);
    QVERIFY(!QFile::exists(path + ".bkp"));
    QVERIFY(writeAll(path + ".bkp", "plain leftovers"));
    QVERIFY(rec.WriteKeyFile("hh10203.key"));
    QCOMPARE(filesIn(m_dir->path()), QStringList{"hh10203.key"});
}

void TestUClassStamm::failedWriteKeepsPreviousKeyFile()
{
    const QString path = copyFixture("hh10203.key", "hh10203.key");
    const QByteArray before = readAll(path);
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QString(), exe(), path, ok, dialogs);
    QVERIFY(ok);
    // Changes the pass phrase, so a write that went through would differ from before.
    rec.FKey.setDesKey(QStringLiteral("neuesPasswort"));

    // Let every write beyond 1000 bytes fail, as on a full disk.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    bool written = true;
    withFileSizeLimit(1000, [&] { written = rec.WriteKeyFile("hh10203.key"); });

    QVERIFY(!written);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Information);
    // The message begins with the native path; the rest may vary.
    QVERIFY2(dialogs.shown[0].text.startsWith(QStringLiteral("Datei \"") + QDir::toNativeSeparators(path)
                                               + QStringLiteral("\" kann nicht erstellt werden. ")),
             qPrintable(dialogs.shown[0].text));
    // The previous key file is still there, byte for byte, and no temporary file remains.
    QCOMPARE(readAll(path), before);
    QCOMPARE(filesIn(m_dir->path()), QStringList{"hh10203.key"});
}

void TestUClassStamm::writtenKeyFileOpensWithOpenssl()
{
    // Read back by the openssl tool, with the key and IV of the construction, not by our code.
    ScriptedDialogs dialogs;
    bool ok = false;
    TStamm rec(QStringLiteral("hh10203"), exe(), QString(), ok, dialogs);
    rec.FKey.setDesKey(QStringLiteral("Grüße-123"));
    rec.FDirs.setDir(TStammDirs::Export, QStringLiteral("/Qualität/Export/"));
    QVERIFY(rec.WriteKeyFile("hh10203.key"));

    QProcess openssl;
    // The fixed key and IV match the record's construction. -nopad works because 4752 is a
    // multiple of the 8-byte block: 4752 / 8 = 594.
    openssl.start("openssl", {"enc", "-d", "-des-ede3-cbc", "-nopad", "-K",
                              "522c0f192fcc4ab20e114085a997e181e6bea3e300000000", "-iv", "cfc43800585e7ced", "-in",
                              m_dir->filePath("hh10203.key")});
    // A process that cannot start means openssl is missing, so the case is skipped rather than
    // failed.
    if (!openssl.waitForStarted())
        QSKIP("openssl is not installed");
    QVERIFY(openssl.waitForFinished());
    QCOMPARE(openssl.exitCode(), 0);
    const QByteArray plain = openssl.readAllStandardOutput();
    QCOMPARE(plain.size(), 4752);
    QCOMPARE(plain.mid(1, 12), QByteArray("\x0bhh10203.key"));
    QCOMPARE(plain.mid(942, 8), QByteArray("\x07hh10203"));
    // The pass phrase is stored in Windows-1252: the length byte 9 counts ü and ß as one byte
    // each.
    QCOMPARE(plain.mid(1061, 10), QByteArray("\x09Gr\xfc\xdf" "e-123"));
    // The length byte 0x11 is 17, the character count of /Qualität/Export/ with ä as one byte.
    QCOMPARE(plain.mid(306, 18), QByteArray("\x11/Qualit\xe4t/Export/"));
}

QTEST_GUILESS_MAIN(TestUClassStamm)
#include "tst_uclassstamm.moc"
