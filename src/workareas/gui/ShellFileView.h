#pragma once

#include <QWidget>

class QAbstractItemView;
class QFileSystemModel;
class QSortFilterProxyModel;

namespace tolvane {

// The plain files of one folder (no folders), sorted by name, following changes of the folder
// by itself. The work areas set its root folder. As a list it shows the names in columns; as a
// report, one line per file with its name, size and date of change, sortable by each. The
// temporaries of the packing library (an archive being written, a folder being unpacked into)
// are not listed: they come and go while it works and are no result.
class ShellFileView : public QWidget {
    Q_OBJECT
public:
    enum class Style { List, Report };

    explicit ShellFileView(const QString& objectName, QWidget* parent = nullptr, Style style = Style::List);

    Style style() const { return m_style; }
    void setRoot(const QString& folder);
    QString root() const { return m_root; }
    // Reads the folder anew, as setting another root and then this one again does.
    void refresh();
    // The names listed now, in their order.
    QStringList names() const;
    // The headers of the report's visible columns (none for a list).
    QStringList columnTitles() const;
    QAbstractItemView* itemView() const { return m_view; }

    // Whether name is one of the packing library's temporaries:
    //   .ostrand-<pid>-<16 hex digits>.zip.3des.tmp   an archive being written
    //   <archive>.zip.3des.<pid>-<16 hex digits>.tmp  the same, as earlier versions named it
    //   .ostrand-<pid>-<16 hex digits>.tmp            a folder being unpacked into
    static bool isPackingTemporary(const QString& name);

private:
    QFileSystemModel* newModel();
    void setModel(QFileSystemModel* model);

    Style m_style;
    QAbstractItemView* m_view = nullptr;
    QFileSystemModel* m_model = nullptr;
    QSortFilterProxyModel* m_shown = nullptr;
    QString m_root;
};

} // namespace tolvane
