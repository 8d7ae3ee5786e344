#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "workareas/export/ExportArea.h"

namespace tolvane::cli {

// "export REGNR FILE... [--target DIR]": the export area's selection and generation, driven
// without widgets. FILE are the files chosen in the export dialog (as a rule the header files);
// the target is the record's export directory unless --target names another, as "ändern" does.
// --skip-existing passes over each transaction whose file exists (a note on stderr) instead of
// asking, so a nightly run writes the new ones and succeeds.
int runExport(CliContext& context, const QStringList& words)
{
    if (words.size() < 2)
        return context.usage(QStringLiteral("export braucht REGNR und mindestens eine DATEI."));
    const int index = context.findRecord(words.at(0));
    if (index < 0)
        return Failed;

    ExportArea area(context.services());
    area.setSkipExisting(context.hasFlag(QStringLiteral("--skip-existing")));
    area.reset();
    area.setRegNrList(context.regNrs());
    area.chooseRegNr(index);

    QStringList files;
    for (int i = 1; i < words.size(); ++i)
        files << absolutePath(words.at(i));
    context.dialogs.presetOpenFiles(files);
    area.bitbtnGetTransaktionClick();
    if (const auto target = context.value(QStringLiteral("--target"))) {
        context.dialogs.presetDirectory(absolutePath(*target));
        area.bitbtnSearchExportClick();
    }

    // Each transaction is printed as soon as it is written, so a later failure still leaves an
    // honest record of what is there.
    QObject::connect(&area, &WorkArea::itemDone, [&context](const RunItem& item) {
        context.printLine({item.file, item.folder});
    });
    return area.bitbtnErzeugenClick().end == AreaRun::End::Completed ? Success : Failed;
}

} // namespace tolvane::cli
