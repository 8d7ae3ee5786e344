#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "workareas/answer/AnswerArea.h"

#include "platform/FileSystem.h"

namespace tolvane::cli {

// "answer decrypt FILE... [--choose-dir DIR]": the answer area's run over the files chosen in its
// dialog, without widgets. --choose-dir answers the directory chooser for a record without an
// answer directory; without it the chooser counts as cancelled and such a file is skipped.
// Prints each listed file with its output folder; succeeds when every file was unpacked and the
// library had nothing to say.
int runAnswer(CliContext& context, const QStringList& words)
{
    if (words.value(0) != u"decrypt")
        return context.usage(QStringLiteral("answer kennt nur den Befehl decrypt."));
    if (words.size() < 2)
        return context.usage(QStringLiteral("answer decrypt braucht mindestens eine DATEI."));

    QStringList files;
    for (int i = 1; i < words.size(); ++i)
        files << absolutePath(words.at(i));
    if (const auto dir = context.value(QStringLiteral("--choose-dir")))
        context.dialogs.presetEveryDirectory(absolutePath(*dir));

    AnswerArea area(context.services());
    // Each file as soon as it is unpacked, so an error later in the run leaves the record.
    QObject::connect(&area, &WorkArea::itemDone, [&context](const RunItem& item) {
        context.printLine({fs::fileName(item.file), item.folder});
    });
    context.dialogs.presetOpenFiles(files);
    area.bitbtnSearchAntwortClick();
    return area.lastRun().allDone() ? Success : Failed;
}

} // namespace tolvane::cli
