// UnPack: archives of other ZIP writers, hostile entries and damaged files. Whatever fails must
// leave nothing in the output folder and nothing anywhere else.

#include "OstrandTestSupport.h"

#include "Ostrandcore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ostrandtest;

namespace {

// The pass phrase used for every archive in these tests. It contains a non-ASCII letter, so its
// byte encoding takes part in every successful unpack. The wrong-pass-phrase row of
// damagedArchives differs from it only in the case of its first letter.
const QString kPass = QStringLiteral("Antwort-Schlüssel 7");

QString python()
{
    // The same program name serves both for the hasTool checks and for run, so a skip and a later
    // call always refer to the same interpreter.
    return QStringLiteral("python3");
}

// Encrypts a plain ZIP the way the other side does it with the openssl command.
bool encrypt(const QString& zip, const QString& archive)
{
    // The ZIP is encrypted under kPass. The error output is printed only as a warning, so the
    // calling QVERIFY reports just the failed encryption.
    ProcessResult r = opensslEncrypt(zip, archive, kPass);
    if (!r.ok())
        qWarning("openssl enc failed: %s", r.err.constData());
    return r.ok();
}

// Writes a ZIP with makezip.py (its arguments, with %ZIP% for the ZIP's path) into dir and encrypts
// it; the path of the encrypted archive, empty on failure.
QString makeArchive(const QString& dir, const QString& name, QStringList args)
{
    // The plain ZIP lies next to the archive in dir. For example, dir "/t" and name "alt" give
    // "/t/alt.zip", which encrypts to "/t/alt.zip.3des".
    const QString zip = dir + '/' + name + QStringLiteral(".zip");
    // The placeholder is replaced in every argument before the script runs, so a row can put the
    // ZIP's path anywhere in its argument list.
    args.replaceInStrings(QStringLiteral("%ZIP%"), zip);
    ProcessResult made = run(python(), QStringList{makeZipScript()} + args);
    if (!made.ok()) {
        qWarning("makezip.py failed: %s", made.err.constData());
        // An empty path signals failure, and each caller checks it with
        // QVERIFY(!archive.isEmpty()).
        return {};
    }
    const QString archive = zip + QStringLiteral(".3des");
    return encrypt(zip, archive) ? archive : QString();
}

// The first of the tools that is not installed, empty when all are.
QString missingTool(const QStringList& tools)
{
    // "sh" and "openssl" are appended after the caller's tools, so a missing caller tool is named
    // first. For {"7z"}, the order checked is 7z, sh, openssl.
    for (const QString& tool : tools + QStringList{QStringLiteral("sh"), QStringLiteral("openssl")})
        if (!hasTool(tool))
            return tool;
    // An empty result means every tool, including sh and openssl, was found.
    return {};
}

// Writes a ZIP with a shell command line run in workDir and encrypts it; the path of the encrypted
// archive, empty on failure. %ZIP%, %MAKEZIP% and %STUB% in the command stand for the ZIP to write,
// makezip.py, and a self-extractor's program to put in front of an archive.
QString shellArchive(QString command, const QString& workDir, const QString& zip)
{
    // The placeholders are replaced in the whole command line. %ZIP% becomes an absolute path, so
    // the command can write outside workDir.
    command.replace(QStringLiteral("%ZIP%"), zip);
    command.replace(QStringLiteral("%MAKEZIP%"), makeZipScript());
    command.replace(
        QStringLiteral("%STUB%"),
        QStringLiteral("printf '#!/bin/sh\\necho Selbstentpacker\\nexit 0\\n'; head -c 3000 /dev/zero"));
    // The command runs through "sh -c" in workDir, so its relative paths such as "." and
    // "../plain.zip" are resolved against the source tree.
    const ProcessResult made = run(QStringLiteral("sh"), {QStringLiteral("-c"), command}, workDir);
    if (!made.ok()) {
        // qPrintable gives the command text with its placeholders already replaced, so the warning
        // shows the exact line that failed.
        qWarning("%s failed: %s", qPrintable(command), made.err.constData());
        return {};
    }
    const QString archive = zip + QStringLiteral(".3des");
    return encrypt(zip, archive) ? archive : QString();
}

// These are the kinds of harm damagedArchives does to a good archive. WrongPassPhrase keeps the
// file and changes only the pass phrase. The other three rewrite the file's bytes.
enum class Damage { WrongPassPhrase, Truncate, FlipByte, Replace };

ZipItem utf8Item(const QString& name, bool flag = true)
{
    // The content "Inhalt von <name>" holds the entry's name, so a file that lands under the wrong
    // name is visible in the tree comparison. The flag defaults to true, the form the "UTF-8 flag"
    // row uses.
    return {name.toUtf8(), (QStringLiteral("Inhalt von ") + name).toUtf8(), flag};
}

// Code page 437 for the few letters the tests use; the ZIP format's encoding of names without the
// UTF-8 flag.
QByteArray cp437(const QString& name)
{
    // The map covers only the letters the test names use. Any other non-ASCII character becomes
    // '?'.
    static const QMap<QChar, char> upper{{u'Ä', '\x8E'}, {u'Ö', '\x99'}, {u'Ü', '\x9A'}, {u'ä', '\x84'},
                                         {u'ö', '\x94'}, {u'ü', '\x81'}, {u'ß', '\xE1'}, {u'é', '\x82'}};
    QByteArray bytes;
    for (QChar c : name)
        bytes += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : upper.value(c, '?');
    return bytes;
}

ZipItem cp437Item(const QString& name)
{
    // The name is stored in the code-page bytes, but the content keeps the UTF-8 form of the name.
    // The test can therefore recover the expected name from the content whatever the entry's name
    // bytes are.
    return {cp437(name), (QStringLiteral("Inhalt von ") + name).toUtf8(), false};
}

} // namespace

// This registration lets QTest::addColumn<Damage> and QFETCH carry the enum through the data
// table.
Q_DECLARE_METATYPE(Damage)

class TestOstrandUnpack : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot with a matching _data slot once per row added there, with the row's
    // columns read back by QFETCH.
    void foreignArchives_data();
    void foreignArchives();
    void legacyCodePageNames();
    void entryNamesInEveryEncoding_data();
    void entryNamesInEveryEncoding();
    void namesThatMeanSomethingElseOnWindows_data();
    void namesThatMeanSomethingElseOnWindows();
    void unusualArchives_data();
    void unusualArchives();
    void entriesReadFromAPipe_data();
    void entriesReadFromAPipe();
    void unsupportedMethods_data();
    void unsupportedMethods();
    void hostileEntries_data();
    void hostileEntries();
    void damagedArchives_data();
    void damagedArchives();
    void damagedZipInside_data();
    void damagedZipInside();
    void emptyArchive();
    void outputFolderBehindSymlink_data();
    void outputFolderBehindSymlink();
    void diskFullIsReportedAsSuch();
    void existingFilesAreNotOverwritten();
    void argumentErrors_data();
    void argumentErrors();
};

