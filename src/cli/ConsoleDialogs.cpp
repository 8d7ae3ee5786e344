/*
 * Implements the dialogs of the command line: messages go to stderr, and a question is answered by
 * a preset answer for its exact text, else by the --yes/--no policy, else by a prompt on the
 * terminal, else refused. The file, directory and input dialogs return values a subcommand set
 * beforehand. Each preset is consumed by the first dialog that reads it, so a second dialog gets
 * nothing unless it is preset again. The folder set for every directory chooser and the
 * unanswered-save explanation stay for the whole run.
 */
#include "cli/ConsoleDialogs.h"

#include <QDir>
#include <QTextStream>

#include <utility>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace tolvane::cli {

ConsoleDialogs::ConsoleDialogs(Policy policy)
    : m_policy(policy), m_interactive(isatty(0) && isatty(2)), m_err(stderr)
{
}

Dialogs::Answer ConsoleDialogs::message(Kind kind, const QString& text, Buttons buttons)
{
    // A preset answer is used once, returns without printing, and applies only to a real question;
    // an Ok-only message with the same text is still printed.
    if (buttons != Buttons::Ok && !m_presetQuestion.isEmpty() && text == m_presetQuestion) {
        m_presetQuestion.clear();
        return m_presetAnswer;
    }
    m_err << caption(kind) << ": " << text << Qt::endl;
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // The answer when nobody can answer: Cancel where Cancel is offered, otherwise No.
    const Answer refuse = buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    if (m_policy == Policy::Yes) {
        m_err << "-> Ja (--yes)" << Qt::endl;
        return Answer::Yes;
    }
    if (m_policy == Policy::No) {
        m_err << "-> Nein (--no)" << Qt::endl;
        return Answer::No;
    }
    if (!m_interactive) {
        m_err << "-> keine Antwort möglich (weder Terminal noch --yes/--no): Nein" << Qt::endl;
        return refuse;
    }
    QTextStream in(stdin);
    // Any other reply, an empty line or "y" included, asks again.
    for (;;) {
        m_err << (buttons == Buttons::YesNoCancel ? "[j]a / [n]ein / [a]bbrechen? " : "[j]a / [n]ein? ") << Qt::flush;
        const QString line = in.readLine();
        // A null line means stdin has ended, so the question is refused instead of looping
        // forever.
        if (line.isNull())
            return refuse;
        const QString a = line.trimmed().toLower();
        if (a == u"j" || a == u"ja")
            return Answer::Yes;
        if (a == u"n" || a == u"nein")
            return Answer::No;
        if (buttons == Buttons::YesNoCancel && (a == u"a" || a == u"abbrechen"))
            return Answer::Cancel;
    }
}

void ConsoleDialogs::genericError(const QString& text)
{
    m_err << kApplicationTitle << ": " << genericErrorText(text) << Qt::endl;
}

// The command line takes every path as an argument: a subcommand presets what a dialog gives,
// and a dialog nobody answered counts as cancelled. Paths come back in native form, as from QtDialogs.
QStringList ConsoleDialogs::openFiles(const FileDialogOptions&)
{
    // std::exchange empties the preset, so the next open dialog returns an empty list, which
    // counts as cancelled.
    QStringList files = std::exchange(m_presetFiles, std::nullopt).value_or(QStringList());
    for (QString& f : files)
        f = QDir::toNativeSeparators(f);
    return files;
}

QString ConsoleDialogs::saveFile(const FileDialogOptions& options)
{
    const std::optional<QString> folder = std::exchange(m_presetSaveFolder, std::nullopt);
    // For example, the folder "/tmp/out" and the proposed name "a.txt" give "/tmp/out/a.txt" in
    // native form.
    if (folder)
        return QDir::toNativeSeparators(QDir(*folder).filePath(options.initialName));
    // The empty return counts as cancelled; the explanation is printed each time no folder was
    // preset.
    if (!m_unansweredSave.isEmpty())
        error(m_unansweredSave);
    return {};
}

QString ConsoleDialogs::chooseDirectory(const QString&)
{
    // The one-time preset wins over the run-wide folder; with neither set, the empty string counts
    // as cancelled.
    return QDir::toNativeSeparators(
        std::exchange(m_presetDirectory, std::nullopt).value_or(m_everyDirectory.value_or(QString())));
}

std::optional<QString> ConsoleDialogs::inputText(const QString&, const QString& prompt, const QString& value)
{
    // swap leaves m_presetInput empty, so the preset answers only one input dialog.
    if (m_presetInput) {
        std::optional<QString> preset;
        preset.swap(m_presetInput);
        return preset;
    }
    if (!m_interactive)
        return std::nullopt;
    m_err << prompt << " " << Qt::flush;
    const QString line = QTextStream(stdin).readLine();
    if (line.isNull())
        return std::nullopt;
    // An empty line keeps the proposed value.
    return line.isEmpty() ? value : line;
}

} // namespace tolvane::cli
