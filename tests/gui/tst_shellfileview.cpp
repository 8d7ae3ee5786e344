#include "support/TestUtil.h"
#include "workareas/gui/ShellFileView.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

// The file views list what a run left in a folder, and never the packing library's temporaries,
// which come and go while it writes an archive or unpacks one.
class TestShellFileView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void temporaryNames_data();
    void temporaryNames();
    void viewsLeaveTemporariesOut_data();
    void viewsLeaveTemporariesOut();
};

void TestShellFileView::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("archive being written") << ".ostrand-4711-0123456789abcdef.zip.3des.tmp" << true;
    QTest::newRow("folder being unpacked into") << ".ostrand-4711-0123456789ABCDEF.tmp" << true;
    QTest::newRow("earlier form") << "t-hh10203-5.zip.3des.4711-0123456789abcdef.tmp" << true;
    QTest::newRow("earlier form, news file") << "n-hh10203-Info 12.zip.3des.1-fedcba9876543210.tmp" << true;
    QTest::newRow("transaction file") << "t-hh10203-5.zip.3des" << false;
    QTest::newRow("a file of the user's") << "Bericht.tmp" << false;
    QTest::newRow("a transaction file's name plus .tmp") << "t-hh10203-5.zip.3des.tmp" << false;
    QTest::newRow("15 hex digits") << ".ostrand-4711-0123456789abcde.tmp" << false;
    QTest::newRow("17 hex digits") << "t-hh10203-5.zip.3des.4711-0123456789abcdef0.tmp" << false;
    QTest::newRow("no process id") << ".ostrand--0123456789abcdef.tmp" << false;
    QTest::newRow("letters for the process id") << ".ostrand-abc-0123456789abcdef.tmp" << false;
    QTest::newRow("no archive name before the mark") << ".zip.3des.4711-0123456789abcdef.tmp" << false;
    QTest::newRow("other ending") << ".ostrand-4711-0123456789abcdef.zip.3des.tmp.txt" << false;
}

void TestShellFileView::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QCOMPARE(ShellFileView::isPackingTemporary(name), temporary);
}

void TestShellFileView::viewsLeaveTemporariesOut_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("list") << int(ShellFileView::Style::List);
    QTest::newRow("report") << int(ShellFileView::Style::Report);
}

void TestShellFileView::viewsLeaveTemporariesOut()
{
    QFETCH(int, style);
    QTemporaryDir dir;
    // The root lies inside a folder with a temporary's name: the view still gets there.
    const QString root = dir.path() + "/.ostrand-4711-0123456789abcdef.tmp/Export";
    QVERIFY(QDir().mkpath(root));
    for (const char* name : {"t-hh10203-4.zip.3des", "t-hh10203-5.zip.3des.4711-0123456789abcdef.tmp",
                             ".ostrand-4711-0123456789abcdef.zip.3des.tmp", "Bericht.tmp"})
        QVERIFY(writeAll(root + u'/' + name, "x"));
    QVERIFY(QDir(root).mkdir(".ostrand-4712-0123456789abcdef.tmp"));
    ShellFileView view(QStringLiteral("slTest"), nullptr, ShellFileView::Style(style));
    view.resize(400, 300);
    view.show();
    view.setRoot(root);
    QTRY_COMPARE(view.names(), (QStringList{"Bericht.tmp", "t-hh10203-4.zip.3des"}));
    QCOMPARE(view.itemView()->model()->rowCount(view.itemView()->rootIndex()), 2);

    // A temporary that appears while the view shows the folder stays out of it, and so does one
    // present when the folder is read anew.
    QVERIFY(writeAll(root + "/t-hh10203-6.zip.3des", "x"));
    QVERIFY(writeAll(root + "/t-hh10203-6.zip.3des.4711-fedcba9876543210.tmp", "x"));
    QTRY_COMPARE(view.names(), (QStringList{"Bericht.tmp", "t-hh10203-4.zip.3des", "t-hh10203-6.zip.3des"}));
    view.refresh();
    QTRY_COMPARE(view.names(), (QStringList{"Bericht.tmp", "t-hh10203-4.zip.3des", "t-hh10203-6.zip.3des"}));
}

QTEST_MAIN(TestShellFileView)
#include "tst_shellfileview.moc"
