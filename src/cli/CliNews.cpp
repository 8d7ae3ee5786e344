#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "platform/Explore.h"
#include "platform/FileError.h"
#include "workareas/news/NewsArea.h"

namespace tolvane::cli {

namespace {

// "news create REGNR --description TEXT FILE... [--target DIR]": FILE are the files added with
// "Dateien hinzufügen"; --target answers the save dialog, which only comes up when the key
// record's news directory is missing.
int newsCreate(CliContext& context, NewsArea& area, const QStringList& words)
{
    const std::optional<QString> description = context.value(QStringLiteral("--description"));
    if (words.size() < 2 || !description)
        return context.usage(
            QStringLiteral("news create braucht REGNR, --description TEXT und mindestens eine DATEI."));
    const int index = context.findRecord(words.at(0));
    if (index < 0)
        return Failed;
    area.chooseRegNr(index);

    QStringList files;
    for (int i = 1; i < words.size(); ++i)
        files << absolutePath(words.at(i));
    context.dialogs.presetOpenFiles(files);
    area.bitbtnNwsGetFilesClick();
    area.setDescription(*description);
    if (const auto target = context.value(QStringLiteral("--target"))) {
        context.dialogs.presetSaveFolder(absolutePath(*target));
    } else {
        // The save dialog comes only when the news directory is missing; without --target it would
        // end the creation without a word.
        const TStamm& record = context.store().record(index);
        const QString newsDir = record.FDirs.VNews();
        context.dialogs.explainUnansweredSave(
            (newsDir.isEmpty()
                 ? QStringLiteral("Für die Registriernummer \"%1\" ist kein Newsverzeichnis "
                                  "hinterlegt.")
                       .arg(record.FRegNr)
                 : QStringLiteral("Das Newsverzeichnis \"%1\" der Registriernummer \"%2\" existiert "
                                  "nicht.")
                       .arg(newsDir, record.FRegNr)) +
            QStringLiteral(
                " Geben Sie mit --target ORDNER an, in welchem Ordner die Newsdatei erstellt werden "
                "soll."));
    }

    QObject::connect(&area, &WorkArea::itemDone, [&context](const RunItem& item) {
        context.printLine({item.file, item.folder});
    });
    return area.bitbtnNwsErzeugenClick().end == AreaRun::End::Completed ? Success : Failed;
}

// "news decrypt FILE... [--choose-dir DIR]": the files as if chosen in the news-file dialog;
// --choose-dir answers the directory chooser when a key record's news directory is missing.
int newsDecrypt(CliContext& context, NewsArea& area, const QStringList& files)
{
    if (files.isEmpty())
        return context.usage(QStringLiteral("news decrypt braucht mindestens eine DATEI."));
    QStringList paths;
    for (const QString& file : files)
        paths << absolutePath(file);
    if (const auto dir = context.value(QStringLiteral("--choose-dir")))
        context.dialogs.presetDirectory(absolutePath(*dir));
    area.setOpenExplorer(context.hasFlag(QStringLiteral("--explorer")));
    context.dialogs.presetOpenFiles(paths);
    QObject::connect(&area, &WorkArea::itemDone,
                     [&context](const RunItem& item) { context.printLine({item.folder}); });
    area.bitbtnNwsEntschluesselnClick();
    return area.lastRun().allDone() ? Success : Failed;
}

} // namespace

// "news create ..." and "news decrypt ...": the news area's two groups, driven without widgets.
int runNews(CliContext& context, const QStringList& words)
{
    if (words.isEmpty())
        return context.usage(QStringLiteral("news braucht create oder decrypt."));
    const QString action = words.first();
    if (action != u"create" && action != u"decrypt")
        return context.usage(QStringLiteral("Unbekannter news-Befehl \"%1\".").arg(action));
    if (context.hasFlag(QStringLiteral("--explorer")))
        context.explorer = exploreFolder;

    NewsArea area(context.services());
    area.reset();
    area.setRegNrList(context.regNrs());
    return action == u"create" ? newsCreate(context, area, words.mid(1))
                               : newsDecrypt(context, area, words.mid(1));
}

} // namespace tolvane::cli