// Archives written by other programs with the features they use: deflate and store, data
// descriptors of streamed output, Zip64 records and UTF-8 names.
void TestOstrandUnpack::foreignArchives_data()
{
    // "args" holds placeholders that the test replaces once the temporary paths are known.
    // "toStdout" marks writers whose ZIP goes to standard output.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("toStdout");
    // %OUT% stands for the ZIP's path and %SRC% for the source tree. Neither path exists until the
    // test creates its temporary folder.
    const QString out = QStringLiteral("%OUT%");
    const QString src = QStringLiteral("%SRC%");
    QTest::newRow("zip deflate") << QStringLiteral("zip")
                                 << QStringList{QStringLiteral("-q"), QStringLiteral("-r"), out,
                                                QStringLiteral(".")}
                                 << false;
    QTest::newRow("zip store") << QStringLiteral("zip")
                               << QStringList{QStringLiteral("-q"), QStringLiteral("-r"),
                                              QStringLiteral("-0"), out, QStringLiteral(".")}
                               << false;
    // This row writes to "-" instead of %OUT%, and the test passes the ZIP's path as run's last
    // argument to collect the output.
    QTest::newRow("zip streamed to a pipe")
        << QStringLiteral("zip")
        << QStringList{QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-"), QStringLiteral(".")}
        << true;
    QTest::newRow("zip with forced Zip64") << QStringLiteral("zip")
                                           << QStringList{QStringLiteral("-q"), QStringLiteral("-r"),
                                                          QStringLiteral("-fz"), out, QStringLiteral(".")}
                                           << false;
    // These four rows share one shape and differ only in the mode word passed to makezip.py's
    // "tree" command.
    for (const char* mode : {"deflate", "store", "stream", "zip64"})
        QTest::newRow(qPrintable(QStringLiteral("python zipfile ") + QLatin1String(mode)))
            << python() << QStringList{makeZipScript(), QStringLiteral("tree"), QLatin1String(mode), src, out}
            << false;
    // 7z's -bd and -bso0 are passed so that its progress and normal output stay off the test log.
    QTest::newRow("7-Zip") << QStringLiteral("7z") << QStringList{QStringLiteral("a"),
                                                                  QStringLiteral("-tzip"),
                                                                  QStringLiteral("-bd"),
                                                                  QStringLiteral("-bso0"),
                                                                  out,
                                                                  QStringLiteral(".")}
                           << false;
}

void TestOstrandUnpack::foreignArchives()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(bool, toStdout);
    // Both the writer and openssl are needed: the first makes the ZIP and the second encrypts it.
    if (!hasTool(tool) || !hasTool(QStringLiteral("openssl")))
        QSKIP(qPrintable(tool + QStringLiteral(" or openssl is not installed")));
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, sampleTreeSpecs());
    const QString zip = tmp.filePath(QStringLiteral("fremd.zip"));
    // replaceInStrings touches only arguments that contain the placeholder, so "." and the option
    // flags are kept as they are.
    args.replaceInStrings(QStringLiteral("%OUT%"), zip);
    args.replaceInStrings(QStringLiteral("%SRC%"), src);
    // The writer runs inside src, so "." archives the tree with names relative to its root, and
    // those names compare directly with the unpacked folder.
    ProcessResult made = run(tool, args, src, toStdout ? zip : QString());
    QVERIFY2(made.ok(), made.err.constData());
    const QString archive = tmp.filePath(QStringLiteral("fremd.zip.3des"));
    // The encrypted archive is written next to the plain ZIP, outside src, so the source snapshot
    // stays unchanged.
    QVERIFY(encrypt(zip, archive));

    // An existing empty folder this time; the round trips pass one that does not exist yet.
    const QString out = tmp.filePath(QStringLiteral("aus"));
    QVERIFY(QDir().mkpath(out));
    // An empty QString from unpack means success. The comparison then checks every file and folder
    // of the source against the output.
    QCOMPARE(unpack(archive, out, kPass), QString());
    const QString diff = compareTrees(snapshot(src), snapshot(out));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Windows' own ZIP folders write names in the OEM code page without the UTF-8 flag.
