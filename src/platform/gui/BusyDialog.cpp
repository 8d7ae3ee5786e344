/*
 * Shows an application-modal, uncloseable busy dialog while a call runs on a worker thread. The
 * constructor lays out a fixed text chosen by activity.packing, the file name in bold, an optional
 * step line and a running progress bar. run() builds the dialog, starts the worker and spins the
 * dialog's event loop until the worker's finished signal closes it; Escape does nothing (reject is
 * empty) and a close request is ignored, so only the worker ending can close it.
 */
#include "platform/gui/BusyDialog.h"

#include "platform/Dialogs.h"
#include "platform/gui/FocusReturn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace tolvane {

BusyDialog::BusyDialog(const BusyActivity& activity, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBusy"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowModality(Qt::ApplicationModal);
    // A title, no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto* what =
        new QLabel(activity.packing ? QStringLiteral("Die Datei wird verschlüsselt. Bitte warten ...")
                                    : QStringLiteral("Die Datei wird entschlüsselt. Bitte warten ..."),
                   this);
    what->setObjectName(QStringLiteral("stBusyText"));
    layout->addWidget(what);
    auto* file = new QLabel(activity.file, this);
    file->setObjectName(QStringLiteral("stBusyFile"));
    QFont bold = file->font();
    bold.setBold(true);
    file->setFont(bold);
    layout->addWidget(file);
    auto* step = new QLabel(activity.step, this);
    step->setObjectName(QStringLiteral("stBusyStep"));
    // An empty step hides its label, so no blank line is left between the file name and the bar.
    step->setVisible(!activity.step.isEmpty());
    layout->addWidget(step);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0); // no progress is known: a running bar
    bar->setTextVisible(false);
    layout->addWidget(bar);
    setMinimumWidth(360);
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the request keeps the dialog up when the frame or the desktop asks it to close;
    // only done() from the finished signal ends exec().
    event->ignore();
}

void BusyDialog::run(const BusyActivity& activity, const std::function<void()>& call)
{
    const FocusReturn focus;
    // The parent is whatever window is active now; with none the dialog is a top-level window of
    // its own.
    BusyDialog dialog(activity, QApplication::activeWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QThread> worker(QThread::create(call));
    // finished is emitted on the worker thread; the queued connection runs done() on the GUI
    // thread. If the worker ends before exec() starts, the queued event waits and the loop of
    // exec() delivers it.
    QObject::connect(
        worker.get(), &QThread::finished, &dialog, [&dialog] { dialog.done(QDialog::Accepted); },
        Qt::QueuedConnection);
    worker->start();
    dialog.exec();
    // The thread may still be ending after finished is emitted, so it is joined before the
    // unique_ptr deletes it.
    worker->wait();
    QApplication::restoreOverrideCursor();
}

} // namespace tolvane
