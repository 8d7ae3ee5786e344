#include "cli/Cli.h"

#include "cli/CliContext.h"
#include "common/ShownBytes.h"
#include "masterdata/uclassStamm.h"
#include "platform/AppDirs.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace tolvane::cli {

namespace {

const QStringList kValueOptions{"--app-dir", "--root",   "--export",      "--answer",
                                "--news",    "--target", "--description", "--choose-dir"};
const QStringList kFlags{"--yes",  "--no",       "--show-passphrase", "--passphrase-stdin",
                         "--help", "--explorer", "--skip-existing"};

} // namespace

// Each subcommand's runner lies in a file of its own.
int runKeys(CliContext& context, const QStringList& words);
int runPack(CliContext& context, const QStringList& words);
int runUnpack(CliContext& context, const QStringList& words);
int runExport(CliContext& context, const QStringList& words);
int runAnswer(CliContext& context, const QStringList& words);
int runNews(CliContext& context, const QStringList& words);

namespace {

// The subcommands: name, runner and usage lines. A work area's subcommand is one row here.
struct Subcommand {
    const char* name;
    CommandRunner run;
    const char* usage;
};
const Subcommand kSubcommands[] = {
    {"keys", runKeys,
     "  keys list\n"
     "  keys show REGNR [--show-passphrase]\n"
     "  keys new REGNR\n"
     "  keys set REGNR [--passphrase-stdin] [--root DIR] [--export DIR] [--answer DIR] [--news DIR]\n"
     "  keys import DATEI...\n"
     "  keys export REGNR ZIEL\n"
     "  keys delete REGNR\n"},
    {"pack", runPack, "  pack ARCHIVBASIS DATEI... [--passphrase-stdin]\n"},
    {"unpack", runUnpack, "  unpack ARCHIV AUSGABEORDNER [--passphrase-stdin]\n"},
    {"export", runExport, "  export REGNR DATEI... [--target ORDNER] [--skip-existing]\n"},
    {"answer", runAnswer, "  answer decrypt DATEI... [--choose-dir ORDNER]\n"},
    {"news", runNews,
     "  news create REGNR --description TEXT DATEI... [--target ORDNER] [--explorer]\n"
     "  news decrypt DATEI... [--choose-dir ORDNER] [--explorer]\n"},
};

QString usageText()
{
    QString text = QStringLiteral("Aufruf: tolvane-cli [--app-dir DIR] [--yes|--no] BEFEHL ...\n");
    for (const Subcommand& command : kSubcommands)
        text += QString::fromUtf8(command.usage);
    return text;
}

// The message for an argument that is not valid text. It shows the argument with every byte that
// forms no character as \xHH, and names the first such byte.
QString undecodableArgumentText(const QByteArray& raw)
{
    return QStringLiteral("Der Aufrufparameter \"%1\" ist %2. tolvane-cli kann solche Datei- und Ordnernamen "
                          "nicht verarbeiten; bitte benennen Sie die Datei oder den Ordner um.")
        .arg(bytesShown(raw), undecodableReason(raw));
}

} // namespace

QString absolutePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

CliContext::CliContext(const AppDirs& dirs, ConsoleDialogs::Policy policy)
    : appDir(dirs.dataDir), dialogs(policy), out(stdout),
      // The explorer is chosen by the subcommand, after the system is put together.
      m_system(dirs, dialogs, [this](const QString& folder) {
          if (explorer)
              explorer(folder);
      })
{
}

MasterDataStore& CliContext::store()
{
    keyManager();
    return m_system.store();
}

KeyManager& CliContext::keyManager()
{
    if (!m_keys) {
        MasterDataStore& store = m_system.store();
        store.namePathInLoadErrors = true;
        m_keys.emplace(store, dialogs);
        store.LoadKeyFiles();
    }
    return *m_keys;
}

QStringList CliContext::regNrs()
{
    QStringList list;
    for (int i = 0; i < store().FCount(); ++i)
        list << store().record(i).FRegNr;
    return list;
}

int CliContext::findRecord(const QString& regNr)
{
    const int index = store().FindRegNr(regNr);
    if (index < 0)
        dialogs.error(QStringLiteral("Zur Registriernummer \"%1\" gibt es keine Keydatei.").arg(regNr));
    return index;
}