void TestOstrandUnpack::legacyCodePageNames()
{
    // Both tools are needed, because makeArchive runs makezip.py and then openssl.
    if (!hasTool(python()) || !hasTool(QStringLiteral("openssl")))
        QSKIP("python3 or openssl is not installed");
    QTemporaryDir tmp;
    // The second name has a folder part, so the unpacker must also create a folder whose name came
    // in the code page.
    const QStringList names{QStringLiteral("Übersicht äöü ß.txt"), QStringLiteral("Maßnahmen/Ärzte Öl.csv")};
    // Passing "cp437" with the names asks makezip.py for entries without the UTF-8 flag. The test
    // then expects the names back as proper Unicode.
    const QString archive =
        makeArchive(tmp.path(), QStringLiteral("alt"),
                    QStringList{QStringLiteral("cp437"), QStringLiteral("%ZIP%")} + names);
    QVERIFY(!archive.isEmpty());
    const QString out = tmp.filePath(QStringLiteral("aus"));
    QCOMPARE(unpack(archive, out, kPass), QString());
    // The folder appears in the expected tree as "Maßnahmen/" with empty content. This is the form
    // the snapshot comparison uses for folders.
    QMap<QString, QByteArray> expected{{QStringLiteral("Maßnahmen/"), {}}};
    for (const QString& name : names)
        expected.insert(name, (QStringLiteral("Inhalt von ") + name).toUtf8());
    const QString diff = compareTrees(expected, snapshot(out));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Names as the ZIP writers of both worlds store them, in archives made here, so that this runs under
// Wine too: each file must land under its own name with its own content, whatever the ANSI code
// page of a Windows host holds, and whatever order the central directory lists the entries in.
void TestOstrandUnpack::entryNamesInEveryEncoding_data()
{
    // "items" are the exact entries of the ZIP. "reversedDirectory" asks storedZip to list them in
    // the central directory in another order than in the data.
    QTest::addColumn<QList<ZipItem>>("items");
    QTest::addColumn<bool>("reversedDirectory");
    const QString overview = QStringLiteral("Übersicht Qualität.csv");
    QTest::newRow("UTF-8 flag") << QList<ZipItem>{utf8Item(overview)} << false;
    QTest::newRow("UTF-8 without the flag, as Info-ZIP writes on Unix")
        << QList<ZipItem>{utf8Item(overview, false), utf8Item(QStringLiteral("Maßnahmen.txt"), false)}
        << false;
    QTest::newRow("code page 437 without the flag, as Windows' ZIP folders write")
        << QList<ZipItem>{cp437Item(QStringLiteral("Maßnahmen.txt")), cp437Item(overview)} << false;
    QTest::newRow("beyond any ANSI code page")
        << QList<ZipItem>{utf8Item(QStringLiteral("日本語 ファイル.txt")),
                          utf8Item(QStringLiteral("Łódź 😀.csv"))}
        << false;
    // 7-Zip flags only the names that the OEM code page cannot hold.
    QTest::newRow("flagged and code page 437 mixed, with folders")
        << QList<ZipItem>{{cp437(QStringLiteral("Maßnahmen/")), {}, false},
                          cp437Item(QStringLiteral("Maßnahmen/Ärzte Öl.csv")),
                          {QStringLiteral("Ελληνικά/").toUtf8(), {}, true},
                          utf8Item(QStringLiteral("Ελληνικά/Übersicht.txt"))}
        << false;
    // The entries mix flagged, unflagged UTF-8 and code-page names, so a mapping by position
    // between the central directory and the data would misname at least one file.
    QTest::newRow("central directory in another order than the data")
        << QList<ZipItem>{utf8Item(QStringLiteral("eins.txt")), cp437Item(QStringLiteral("zwei ä.txt")),
                          utf8Item(QStringLiteral("drei ö.txt")),
                          utf8Item(QStringLiteral("vier ü.txt"), false)}
        << true;
}

void TestOstrandUnpack::entryNamesInEveryEncoding()
{
    QFETCH(QList<ZipItem>, items);
    QFETCH(bool, reversedDirectory);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("namen.zip.3des"));
    // The ZIP is built in memory and encrypted here without openssl, so this test needs no
    // external tool.
    QVERIFY(writeEncrypted(archive, storedZip(items, reversedDirectory), kPass));
    const QString out = tmp.filePath(QStringLiteral("aus"));
    QCOMPARE(unpack(archive, out, kPass), QString());

    // Every file's content names it ("Inhalt von <name>"), so a file under the name of another
    // entry shows.
    QMap<QString, QByteArray> expected;
    for (const ZipItem& item : items) {
        // Folder entries end in '/' and carry no data. Their folders are expected from the file
        // names below them instead.
        if (item.name.endsWith('/'))
            continue;
        // The expected name comes from the content, not the entry's bytes. The data "Inhalt von
        // Maßnahmen/Ärzte Öl.csv" gives "Maßnahmen/Ärzte Öl.csv", even for an entry whose name was
        // stored in the code page.
        const QString name = QString::fromUtf8(item.data).section(QStringLiteral("Inhalt von "), 1);
        expected.insert(name, item.data);
        // Each '/' adds the folder up to and including it. For "a/b/c.txt", this adds "a/" and
        // "a/b/" with empty content.
        for (qsizetype slash = name.indexOf(u'/'); slash >= 0; slash = name.indexOf(u'/', slash + 1))
            expected.insert(name.left(slash + 1), {});
    }
    const QString diff = compareTrees(expected, snapshot(out));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Names that Windows takes for something else than a file of that name are refused like the names
// that lead out of the output folder, on every platform: a device (CON, NUL, COM1, ... with any
// extension and in any case), a name whose trailing dots and spaces Windows drops, an alternate
// data stream. Nothing is written anywhere, and the staging folder is gone. Names that only look
// similar unpack.
void TestOstrandUnpack::namesThatMeanSomethingElseOnWindows_data()
{
    // "refused" tells whether unpack must reject the archive with the outside-the-folder message,
    // or extract the name as an ordinary file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    // Each of these names is expected to be refused, including device names with an extension,
    // names in a subfolder, trailing dots or spaces, and names with a colon.
    for (const char* name : {"CON",
                             "con.txt",
                             "nul.txt",
                             "NUL",
                             "COM1.csv",
                             "com9",
                             "COM0.log",
                             "lpt9",
                             "LPT1.txt",
                             "AUX.tar.gz",
                             "prn.csv",
                             "CON .txt",
                             "ordner/PRN",
                             "ordner/aux.xml",
                             "CONIN$",
                             "conout$.txt",
                             "Bericht.",
                             "Bericht ",
                             "Bericht...",
                             "ordner./datei.txt",
                             "ordner /datei.txt",
                             "Daten.csv:versteckt",
                             "a:b"})
        QTest::newRow(name) << QString::fromUtf8(name) << true;
    // The superscript-digit names are added separately because their non-ASCII characters go
    // through QStringLiteral rather than a plain char list.
    QTest::newRow("COM¹.txt") << QStringLiteral("COM¹.txt") << true;
    QTest::newRow("LPT³") << QStringLiteral("LPT³") << true;
    // These look close to refused names but are expected to unpack under exactly the name given.
    // Examples are longer or shorter device names, a leading dot, a leading space, and
    // "COM¹0.txt".
    for (const char* name :
         {"CONSOLE.txt", "com10.csv", "COM.txt", "LPT", "nul_", "Auxiliar.txt", "Con-Bericht.txt",
          ".versteckt", "a.b.c", "ordner/.x", " vorne.txt", "COM¹0.txt"})
        QTest::newRow(name) << QString::fromUtf8(name) << false;
}

void TestOstrandUnpack::namesThatMeanSomethingElseOnWindows()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("geraet.zip.3des"));
    QVERIFY(
        writeEncrypted(archive, storedZip({utf8Item(QStringLiteral("harmlos.txt")), utf8Item(name)}), kPass));
    // The snapshot is taken before unpacking and covers the whole temporary folder, so any file
    // left next to the output folder or inside it shows as a difference.
    const auto before = snapshot(tmp.path());

    const QString out = tmp.filePath(QStringLiteral("aus"));
    const QString result = unpack(archive, out, kPass);
    if (!refused) {
        QCOMPARE(result, QString());
        // The file must keep its exact name, with the content that utf8Item gave it.
        QCOMPARE(readFile(out + '/' + name), (QStringLiteral("Inhalt von ") + name).toUtf8());
        return;
    }
    // The full message is compared, including the archive path and the entry name exactly as
    // given. Only wording that names both passes.
    QCOMPARE(result,
             QStringLiteral("Das Archiv \"%1\" enthält den unzulässigen Eintrag \"%2\": er würde außerhalb "
                            "des Zielverzeichnisses landen. Es wurde nichts entpackt.")
                 .arg(archive, name));
    // The output folder did not exist: it is gone again with the staging folder in it, and nothing
    // else changed.
    QVERIFY(!QFileInfo::exists(out));
    // The archive and the source of the ZIP are in the before snapshot too, so this also checks
    // that unpack left them unchanged.
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Valid archives of forms that Info-ZIP's unzip, bsdtar or Python's zipfile open, and so must we.
void TestOstrandUnpack::unusualArchives_data()
{
    // "needs" lists the tools beyond sh and openssl. missingTool checks the list before anything
    // runs.
    QTest::addColumn<QStringList>("needs");
    QTest::addColumn<QString>("command"); // run in the source tree
    const QStringList python{QStringLiteral("python3")};
    const QStringList zip{QStringLiteral("zip")};
    const QStringList sevenZip{QStringLiteral("7z")};
    // %1 is the makezip.py mode. "." is the source tree, because the command runs there.
    const QString unusual = QStringLiteral("python3 %MAKEZIP% unusual %1 . %ZIP%");
    // Go's archive/zip issue 12449, with the locator's signature at the end of an entry's comment.
    QTest::newRow("stray Zip64 locator") << python << unusual.arg(QStringLiteral("stray-locator"));
    QTest::newRow("stray Zip64 locator with plausible fields")
        << python << unusual.arg(QStringLiteral("stray-locator-plausible"));
    QTest::newRow("Zip64 end record behind a program")
        << python << unusual.arg(QStringLiteral("zip64-behind-prefix"));
    QTest::newRow("zip -fz behind a program")
        << zip << QStringLiteral("zip -q -r -fz ../plain.zip . && (%STUB%; cat ../plain.zip) > %ZIP%");
    QTest::newRow("zip behind a program")
        << zip << QStringLiteral("zip -q -r ../plain.zip . && (%STUB%; cat ../plain.zip) > %ZIP%");
    QTest::newRow("self-extractor adjusted by zip -A")
        << zip
        << QStringLiteral(
               "zip -q -r ../plain.zip . && (%STUB%; cat ../plain.zip) > %ZIP% && zip -q -A %ZIP%");
    QTest::newRow("files marked as FIFOs, deflated")
        << python << unusual.arg(QStringLiteral("fifo-deflated"));
    QTest::newRow("files marked as FIFOs, stored") << python << unusual.arg(QStringLiteral("fifo-stored"));
    // The empty file as an LZMA stream of its own, which libarchive cannot read.
    QTest::newRow("python zipfile LZMA") << python << QStringLiteral("python3 %MAKEZIP% tree lzma . %ZIP%");
    QTest::newRow("python zipfile bzip2") << python << QStringLiteral("python3 %MAKEZIP% tree bzip2 . %ZIP%");
    // Each method name is passed to 7z's -mm switch, one row per method.
    for (const char* method : {"LZMA", "BZip2", "PPMd"})
        QTest::newRow(qPrintable(QStringLiteral("7-Zip ") + QLatin1String(method)))
            << sevenZip << QStringLiteral("7z a -tzip -bd -bso0 -mm=%1 %ZIP% .").arg(QLatin1String(method));
}

