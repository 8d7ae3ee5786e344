#pragma once

#include "app/gui/BrowserEngine.h"

#include <QList>
#include <QString>

class QLabel;

namespace tolvane {

// A plain page in place of a browser: it shows the address as a link that opens in the user's
// browser, and keeps a history of its own so back and forward behave as a browser's do. On Windows
// it stands in where the system's WebBrowser control cannot be created; elsewhere where the
// homepage module cannot be loaded, with a notice above the link that says so.
class PlainBrowser final : public BrowserEngine {
public:
    explicit PlainBrowser(QWidget* parent, const QString& notice = QString());

    QWidget* widget() const override;
    void navigate(const QUrl& url) override;
    void back() override;
    void forward() override;
    QUrl requestedUrl() const override;

private:
    void show();

    QLabel* m_page = nullptr;
    QString m_notice;
    QList<QUrl> m_history;
    qsizetype m_current = -1;
};

} // namespace tolvane
