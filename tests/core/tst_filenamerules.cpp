/*
 * Tests the checks on answer and news file names, the helpers that build those names, and the
 * search for a free "v_" folder beside an existing file. rules_data pairs each name with the exact
 * information message expected, or none. rules feeds the name to the matching check through
 * ScriptedDialogs and compares what was shown. namesAndFolders traces how FreeFolderPath picks a
 * numbered suffix. freeFoldersTakenAtOnce races eight threads through createFreeFolder in one
 * directory.
 */
#include "platform/FileSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "workareas/FileNameRules.h"

#include "platform/FileError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace tolvane;

namespace {

// Example tail appended to every expected answer-file message; kN is the same for news files.
const QString kA = QStringLiteral(" Richtig wäre z.B. \"a-hh10203-4.zip.3des\"");
const QString kN = QStringLiteral(" Richtig wäre z.B. \"n-hh10203-INFO_12_2002.zip.3des\"");

// kind is the German file kind ("Antwortdatei" or "Newsdatei"), and l is the name as the message
// quotes it.
QString hyphens(const QString& kind, const QString& l, const QString& example)
{
    return "Die Anzahl der Feldtrenner (Bindestriche) im Namen der " + kind + " \"" + l + "\" stimmt nicht." +
           example;
}
QString convention(const QString& kind, const QString& l, const QString& example)
{
    return "Die Nameskonvention der " + kind + " \"" + l + "\" ist nicht korrekt." + example;
}
QString regNr(const QString& l, const QString& example)
{
    return "Die Registriernummer \"" + l + "\" ist nicht korrekt 7-Stellig angegeben." + example;
}
// Always ends with kA, because only answer rows expect a transaction-number message.
QString number(const QString& t)
{
    return "Die Transaktionsnummer \"" + t + "\" ist nicht nummerisch angegeben." + kA;
}
// shown is the quoted text. Answer rows quote what follows the last hyphen (e.g. "4.3des"); news
// rows quote the whole lower-cased name.
QString zip(const QString& shown, const QString& example)
{
    return "Der Zip-Teil der Dateiendung \"" + shown + "\" wurde nicht korrekt angegeben." + example;
}
QString des(const QString& shown, const QString& example)
{
    return "Der 3DES-Teil der Dateiendung \"" + shown + "\" wurde nicht korrekt angegeben." + example;
}

} // namespace

class TestFileNameRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void namesAndFolders();
    void freeFoldersTakenAtOnce();
};