void TestOstrandUnpack::unusualArchives()
{
    QFETCH(QStringList, needs);
    QFETCH(QString, command);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, sampleTreeSpecs());
    const QString zip = tmp.filePath(QStringLiteral("fremd.zip"));
    // The tree is built before the check, but a skip still discards it with the temporary folder.
    if (const QString tool = missingTool(needs); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    // The command runs in src, so every relative name it archives matches a path in the source
    // snapshot.
    const QString archive = shellArchive(command, src, zip);
    QVERIFY(!archive.isEmpty());

    const QString out = tmp.filePath(QStringLiteral("aus"));
    QCOMPARE(unpack(archive, out, kPass), QString());
    // The unpacked tree must equal the source tree, whatever form the ZIP took.
    const QString diff = compareTrees(snapshot(src), snapshot(out));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A writer that reads a file from a pipe marks its entry as a FIFO; its data is the file.
void TestOstrandUnpack::entriesReadFromAPipe_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("command"); // run in the source folder
    // "entry" is the name the writer gives the piped data: "-" for zip's standard input, or the
    // name passed to 7z's -si.
    QTest::addColumn<QString>("entry");
    QTest::newRow("zip, deflated") << QStringLiteral("zip")
                                   << QStringLiteral("cat bericht.csv | zip -q - - > %ZIP%")
                                   << QStringLiteral("-");
    QTest::newRow("zip, stored") << QStringLiteral("zip")
                                 << QStringLiteral("cat bericht.csv | zip -q -0 - - > %ZIP%")
                                 << QStringLiteral("-");
    QTest::newRow("7-Zip, deflated") << QStringLiteral("7z")
                                     << QStringLiteral(
                                            "cat bericht.csv | 7z a -tzip -bd -bso0 -sibericht.csv %ZIP%")
                                     << QStringLiteral("bericht.csv");
    QTest::newRow("7-Zip, stored") << QStringLiteral("7z")
                                   << QStringLiteral(
                                          "cat bericht.csv | 7z a -tzip -mx0 -bd -bso0 -sibericht.csv %ZIP%")
                                   << QStringLiteral("bericht.csv");
}

