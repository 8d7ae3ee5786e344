/*
 * Lets a widget take files dragged onto it and passes the paths to a callback after the drop has
 * returned. filesOf decides both the drag cursor and the drop, so the drop takes exactly what the
 * cursor promised.
 */
#include "workareas/gui/FileDrop.h"

#include "platform/Guarded.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace tolvane {

const char* const FileDrop::kHint =
    "Dateien können auch mit der Maus hierher gezogen werden. Ein Ordner oder eine Internetadresse "
    "darunter wird nicht angenommen; jede Datei wird wie im Dateidialog geprüft.";

FileDrop::FileDrop(QWidget* target, Dialogs& dialogs, std::function<void(const QStringList&)> handle)
    : QObject(target), m_dialogs(dialogs), m_handle(std::move(handle))
{
}

void FileDrop::install(QWidget* target, Dialogs& dialogs, std::function<void(const QStringList&)> handle)
{
    target->setAcceptDrops(true);
    // The filter's parent is target, so it is deleted together with the widget and needs no
    // separate removal.
    target->installEventFilter(new FileDrop(target, dialogs, std::move(handle)));
}

QStringList FileDrop::filesOf(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        // One entry that is not a local file empties the result for the whole drag. Two files and
        // a folder give an empty list, and the drop is refused.
        if (!url.isLocalFile())
            return {};
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (QFileInfo(path).isDir())
            return {};
        files << path;
    }
    return files;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!filesOf(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true ends the event here, so the target's own drag handling never runs.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = filesOf(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The queued call runs the handler after the drop event has returned. files is captured by
        // copy because the drop's data is gone by then.
        QMetaObject::invokeMethod(
            this, [this, files] { runGuarded(m_dialogs, [&] { m_handle(files); }); }, Qt::QueuedConnection);
        return true;
    }
    default:
        // Every other event goes on to the widget as usual.
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tolvane