// Each row: a name, the rule set, and the exact message of the first rule that fails (empty:
// the name passes).
void TestFileNameRules::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("news");
    QTest::addColumn<QString>("message");
    const QString A = QStringLiteral("Antwortdatei");
    const QString N = QStringLiteral("Newsdatei");
    auto row = [](const char* tag, const QString& name, bool news, const QString& message) {
        QTest::newRow(tag) << name << news << message;
    };
    row("answer", "a-hh10203-4.zip.3des", false, {});
    row("answer in capitals", "A-HH10203-4.ZIP.3DES", false, {});
    // The message quotes the name lower-cased, so the capital X appears as "x".
    row("capital x lower-cased", "A-HH10203-X.ZIP.3DES", false, number("x"));
    row("empty name", "", false, hyphens(A, "", kA));
    row("three hyphens", "a-hh10203-4-1.zip.3des", false, hyphens(A, "a-hh10203-4-1.zip.3des", kA));
    row("one hyphen", "a-hh102034.zip.3des", false, hyphens(A, "a-hh102034.zip.3des", kA));
    row("wrong letter", "n-hh10203-4.zip.3des", false, convention(A, "n-hh10203-4.zip.3des", kA));
    row("empty registration number", "a--4.zip.3des", false, regNr("a--4.zip.3des", kA));
    row("six characters", "a-hh1020-4.zip.3des", false, regNr("a-hh1020-4.zip.3des", kA));
    // The umlaut counts as one character toward the seven of the registration number.
    row("umlaut counts as one character", "a-hä10203-4.zip.3des", false, {});
    row("umlaut kept, ASCII lowered", "A-HÄ10203-X.ZIP.3DES", false, number("x"));
    // A dot passes, because only the length of the registration number is checked.
    row("dot in the registration number", "a-hh.0203-4.zip.3des", false, {});
    row("empty transaction number", "a-hh10203-.zip.3des", false, number(""));
    // From here the rows pin which number forms pass: a sign, leading blanks and hex written with
    // $ or 0x pass; a trailing blank or a letter after digits does not.
    row("sign", "a-hh10203-+4.zip.3des", false, {});
    row("leading blanks", "a-hh10203-  4.zip.3des", false, {});
    row("trailing blank", "a-hh10203-4 .zip.3des", false, number("4 "));
    row("dollar hex", "a-hh10203-$1F.zip.3des", false, {});
    row("0x hex", "a-hh10203-0x1f.zip.3des", false, {});
    row("letter after digit", "a-hh10203-4a.zip.3des", false, number("4a"));
    // One above the largest 32-bit signed value, 2147483647, which the next row accepts.
    row("beyond 32 bits", "a-hh10203-2147483648.zip.3des", false, number("2147483648"));
    row("largest", "a-hh10203-2147483647.zip.3des", false, {});
    row("no zip", "a-hh10203-4.3des", false, zip("4.3des", kA));
    row("no 3des", "a-hh10203-4.zip", false, des("4.zip", kA));
    // Dot fields after ".3des" are ignored.
    row("more dot fields", "a-hh10203-4.zip.3des.bak", false, {});

    row("news", "n-hh10203-INFO_12_2002.zip.3des", true, {});
    // An empty news description passes, unlike an empty transaction number.
    row("news empty description", "n-hh10203-.zip.3des", true, {});
    row("news more dot fields", "n-hh10203-x.zip.3des.bak", true, {});
    // A hyphen inside the description makes four fields, so the hyphen count fails first. The
    // quoted name is lower-cased.
    row("news hyphen in description", "n-hh10203-Info-12.zip.3des", true,
        hyphens(N, "n-hh10203-info-12.zip.3des", kN));
    row("news wrong letter", "a-hh10203-info.zip.3des", true, convention(N, "a-hh10203-info.zip.3des", kN));
    row("news registration number", "N-HH1020-INFO.ZIP.3DES", true, regNr("n-hh1020-info.zip.3des", kN));
    // An extra dot in the description moves the fields, so "zip" is not found where it is
    // expected.
    row("news dotted description", "n-hh10203-info.old.zip.3des", true,
        zip("n-hh10203-info.old.zip.3des", kN));
    row("news no 3des", "n-hh10203-info.zip.des", true, des("n-hh10203-info.zip.des", kN));
}

void TestFileNameRules::rules()
{
    QFETCH(QString, name);
    QFETCH(bool, news);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    const bool passed = news ? CheckNewsFileName(name, dialogs) : CheckAnswerFileName(name, dialogs);
    QCOMPARE(passed, message.isEmpty());
    // A failing name shows exactly one text, and a passing name shows none.
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Information);
        QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::Ok);
    }
}