void TestOstrandUnpack::entriesReadFromAPipe()
{
    QFETCH(QString, tool);
    QFETCH(QString, command);
    QFETCH(QString, entry);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    // The source holds only bericht.csv. The commands read it through cat, so the writers see a
    // pipe rather than the file.
    buildTree(src, {QStringLiteral("bericht.csv:30000:t")});
    const QString zip = tmp.filePath(QStringLiteral("rohr.zip"));
    if (const QString missing = missingTool({tool}); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    const QString archive = shellArchive(command, src, zip);
    QVERIFY(!archive.isEmpty());

    const QString out = tmp.filePath(QStringLiteral("aus"));
    QCOMPARE(unpack(archive, out, kPass), QString());
    // The expected tree has exactly one entry: the piped data under the writer's name, with the
    // bytes of the source file.
    const QMap<QString, QByteArray> expected{{entry, readFile(src + QStringLiteral("/bericht.csv"))}};
    const QString diff = compareTrees(expected, snapshot(out));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The snapshot comparison shows content. This check also requires a regular file, not the FIFO
    // that the entry's mode announces.
    QVERIFY(QFileInfo(out + '/' + entry).isFile());
}

// A method that the library cannot decompress is named as such, so that the sender can use another;
// a ZIP-encrypted entry is refused as encrypted, whatever its method.
void TestOstrandUnpack::unsupportedMethods_data()
{
    QTest::addColumn<QStringList>("needs");
    // leer.txt is empty, so the Deflate64 row's message must name bericht.csv, not the first
    // entry.
    QTest::addColumn<QString>("command");  // run in a folder with bericht.csv and leer.txt
    QTest::addColumn<QString>("expected"); // %ARCHIVE% for the archive's path
    // %ARCHIVE% stays in the text until the test knows the path, and %1 is filled per row with the
    // method's number and name.
    const QString unsupported = QStringLiteral("Das Archiv \"%ARCHIVE%\" enthält den Eintrag \"bericht.csv\" "
                                               "mit der Kompressionsmethode %1, die nicht "
                                               "unterstützt wird; der Absender muss es mit Deflate oder ohne "
                                               "Kompression erstellen. Es wurde nichts entpackt.");
    const QString encrypted = QStringLiteral("Das Archiv \"%ARCHIVE%\" enthält den mit ZIP-Verschlüsselung "
                                             "geschützten Eintrag \"bericht.csv\", der "
                                             "nicht unterstützt wird. Es wurde nichts entpackt.");
    const QStringList python{QStringLiteral("python3")};
    const QString method = QStringLiteral("python3 %MAKEZIP% method %1 %ZIP%");
    // Method numbers 1 and 6 are named in the message. A number without a name, such as 42,
    // appears alone.
    QTest::newRow("Shrink") << python << method.arg(1) << unsupported.arg(QStringLiteral("1 (Shrink)"));
    QTest::newRow("Implode") << python << method.arg(6) << unsupported.arg(QStringLiteral("6 (Implode)"));
    QTest::newRow("a method without a name") << python << method.arg(42) << unsupported.arg(42);
    // The empty file needs no method and is not what the message names.
    QTest::newRow("7-Zip Deflate64") << QStringList{QStringLiteral("7z")}
                                     << QStringLiteral(
                                            "7z a -tzip -bd -bso0 -mm=Deflate64 %ZIP% leer.txt bericht.csv")
                                     << unsupported.arg(QStringLiteral("9 (Deflate64)"));
    // The entry is both ZIP-encrypted and Deflate64. The expected message is the encryption one,
    // so encryption is reported before the method.
    QTest::newRow("7-Zip Deflate64, ZIP-encrypted")
        << QStringList{QStringLiteral("7z")}
        << QStringLiteral("7z a -tzip -bd -bso0 -mm=Deflate64 -pgeheim %ZIP% bericht.csv") << encrypted;
    QTest::newRow("zip, ZIP-encrypted") << QStringList{QStringLiteral("zip")}
                                        << QStringLiteral("zip -q -P geheim %ZIP% bericht.csv") << encrypted;
}

void TestOstrandUnpack::unsupportedMethods()
{
    QFETCH(QStringList, needs);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, {QStringLiteral("bericht.csv:30000:t"), QStringLiteral("leer.txt:0:t")});
    const QString zip = tmp.filePath(QStringLiteral("methode.zip"));
    if (const QString tool = missingTool(needs); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    // The command runs in the source folder, so the entry is stored as "bericht.csv", the name the
    // messages expect.
    const QString archive = shellArchive(command, src, zip);
    QVERIFY(!archive.isEmpty());
    // The snapshot is taken after the archive exists, so only changes made by unpack count.
    const auto before = snapshot(tmp.path());

    const QString out = tmp.filePath(QStringLiteral("aus"));
    // replace edits the fetched copy of the expected text, then the exact message is compared.
    QCOMPARE(unpack(archive, out, kPass), expected.replace(QStringLiteral("%ARCHIVE%"), archive));
    // The output folder did not exist before, and a refused archive must not leave it behind.
    QVERIFY(!QFileInfo::exists(out));
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestOstrandUnpack::hostileEntries_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("fragments");
    // Each entry is a JSON object with the fields that makezip.py's "entries" command reads: name,
    // kind, and data or target.
    auto file = [](const QString& name) {
        return QJsonObject{{"name", name}, {"kind", "file"}, {"data", "böse"}};
    };
    auto symlink = [](const QString& name, const QString& target) {
        return QJsonObject{{"name", name}, {"kind", "symlink"}, {"target", target}};
    };
    // The harmless file is put first in every row, so each hostile entry follows a file that may
    // already have been written and must be removed again.
    auto row = [&](const char* title, QJsonArray hostile, const QStringList& fragments) {
        hostile.prepend(file(QStringLiteral("harmlos.txt")));
        // The entries travel as one compact JSON argument of makezip.py.
        QTest::newRow(title) << QString::fromUtf8(QJsonDocument(hostile).toJson(QJsonDocument::Compact))
                             << fragments;
    };
    const QString outside = QStringLiteral("außerhalb des Zielverzeichnisses");
    row("parent folder", {file(QStringLiteral("../evil.txt"))}, {QStringLiteral("\"../evil.txt\""), outside});
    row("climbing inside a path", {file(QStringLiteral("unter/../../evil.txt"))},
        {QStringLiteral("unter/../../evil.txt"), outside});
    // %OUTSIDE% becomes an absolute path only in the test. The fragment "/evil.txt" matches the
    // end of that path in the message.
    row("absolute path", {file(QStringLiteral("%OUTSIDE%/evil.txt"))},
        {QStringLiteral("/evil.txt"), outside});
    row("drive letter", {file(QStringLiteral("C:/evil.txt"))}, {QStringLiteral("C:/evil.txt"), outside});
    row("drive-relative name", {file(QStringLiteral("C:evil.txt"))}, {QStringLiteral("C:evil.txt"), outside});
    row("backslash climbing", {file(QStringLiteral("..\\evil.txt"))}, {QStringLiteral("evil.txt"), outside});
    row("symlink entry", {symlink(QStringLiteral("verweis"), QStringLiteral("%OUTSIDE%"))},
        {QStringLiteral("verweis"), QStringLiteral("symbolische Verweise")});
    row("file through a symlink",
        {symlink(QStringLiteral("verweis"), QStringLiteral("%OUTSIDE%")),
         file(QStringLiteral("verweis/evil.txt"))},
        {QStringLiteral("verweis"), QStringLiteral("symbolische Verweise")});
    // Two entries with the same name are expected to be refused. The message names the entry and
    // contains "mehrfach".
    row("same name twice", {file(QStringLiteral("doppelt.txt")), file(QStringLiteral("doppelt.txt"))},
        {QStringLiteral("doppelt.txt"), QStringLiteral("mehrfach")});
    // "a" as a file followed by "a/b.txt" needs "a" as a folder. The message must name the second
    // entry and "Widerspruch".
    row("file where a folder is needed", {file(QStringLiteral("a")), file(QStringLiteral("a/b.txt"))},
        {QStringLiteral("a/b.txt"), QStringLiteral("Widerspruch")});
}

void TestOstrandUnpack::hostileEntries()
{
    if (!hasTool(python()) || !hasTool(QStringLiteral("openssl")))
        QSKIP("python3 or openssl is not installed");
    QFETCH(QString, entries);
    QFETCH(QStringList, fragments);
    QTemporaryDir tmp;
    const QString outsideDir = tmp.filePath(QStringLiteral("draussen"));
    // The outside folder already has a file, so a write that escaped the output folder would
    // change the snapshot even if it only overwrote something.
    writeFile(outsideDir + QStringLiteral("/vorhanden.txt"), "bleibt");
    // The outside path is put into the JSON text, so absolute entries and link targets point at a
    // real folder inside the temporary directory.
    entries.replace(QStringLiteral("%OUTSIDE%"), outsideDir);
    const QString archive = makeArchive(tmp.path(), QStringLiteral("feind"),
                                        {QStringLiteral("entries"), QStringLiteral("%ZIP%"), entries});
    QVERIFY(!archive.isEmpty());
    const auto before = snapshot(tmp.path());

    const QString out = tmp.filePath(QStringLiteral("ausgabe"));
    const QString result = unpack(archive, out, kPass);
    // Success here would mean the hostile entry was accepted. Any error text passes this check,
    // and the fragments then check its wording.
    QVERIFY2(!result.isEmpty(), "UnPack accepted a hostile archive");
    for (QString f : fragments)
        QVERIFY2(result.contains(f.replace(QStringLiteral("%OUTSIDE%"), outsideDir)), qPrintable(result));
    // The output folder did not exist: it is gone again, and nothing else changed.
    QVERIFY(!QFileInfo::exists(out));
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // With the output at tmp/ausgabe, "../evil.txt" would resolve to tmp/evil.txt. This check
    // names that exact spot besides the snapshot comparison.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("evil.txt"))));
}

void TestOstrandUnpack::damagedArchives_data()
{
    QTest::addColumn<Damage>("damage");
    // Values below 1 other than negatives are fractions of the file size. Negative values count
    // back from the end. For a 1000-byte file, 0.5 is byte 500, -8 is byte 992 and 9.0 is byte 9.
    QTest::addColumn<double>("where"); // fraction of the file, or a byte offset when >= 1
    QTest::addColumn<QString>("replacement");
    QTest::newRow("wrong pass phrase") << Damage::WrongPassPhrase << 0.0 << QString();
    // The cuts leave 0, 8, 16 or 24 bytes, half the file, all but 8 bytes, or all but the last
    // byte.
    for (double at : {0.0, 8.0, 16.0, 24.0, 0.5, -8.0, -1.0})
        QTest::newRow(qPrintable(QStringLiteral("truncated at %1").arg(at)))
            << Damage::Truncate << at << QString();
    for (double at : {9.0, 0.3, 0.5, 0.7, -1.0})
        QTest::newRow(qPrintable(QStringLiteral("byte flipped at %1").arg(at)))
            << Damage::FlipByte << at << QString();
    // Each Replace row swaps the whole archive for the named content, and "where" is unused for
    // these rows.
    QTest::newRow("empty file") << Damage::Replace << 0.0 << QStringLiteral("empty");
    QTest::newRow("text file") << Damage::Replace << 0.0 << QStringLiteral("text");
    QTest::newRow("random bytes") << Damage::Replace << 0.0 << QStringLiteral("random");
    QTest::newRow("unencrypted ZIP") << Damage::Replace << 0.0 << QStringLiteral("plainzip");
    QTest::newRow("encrypted text, not a ZIP") << Damage::Replace << 0.0 << QStringLiteral("encryptedtext");
    QTest::newRow("ZIP with a wrong CRC") << Damage::Replace << 0.0 << QStringLiteral("badcrc");
}

void TestOstrandUnpack::damagedArchives()
{
    QFETCH(Damage, damage);
    QFETCH(double, where);
    QFETCH(QString, replacement);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    // Mostly one stored random file, so that damage in the middle hits file data that only the CRC
    // protects.
    buildTree(src, {QStringLiteral("zufall.bin:262144:r"), QStringLiteral("notiz.txt:3000:t")});
    const QString base = tmp.filePath(QStringLiteral("archiv"));
    const QString archive = base + QStringLiteral(".zip.3des");
    // pack appends ".zip.3des" to the base path, which is where "archive" points.
    QCOMPARE(pack({src + QStringLiteral("/zufall.bin"), src + QStringLiteral("/notiz.txt")}, base, kPass),
             QString());
    QByteArray bytes = readFile(archive);
    auto offset = [&](double w) {
        // A negative w counts back from the end. A fraction scales the size, and a value of 1 or
        // more is taken as the offset itself. For a 1000-byte file, -1 gives 999 and 0.3 gives
        // 300.
        qint64 at = w < 0 ? bytes.size() + qint64(w) : (w < 1 ? qint64(bytes.size() * w) : qint64(w));
        // The clamp keeps the offset inside the file. An offset of 5000 in a 1000-byte file
        // becomes 999, the last byte.
        return std::clamp<qint64>(at, 0, bytes.size() - 1);
    };

    QString pass = kPass;
    switch (damage) {
    case Damage::WrongPassPhrase:
        // Only the first letter's case differs from kPass, so the pass phrase must be compared
        // exactly.
        pass = QStringLiteral("antwort-schlüssel 7");
        break;
    case Damage::Truncate:
        // A fraction is rounded down to a multiple of 8. For a 1003-byte file, 0.5 gives 501 and
        // then 496, so the shortened file still ends on an 8-byte boundary. Zero empties the file,
        // and other values cut at the offset itself.
        bytes.truncate(where == 0.0 ? 0 : (where > 0 && where < 1 ? offset(where) / 8 * 8 : offset(where)));
        writeFile(archive, bytes);
        break;
    case Damage::FlipByte:
        // XOR with 0x10 flips exactly one bit of the byte at the chosen offset, so the file keeps
        // its size.
        bytes[offset(where)] = static_cast<char>(bytes[offset(where)] ^ 0x10);
        writeFile(archive, bytes);
        break;
    case Damage::Replace:
        if (replacement == QLatin1String("empty")) {
            writeFile(archive, {});
        } else if (replacement == QLatin1String("text")) {
            // content() makes the named kind of data at the given size. 't' and 'r' are the same
            // kinds the tree specs use.
            writeFile(archive, content(replacement, 5000, 't'));
        } else if (replacement == QLatin1String("random")) {
            writeFile(archive, content(replacement, 4096, 'r'));
        } else {
            // Only the last three replacements need the external tools, so the other rows run
            // without them.
            if (!hasTool(QStringLiteral("openssl")) || !hasTool(python()))
                QSKIP("openssl or python3 is not installed");
            const QString plain = tmp.filePath(QStringLiteral("klar"));
            if (replacement == QLatin1String("encryptedtext")) {
                writeFile(plain, content(replacement, 5000, 't'));
                // Well-encrypted text that is not a ZIP must still be reported as damaged, not as
                // a wrong pass phrase.
                QVERIFY(encrypt(plain, archive));
            } else {
                // "badcrc" writes a ZIP with a wrong checksum. Otherwise the source tree is zipped
                // with deflate for the unencrypted row.
                ProcessResult made = replacement == QLatin1String("badcrc")
                                         ? run(python(), {makeZipScript(), QStringLiteral("badcrc"), plain})
                                         : run(python(), {makeZipScript(), QStringLiteral("tree"),
                                                          QStringLiteral("deflate"), src, plain});
                QVERIFY2(made.ok(), made.err.constData());
                if (replacement == QLatin1String("badcrc"))
                    QVERIFY(encrypt(plain, archive));
                else
                    QVERIFY(QFile::remove(archive) && QFile::copy(plain, archive));
            }
            // The plain file is removed before the snapshot, so the tree holds only the source and
            // the damaged archive.
            QFile::remove(plain);
        }
        break;
    }

    const QString out = tmp.filePath(QStringLiteral("aus"));
    // The output folder exists beforehand in this test. It must therefore stay in place and empty,
    // rather than be gone.
    QVERIFY(QDir().mkpath(out));
    const auto before = snapshot(tmp.path());
    const QString result = unpack(archive, out, pass);
    QVERIFY2(!result.isEmpty(), "UnPack accepted a damaged archive");
    // The message must name the archive and say "beschädigt", whether the damage was to the
    // encryption, the length or the ZIP inside.
    QVERIFY2(result.contains(archive), qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("beschädigt")), qPrintable(result));
    // QDir::isEmpty with its default filters ignores "." and "..". Any extracted file or staging
    // folder inside the output makes it non-empty.
    QVERIFY(QDir(out).isEmpty());
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The right pass phrase on a damaged ZIP: the answer names the damage, never the pass phrase or
// the disk, and nothing is extracted.
void TestOstrandUnpack::damagedZipInside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("fragments");
    // Every damage row expects "ist beschädigt" plus a detail. The device and socket rows instead
    // expect the entry's name and the not-a-file wording.
    const QString damaged = QStringLiteral("ist beschädigt");
    const QString entry = QStringLiteral("\"bericht.csv\"");
    const QString notRegular = QStringLiteral("weder eine Datei noch ein Verzeichnis");
    QTest::newRow("central directory size 0")
        << QStringLiteral("directory-size-zero")
        << QStringList{damaged, QStringLiteral("Inhaltsverzeichnis: 1, davon lesbar: 0")};
    QTest::newRow("more entries announced than present")
        << QStringLiteral("entry-count-too-high")
        << QStringList{damaged, QStringLiteral("Inhaltsverzeichnis: 2, davon lesbar: 1")};
    QTest::newRow("broken central directory record")
        << QStringLiteral("central-signature") << QStringList{damaged, QStringLiteral("Inhaltsverzeichnis")};
    QTest::newRow("wrong size of a stored entry")
        << QStringLiteral("wrong-size-stored") << QStringList{damaged, entry};
    QTest::newRow("wrong size of a deflated entry")
        << QStringLiteral("wrong-size-deflated") << QStringList{damaged, entry};
    QTest::newRow("flipped bit in deflate data")
        << QStringLiteral("flipped-deflate-bit") << QStringList{damaged, entry};
    QTest::newRow("UTF-8 flag on a name that is not UTF-8")
        << QStringLiteral("invalid-utf8-name")
        << QStringList{damaged, QStringLiteral("kein gültiger UTF-8-Text")};
    // An empty file is created without reading its data, so its record must say so throughout.
    QTest::newRow("stored data with the size 0")
        << QStringLiteral("size-zero-stored") << QStringList{damaged, entry};
    QTest::newRow("deflated data with the size 0")
        << QStringLiteral("size-zero-deflated") << QStringList{damaged, entry};
    // An entry marked as a device or socket is refused by name, not treated as damage to the file.
    QTest::newRow("character device")
        << QStringLiteral("character-device") << QStringList{QStringLiteral("\"geraet\""), notRegular};
    QTest::newRow("block device") << QStringLiteral("block-device")
                                  << QStringList{QStringLiteral("\"platte\""), notRegular};
    QTest::newRow("socket") << QStringLiteral("socket")
                            << QStringList{QStringLiteral("\"sockel\""), notRegular};
}

