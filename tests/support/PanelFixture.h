#pragma once

#include "support/ScriptedDialogs.h"
#include "support/WorkAreaFixture.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace tolvane::testutil {

// One work-area panel on its own, the way the main window shows it: over the work-area fixture of
// appDir, at its size beside the side bar, and entered from the side bar (enter()).
template <typename Panel>
struct PanelFixture {
    PanelFixture(const QString& appDir, ScriptedDialogs& dialogs) : fixture(appDir, dialogs), panel(fixture.services)
    {
        panel.setFixedSize(535, 421);
        panel.show();
        exposed = QTest::qWaitForWindowExposed(&panel);
        enter();
    }

    // What a click on the area's side-bar item does to it: the area is entered, then reset and
    // its registration-number list filled in store order.
    void enter()
    {
        panel.enterArea();
        panel.resetArea();
        QStringList regNrs;
        for (int i = 0; i < fixture.store.FCount(); ++i)
            regNrs << fixture.store.record(i).FRegNr;
        panel.fillRegNrList(regNrs);
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* w = panel.template findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    WorkAreaFixture fixture;
    Panel panel;
    bool exposed = false;
};

} // namespace tolvane::testutil

// At the end of every panel test: every scripted prompt was used, and nothing unexpected came.
#define VERIFY_DIALOG_SCRIPT_DONE(dialogs)                                                                \
    do {                                                                                                  \
        QVERIFY2((dialogs).scriptDone(), "a scripted prompt was not shown");                              \
        QVERIFY2((dialogs).failures.isEmpty(), qPrintable((dialogs).failures.join(u'\n')));               \
    } while (false)