void TestFileNameRules::namesAndFolders()
{
    QCOMPARE(regNrOfFileName("A-HH10203-4.ZIP.3DES"), QStringLiteral("hh10203"));
    QCOMPARE(newsFileName("hh10203", "Info-12-2002"), QStringLiteral("n-hh10203-Info_12_2002.zip.3des"));
    QCOMPARE(newsFileBaseName("hh10203", "Bericht Ä.v2"), QStringLiteral("n-hh10203-Bericht Ä.v2"));

    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    // While no folder exists, the base name with the "v_" prefix is free.
    QCOMPARE(FreeFolderPath(d, "a-hh10203-4.zip.3des"), d + "v_a-hh10203-4.zip.3des");
    QVERIFY(QDir(d).mkdir("v_a-hh10203-4.zip.3des"));
    QVERIFY(QDir(d).mkdir("v_a-hh10203-4.zip.3des_2"));
    // With the base and "_2" taken, "_1" is the lowest free suffix.
    QCOMPARE(FreeFolderPath(d, "a-hh10203-4.zip.3des"), d + "v_a-hh10203-4.zip.3des_1");
    QVERIFY(QDir(d).mkdir("v_a-hh10203-4.zip.3des_1"));
    // Once "_1" is taken, "_2" is skipped because it is also taken, giving "_3".
    QCOMPARE(FreeFolderPath(d, "a-hh10203-4.zip.3des"), d + "v_a-hh10203-4.zip.3des_3");
    // Only folders count: a file of that name is no folder.
    QVERIFY(testutil::writeAll(d + "v_n-hh10203-x.zip.3des", "x"));
    // Only the file exists here, so the unsuffixed name is still returned.
    QCOMPARE(FreeFolderPath(d, "n-hh10203-x.zip.3des"), d + "v_n-hh10203-x.zip.3des");
}

// Many runs at once take numbered folders in one directory: each gets a folder of its own, and
// none fails because another took its name between the test and the creation.
void TestFileNameRules::freeFoldersTakenAtOnce()
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    const QString name = QStringLiteral("a-hh10203-4.zip.3des");
    // The base and suffixes _1 to _200 are taken, so the runs must start at _201.
    QVERIFY(QDir(d).mkdir("v_" + name));
    for (int k = 1; k <= 200; ++k)
        QVERIFY(QDir(d).mkdir(QStringLiteral("v_%1_%2").arg(name).arg(k)));
    constexpr int kRuns = 8;
    constexpr int kFoldersEach = 25;
    // Spin barrier: each thread decrements, then busy-waits until all eight have arrived, so the
    // createFreeFolder calls overlap.
    std::atomic<int> waiting{kRuns};
    QList<QStringList> made(kRuns);
    // Each run appends only to its own index of made and errors.
    QStringList errors[kRuns];
    std::vector<std::thread> runs;
    for (int r = 0; r < kRuns; ++r) {
        runs.emplace_back([&, r] {
            --waiting;
            while (waiting > 0) {
            }
            for (int i = 0; i < kFoldersEach; ++i) {
                try {
                    made[r] << createFreeFolder(d, name);
                } catch (const FileError& e) {
                    errors[r] << e.text();
                }
            }
        });
    }
    for (std::thread& run : runs)
        run.join();
    QStringList all;
    for (int r = 0; r < kRuns; ++r) {
        QVERIFY2(errors[r].isEmpty(), qPrintable(errors[r].join(u'\n')));
        all << made[r];
    }
    // There are 8 × 25 = 200 results, and they are still 200 after duplicates are removed, so no
    // folder was handed out twice.
    QCOMPARE(all.size(), kRuns * kFoldersEach);
    all.removeDuplicates();
    QCOMPARE(all.size(), kRuns * kFoldersEach);
    // 201 folders made up front plus the 200 taken by the runs.
    QCOMPARE(QDir(d).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 201 + kRuns * kFoldersEach);
    // The highest suffix is _400 (200 + 200), so the numbering has no gaps.
    QVERIFY(QFileInfo(d + QStringLiteral("v_%1_%2").arg(name).arg(200 + kRuns * kFoldersEach)).isDir());

    // A file where the next folder goes is no folder taken by another run: its error stands.
    QVERIFY(testutil::writeAll(d + QStringLiteral("v_%1_%2").arg(name).arg(201 + kRuns * kFoldersEach), "x"));
    try {
        createFreeFolder(d, name);
        QFAIL("no error for a file where the folder goes");
    } catch (const FileError& e) {
        // That failure must reach the caller as this FileError text rather than being retried
        // under another number.
        QCOMPARE(e.text(), QStringLiteral("E/A-Fehler 183"));
    }
}

QTEST_GUILESS_MAIN(TestFileNameRules)
#include "tst_filenamerules.moc"