void TestOstrandUnpack::damagedZipInside()
{
    if (!hasTool(python()) || !hasTool(QStringLiteral("openssl")))
        QSKIP("python3 or openssl is not installed");
    QFETCH(QString, kind);
    QFETCH(QStringList, fragments);
    QTemporaryDir tmp;
    // makezip.py's "damaged" command writes the named kind of broken ZIP, which openssl then
    // encrypts with kPass.
    const QString archive = makeArchive(tmp.path(), QStringLiteral("kaputt"),
                                        {QStringLiteral("damaged"), kind, QStringLiteral("%ZIP%")});
    QVERIFY(!archive.isEmpty());
    const auto before = snapshot(tmp.path());

    const QString out = tmp.filePath(QStringLiteral("aus"));
    const QString result = unpack(archive, out, kPass);
    QVERIFY2(!result.isEmpty(), "UnPack accepted a damaged archive");
    // The archive path must appear between double quotes, as the messages quote it.
    QVERIFY2(result.contains(QLatin1Char('"') + archive + QLatin1Char('"')), qPrintable(result));
    for (const QString& f : fragments)
        QVERIFY2(result.contains(f), qPrintable(result));
    // The pass phrase was right, so the message must not blame it. It must not report an
    // input/output error either.
    QVERIFY2(!result.contains(QStringLiteral("Passwort")), qPrintable(result));
    QVERIFY2(!result.contains(QStringLiteral("Ein-/Ausgabefehler")), qPrintable(result));
    // The output folder did not exist, and after the refusal it must not exist either.
    QVERIFY(!QFileInfo::exists(out));
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A ZIP without entries is valid: it unpacks to nothing, successfully.
void TestOstrandUnpack::emptyArchive()
{
    if (!hasTool(python()) || !hasTool(QStringLiteral("openssl")))
        QSKIP("python3 or openssl is not installed");
    QTemporaryDir tmp;
    const QString archive =
        makeArchive(tmp.path(), QStringLiteral("leer"),
                    {QStringLiteral("damaged"), QStringLiteral("empty"), QStringLiteral("%ZIP%")});
    QVERIFY(!archive.isEmpty());
    const QString out = tmp.filePath(QStringLiteral("aus"));
    QCOMPARE(unpack(archive, out, kPass), QString());
    // Success with nothing to extract still creates the output folder.
    QVERIFY(QFileInfo(out).isDir());
    // The filters include hidden and system entries, so a staging folder or a hidden leftover
    // would fail this check.
    QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // The wrong pass phrase is still detected with no entries to read. The second output path
    // keeps this call apart from the first.
    QVERIFY(unpack(archive, tmp.filePath(QStringLiteral("aus2")), QStringLiteral("anderes Passwort"))
                .contains(QStringLiteral("falsches Passwort")));
}

// Links in the user's own output path are the user's business; only links inside the archive are
// refused.
void TestOstrandUnpack::outputFolderBehindSymlink_data()
{
    // Both paths are relative to the temporary folder. "output" is what unpack gets, and "realDir"
    // is the real folder the files must end up in.
    QTest::addColumn<QString>("output");  // below the temporary folder
    QTest::addColumn<QString>("realDir"); // where the files must land
    QTest::newRow("existing folder through a link") << QStringLiteral("verweis") << QStringLiteral("echt");
    QTest::newRow("new folders below a link")
        << QStringLiteral("verweis/neu/tiefer") << QStringLiteral("echt/neu/tiefer");
    // "kette" links to "verweis", which links to "echt", so "kette/aus" goes through two links.
    QTest::newRow("link to a link") << QStringLiteral("kette/aus") << QStringLiteral("echt/aus");
    // Whether ".." is applied before or after following "verweis", both readings give echt/aus.
    QTest::newRow("link in the middle, then a climb")
        << QStringLiteral("verweis/neu/../aus") << QStringLiteral("echt/aus");
}

void TestOstrandUnpack::outputFolderBehindSymlink()
{
#ifndef Q_OS_UNIX
    QSKIP("needs symbolic links");
#else
    QFETCH(QString, output);
    QFETCH(QString, realDir);
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("echt"))));
    // "verweis" links to "echt" and "kette" links to "verweis". Every row's output path uses one
    // of these links.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("echt")), tmp.filePath(QStringLiteral("verweis"))));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("verweis")), tmp.filePath(QStringLiteral("kette"))));
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, {QStringLiteral("a.txt:100:t"), QStringLiteral("ordner/b.bin:3000:r")});
    const QString base = tmp.filePath(QStringLiteral("archiv"));
    // The packed folder "ordner" gives the archive a subfolder, so folders are created below the
    // linked path as well.
    QCOMPARE(pack({src + QStringLiteral("/a.txt"), src + QStringLiteral("/ordner")}, base, kPass), QString());

    QCOMPARE(unpack(base + QStringLiteral(".zip.3des"), tmp.filePath(output), kPass), QString());
    // The files are compared at the real folder, so a copy written elsewhere through a replaced
    // link would fail.
    const QString diff = compareTrees(snapshot(src), snapshot(tmp.filePath(realDir)));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The links themselves are untouched.
    QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("verweis"))).isSymLink());
    QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("kette"))).isSymLink());
