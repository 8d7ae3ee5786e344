/*
 * Keeps the record of a work area's current run and its status line. startRun opens a run, atFile
 * marks it at each file, and addItem gives it items. stopBecause or endedByError gives it a first
 * reason, and endRun closes it, setting the status from describeRun. fileArchiveFolder builds a
 * written file's archive folder and records the item whatever happens, setting its folder only on
 * success.
 */
#include "workareas/WorkArea.h"

#include "platform/Dialogs.h"
#include "workareas/FileNameRules.h"
#include "workareas/WorkAreaServices.h"

#include <algorithm>

namespace tolvane {

int AreaRun::doneCount() const
{
    // Only items whose done() holds are counted; items.size() counts them all.
    return int(std::count_if(items.begin(), items.end(), [](const RunItem& item) { return item.done(); }));
}

WorkArea::WorkArea(WorkAreaServices& services) : m_services(services) {}

void WorkArea::startRun(int given, AreaRun::Action action)
{
    // Stopped until endRun says otherwise, so an error raised on the way leaves the run stopped.
    m_run = AreaRun{};
    m_run.end = AreaRun::End::Stopped;
    m_run.action = action;
    m_run.given = given;
}

const AreaRun& WorkArea::endRun(AreaRun::End end)
{
    m_run.end = end;
    // A file dialog cancelled before anything was chosen was no run; the line keeps the last one.
    if (!(end == AreaRun::End::Cancelled && m_run.given == 0))
        updateStatus();
    return m_run;
}

void WorkArea::atFile(int index, const QString& name)
{
    m_run.endedIndex = index;
    m_run.endedAt = name;
}

void WorkArea::stopBecause(AreaRun::Reason reason)
{
    // The first reason set stays; later calls leave reason alone.
    if (m_run.reason == AreaRun::Reason::None)
        m_run.reason = reason;
}

void WorkArea::endedByError(AreaRun::Reason reason, const QString& text)
{
    if (m_run.reason == AreaRun::Reason::None) {
        m_run.reason = reason;
        m_run.errorText = text;
    }
    // The status line is rebuilt even when an earlier reason was kept.
    updateStatus();
}

void WorkArea::updateStatus()
{
    m_statusText = describeRun(m_run);
    Q_EMIT changed();
}

QString WorkArea::describeRun(const AreaRun&) const
{
    return {};
}

void WorkArea::clearStatus()
{
    m_statusText.clear();
}

void WorkArea::addItem(const RunItem& item)
{
    m_run.items << item;
    Q_EMIT itemDone(item);
}

QString WorkArea::sentence(const QString& reason)
{
    // E.g. "Zugriff verweigert" gets a period, while "Fehler." stays as it is.
    return reason.endsWith(u'.') ? reason : reason + u'.';
}

bool WorkArea::fileArchiveFolder(RunItem& item, const QString& dir, const QString& fileName,
                                 const QStringList& sources, const QStringList& names, const QString& written)
{
    CopyFailure failure;
    QString folder;
    // Each failure path adds the item first, so the run lists the written file even without its
    // folder; a TolvaneError also records FolderFailed with its text before it is raised again.
    try {
        folder = buildArchiveFolder(dir, fileName, sources, names, failure);
    } catch (const TolvaneError& e) {
        addItem(item);
        endedByError(AreaRun::Reason::FolderFailed, e.text());
        throw;
    } catch (...) {
        addItem(item);
        throw;
    }
    // Empty means a copy failed and nothing was left: the error says what was written and which
    // source failed, and false is returned with no folder set.
    if (folder.isEmpty()) {
        addItem(item);
        m_services.dialogs().error(written + QStringLiteral(", ihr Archivordner aber nicht: Die Datei \"") +
                                   failure.source +
                                   QStringLiteral("\" konnte nicht in den Archivordner kopiert werden. ") +
                                   sentence(failure.reason));
        return false;
    }
    item.folder = folder;
    return true;
}

} // namespace tolvane
