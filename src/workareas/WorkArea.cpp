#include "workareas/WorkArea.h"

#include "platform/FileSystem.h"

#include <algorithm>

namespace tolvane {

int AreaRun::doneCount() const
{
    return int(std::count_if(items.begin(), items.end(), [](const RunItem& item) { return item.done(); }));
}

WorkArea::WorkArea(WorkAreaServices& services) : m_services(services) {}

void WorkArea::startRun(int given)
{
    // Stopped until endRun says otherwise, so an error raised on the way leaves the run stopped.
    m_run = AreaRun{};
    m_run.end = AreaRun::End::Stopped;
    m_run.given = given;
}

const AreaRun& WorkArea::endRun(AreaRun::End end)
{
    m_run.end = end;
    return m_run;
}

void WorkArea::addItem(const RunItem& item)
{
    m_run.items << item;
    Q_EMIT itemDone(item);
}

void WorkArea::createFolderOf(RunItem& item, const QString& folder)
{
    try {
        fs::makeDirOrRaise(folder);
    } catch (...) {
        addItem(item);
        throw;
    }
    item.folder = folder;
}

} // namespace tolvane