#endif
}

// A real failure of the disk still reads as one, with its cause.
void TestOstrandUnpack::diskFullIsReportedAsSuch()
{
#ifndef Q_OS_LINUX
    QSKIP("needs a small tmpfs");
#else
    QTemporaryDir tmp;
    const QString small = tmp.filePath(QStringLiteral("klein"));
    // The tmpfs holds 256k, and the archive's 1000000 random bytes cannot fit, so writing must run
    // out of space.
    SmallDisk disk(small, QStringLiteral("256k"));
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    // The output goes through a link to the small disk, so the message's path can be checked in
    // the form the caller gave it.
    QVERIFY(QFile::link(small, tmp.filePath(QStringLiteral("verweis"))));

    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, {QStringLiteral("zufall.bin:1000000:r")});
    const QString base = tmp.filePath(QStringLiteral("archiv"));
    QCOMPARE(pack({src + QStringLiteral("/zufall.bin")}, base, kPass), QString());
    const QString out = tmp.filePath(QStringLiteral("verweis/aus"));
    const QString result = unpack(base + QStringLiteral(".zip.3des"), out, kPass);
    // The cause must be named in words, and the output path must be included.
    QVERIFY2(result.contains(QStringLiteral("nicht genügend Speicherplatz")), qPrintable(result));
    QVERIFY2(result.contains(out), qPrintable(result));
    // After the failure the small disk is empty again, so partial files were removed from the disk
    // that ran full.
    QVERIFY(QDir(small).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
#endif
}

