#pragma once

#include <QList>
#include <QString>

namespace tolvane {

// A settings file with the rules of a Windows profile file: sections and keys ignore letter
// case, values are stored as they are (no escaping, no quoting). Like the Windows profile
// functions it holds no copy of the file: every read sees the file as it is on disk, and every
// write changes just its one key in the file as it is then. The GUI and tolvane-cli may run at
// the same time, so a write reads, changes and replaces the file under a lock (a lock file
// beside it); the replacement is atomic, so a reader or a crash never sees half a file. The file
// is written 0600.
class ProfileFile {
public:
    explicit ProfileFile(QString path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    const QString& path() const { return m_path; }

    // Key before section, as in ReadSetting and WriteSetting. A value whose write has not been
    // saved yet wins over the file.
    QString read(const QString& key, const QString& section, const QString& defaultValue) const;
    // False (with the reason in error) when the file could not be saved; the value is kept and
    // saved with the next write or flush.
    bool write(const QString& key, const QString& section, const QString& value, QString* error = nullptr);
    // Saves what a failed write could not save; nothing to do otherwise.
    bool flush(QString* error = nullptr);

    // How long a write waits for another process's write to end.
    static constexpr int kLockTimeoutMs = 10000;

private:
    struct Value {
        QString section;
        QString key;
        QString value;
    };
    bool save(QString* error);

    QString m_path;
    QList<Value> m_unsaved; // writes whose save failed, in order, retried by the next save
};

} // namespace tolvane
