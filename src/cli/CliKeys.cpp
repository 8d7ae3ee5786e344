#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "masterdata/KeyFiles.h"
#include "masterdata/StammText.h"
#include "masterdata/uclassStamm.h"
#include "platform/FileSystem.h"

#include <QRegularExpression>

namespace tolvane::cli {

namespace {

QString issuedText(const TStamm& rec)
{
    return rec.FIssued ? QStringLiteral("VQZ-Keydatei") : QStringLiteral("eigene Keydatei");
}

// path as one word for a POSIX shell.
QString shellWord(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// A key file that others may read gives its pass phrase away (the cipher's key is in every copy
// of the program). It still loads, so nobody is locked out; the list names it with the remedy,
// and the next save of the record writes it 0600.
void warnIfExposed(CliContext& context, const TStamm& rec)
{
    const QString path = keyfiles::keyFilePath(rec.FAppDir, rec.FKeyFileName);
    const int mode = fs::accessByOthers(path);
    if (mode == 0)
        return;
    context.dialogs.warning(
        QStringLiteral("Die Key-Datei \"%1\" ist auch für andere Benutzer zugänglich "
                       "(Zugriffsrechte %2). Abhilfe: chmod 600 %3")
            .arg(path, QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0')), shellWord(path)));
}

int keysList(CliContext& context)
{
    MasterDataStore& store = context.store();
    for (int i = 0; i < store.FCount(); ++i) {
        const TStamm& rec = store.record(i);
        warnIfExposed(context, rec);
        context.printLine({rec.FRegNr, rec.FKeyFileName, issuedText(rec), standText(rec.FKey.KeyDate()),
                           rec.FDirs.VRootDir(), rec.FDirs.VExport(), rec.FDirs.VAntwort(),
                           rec.FDirs.VNews()});
    }
    // A key file that did not load is missing from the list, which a script must not take as whole.
    return store.leftOut().isEmpty() ? Success : Failed;
}

// The record of a registration number, or a message and null.
const TStamm* findRecord(CliContext& context, const QString& regNr)
{
    MasterDataStore& store = context.store();
    const int index = store.FindRegNr(regNr);
    if (index < 0) {
        context.dialogs.error(QStringLiteral("Zur Registriernummer \"%1\" gibt es keine Keydatei.").arg(regNr));
        return nullptr;
    }
    return &store.record(index);
}

int keysShow(CliContext& context, const QString& regNr)
{
    const TStamm* rec = findRecord(context, regNr);
    if (!rec)
        return Failed;
    const QString passPhrase = context.hasFlag("--show-passphrase") ? rec->FKey.DesKey()
                               : rec->FKey.DesKey().isEmpty()       ? QStringLiteral("(leer)")
                                                                    : QStringLiteral("(verborgen)");
    for (const QString& line : {QStringLiteral("Registriernummer: ") + rec->FRegNr,
                                QStringLiteral("Keydatei:         ") + rec->FAppDir + rec->FKeyFileName,
                                QStringLiteral("Art:              ") + issuedText(*rec),
                                QStringLiteral("Passphrase:       ") + passPhrase,
                                QStringLiteral("Passphrase-") + standText(rec->FKey.KeyDate()),
                                QStringLiteral("Verzeichnisse-") + standText(rec->FDirs.DirsDate()),
                                QStringLiteral("Stammverzeichnis: ") + rec->FDirs.VRootDir(),
                                QStringLiteral("Export:           ") + rec->FDirs.VExport(),
                                QStringLiteral("Antwort:          ") + rec->FDirs.VAntwort(),
                                QStringLiteral("News:             ") + rec->FDirs.VNews()})
        context.printLine({line});
    return Success;
}

} // namespace

int runKeys(CliContext& context, const QStringList& words)
{
    const QString sub = words.value(0);
    if (sub == u"list" && words.size() == 1)
        return keysList(context);
    if (sub == u"show" && words.size() == 2)
        return keysShow(context, words.at(1));
    if (sub == u"new" && words.size() == 2)
        return keysNew(context, words.at(1));
    if (sub == u"set" && words.size() == 2)
        return keysSet(context, words.at(1));
    if (sub == u"import" && words.size() >= 2)
        return keysImport(context, words.mid(1));
    if (sub == u"export" && words.size() == 3)
        return keysExport(context, words.at(1), words.at(2));
    if (sub == u"delete" && words.size() == 2)
        return keysDelete(context, words.at(1));
    return context.usage(QStringLiteral("Unbekannter oder unvollständiger keys-Befehl."));
}

} // namespace tolvane::cli