void TestOstrandUnpack::existingFilesAreNotOverwritten()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("quelle"));
    buildTree(src, {QStringLiteral("neu.txt:100:t"), QStringLiteral("notiz.txt:200:t")});
    const QString base = tmp.filePath(QStringLiteral("archiv"));
    QCOMPARE(pack({src + QStringLiteral("/neu.txt"), src + QStringLiteral("/notiz.txt")}, base, kPass),
             QString());
    const QString out = tmp.filePath(QStringLiteral("aus"));
    // writeFile creates the output folder with a file of the user's own, which the archive also
    // contains.
    writeFile(out + QStringLiteral("/notiz.txt"), "meins");

    const QString result = unpack(base + QStringLiteral(".zip.3des"), out, kPass);
    // The message must name the clashing file and say it already exists.
    QVERIFY2(result.contains(QStringLiteral("\"notiz.txt\"")) && result.contains(QStringLiteral("bereits")),
             qPrintable(result));
    // The user's file keeps its content.
    QCOMPARE(readFile(out + QStringLiteral("/notiz.txt")), QByteArray("meins"));
    // Only the user's file remains, so "neu.txt" was not extracted either. One clash leaves the
    // whole archive unpacked.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notiz.txt")});
}

void TestOstrandUnpack::argumentErrors_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("fragment");
    // "%NULL%" stands for a null archive pointer. "%TMP%" becomes the temporary folder once it
    // exists.
    QTest::newRow("no archive") << QStringLiteral("%NULL%") << QStringLiteral("%TMP%/aus") << kPass
                                << QStringLiteral("keine Archivdatei");
    // An empty output path, with all other arguments valid, must be reported as a missing output
    // folder.
    QTest::newRow("no output folder") << QStringLiteral("%TMP%/archiv.zip.3des") << QString() << kPass
                                      << QStringLiteral("kein Zielverzeichnis");
    QTest::newRow("no pass phrase") << QStringLiteral("%TMP%/archiv.zip.3des") << QStringLiteral("%TMP%/aus")
                                    << QString() << QStringLiteral("kein Passwort");
    QTest::newRow("missing archive") << QStringLiteral("%TMP%/fehlt.zip.3des") << QStringLiteral("%TMP%/aus")
                                     << kPass << QStringLiteral("fehlt.zip.3des\" wurde nicht gefunden");
    // "ordner" exists because the test writes "ordner/datei", so it is a folder given as the
    // archive.
    QTest::newRow("archive is a folder") << QStringLiteral("%TMP%/ordner") << QStringLiteral("%TMP%/aus")
                                         << kPass << QStringLiteral("ist ein Verzeichnis");
    // "ordner/datei" is a regular file, given here as the output folder.
    QTest::newRow("output is a file")
        << QStringLiteral("%TMP%/archiv.zip.3des") << QStringLiteral("%TMP%/ordner/datei") << kPass
        << QStringLiteral("ist kein Verzeichnis");
}

void TestOstrandUnpack::argumentErrors()
{
    QFETCH(QString, archive);
    QFETCH(QString, output);
    QFETCH(QString, pass);
    QFETCH(QString, fragment);
    QTemporaryDir tmp;
    writeFile(tmp.filePath(QStringLiteral("ordner/datei")), "x");
    writeFile(tmp.filePath(QStringLiteral("quelle.txt")), "inhalt");
    // The archive is created for the rows that need a valid one, so each row fails only on its own
    // argument.
    QCOMPARE(
        pack({tmp.filePath(QStringLiteral("quelle.txt"))}, tmp.filePath(QStringLiteral("archiv")), kPass),
        QString());
    archive.replace(QStringLiteral("%TMP%"), tmp.path());
    output.replace(QStringLiteral("%TMP%"), tmp.path());
    // The snapshot includes the archive and both files, so any write by UnPack on an argument
    // error shows.
    const auto before = snapshot(tmp.path());

    // Paths are converted with the file-system encoding and the pass phrase as UTF-8. The byte
    // arrays outlive the call, so the pointers stay valid.
    const QByteArray a = QFile::encodeName(archive), o = QFile::encodeName(output), p = pass.toUtf8();
    const char* r =
        UnPack(archive == QLatin1String("%NULL%") ? nullptr : a.constData(), o.constData(), p.constData());
    // A null result is read as an empty string, so the fragment check fails rather than crashes.
    const QString result = QString::fromUtf8(r ? r : "");
    QVERIFY2(result.contains(fragment), qPrintable(result));
    const QString diff = compareTrees(before, snapshot(tmp.path()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// QtTest's main without a GUI application runs every private slot of the class in turn.
QTEST_GUILESS_MAIN(TestOstrandUnpack)
#include "tst_OstrandUnpack.moc"