std::optional<QString> CliContext::readPassPhrase(bool& refused)
{
    refused = false;
    // Byte by byte up to the end of the line, so nothing after it is consumed and a NUL stays
    // in the line (for the pass phrase check to refuse) instead of cutting it short.
    QByteArray line;
    int c = std::fgetc(stdin);
    if (c == EOF)
        return std::nullopt;
    for (; c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.append(char(c));
    if (line.endsWith('\r'))
        line.chop(1);
    // UTF-8 on every platform, like the output. Strictly: replacing invalid bytes with U+FFFD would give
    // different pass phrases the same key, and on Windows a pipe in another code page (umlauts from an
    // OEM console) is refused instead of read as other characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString phrase = decoder.decode(line);
    secureWipe(line);
    if (decoder.hasError()) {
        dialogs.error(
            QStringLiteral("Die Passphrase auf der Standardeingabe enthält Bytes, die in der "
                           "Zeichenkodierung %1 kein Zeichen bilden. Bitte geben Sie die Passphrase in "
                           "%1 ein.")
                .arg(QStringLiteral("UTF-8")));
        refused = true;
        return std::nullopt;
    }
    return phrase;
}

void CliContext::printLine(const QStringList& fields)
{
    QStringList shown;
    for (const QString& field : fields)
        shown << controlsShown(field);
    out << shown.join(u'\t') << Qt::endl;
}

int CliContext::usage(const QString& text)
{
    QTextStream err(stderr);
    err << text << "\n\n" << usageText();
    return Usage;
}

int run(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (i > 0 && !decodesStrictly(raw)) {
            ConsoleDialogs(ConsoleDialogs::Policy::No).error(undecodableArgumentText(raw));
            return Failed;
        }
        arguments << QFile::decodeName(raw);
    }
    return run(arguments);
}

int run(const QStringList& arguments)
{
    QStringList words;
    QMap<QString, QString> values;
    QStringList flags;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (kValueOptions.contains(a)) {
            if (i + 1 >= arguments.size()) {
                QTextStream(stderr) << "Option " << a << " braucht einen Wert.\n\n" << usageText();
                return Usage;
            }
            values.insert(a, arguments.at(++i));
        } else if (kFlags.contains(a)) {
            flags << a;
        } else if (a.startsWith(QStringLiteral("--"))) {
            QTextStream(stderr) << "Unbekannte Option " << a << ".\n\n" << usageText();
            return Usage;
        } else {
            words << a;
        }
    }
    if (flags.contains("--help")) {
        QTextStream(stdout) << usageText();
        return Success;
    }
    if (flags.contains("--yes") && flags.contains("--no")) {
        QTextStream(stderr) << "--yes und --no schließen sich aus.\n\n" << usageText();
        return Usage;
    }
    const ConsoleDialogs::Policy policy = flags.contains("--yes")  ? ConsoleDialogs::Policy::Yes
                                          : flags.contains("--no") ? ConsoleDialogs::Policy::No
                                                                   : ConsoleDialogs::Policy::Ask;
    // --app-dir names a portable folder: key files, tolvane.ini and the packing library in one.
    const AppDirs dirs = values.contains("--app-dir")
                             ? AppDirs::portable(values.value("--app-dir"))
                             : AppDirs::forExecutableIn(QCoreApplication::applicationDirPath());
    if (!fs::dirExists(dirs.dataDir)) {
        QTextStream(stderr) << "Das Anwendungsverzeichnis \"" << dirs.dataDir << "\" existiert nicht.\n";
        return Usage;
    }
    CliContext context(dirs, policy);
    context.values = values;
    context.flags = flags;
    if (words.isEmpty())
        return context.usage(QStringLiteral("Kein Befehl angegeben."));

    const QString command = words.takeFirst();
    CommandRunner runner = nullptr;
    for (const Subcommand& subcommand : kSubcommands) {
        if (command == QLatin1String(subcommand.name))
            runner = subcommand.run;
    }
    if (!runner)
        return context.usage(QStringLiteral("Unbekannter Befehl \"%1\".").arg(command));
    try {
        return runner(context, words);
    } catch (const TolvaneError& e) {
        context.dialogs.genericError(e.text());
        return Failed;
    }
}

} // namespace tolvane::cli
