#include "platform/ProfileFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>

#include "platform/FileSystem.h"

// Only the narrow (UTF-8) interface is used, so no wide-character converter is needed.
#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch; this is the only user.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace tolvane {

namespace {

// CSimpleIniA compares section and key names without regard to case (CSimpleIniCaseA would not).
struct Ini : CSimpleIniA {
    Ini()
    {
        SetUnicode(true);
        SetQuotes(false);
        SetMultiLine(false);
        SetSpaces(false);
    }
    // The file as it is on disk now; a missing or unreadable file is an empty one.
    void load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = file.readAll();
        LoadData(data.constData(), static_cast<size_t>(data.size()));
    }
    bool set(const QString& section, const QString& key, const QString& value)
    {
        const QByteArray s = section.toUtf8();
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        return SetValue(s.constData(), k.constData(), v.constData()) >= 0;
    }
};

QString diskFullText()
{
    return QStringLiteral("Zu wenig Speicherplatz");
}

// Takes the lock, trying every few milliseconds: a write holds it only for a moment, and
// QLockFile's own waiting doubles its pauses up to seconds, so a process writing many values in
// a row would keep the other one out.
bool acquire(QLockFile& lock, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(QRandomGenerator::global()->bounded(1, 8));
    }
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

QString ProfileFile::read(const QString& key, const QString& section, const QString& defaultValue) const
{
    for (auto it = m_unsaved.crbegin(); it != m_unsaved.crend(); ++it) {
        if (it->section.compare(section, Qt::CaseInsensitive) == 0 &&
            it->key.compare(key, Qt::CaseInsensitive) == 0)
            return it->value;
    }
    Ini ini;
    ini.load(m_path);
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* value = ini.GetValue(s.constData(), k.constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

bool ProfileFile::write(const QString& key, const QString& section, const QString& value, QString* error)
{
    m_unsaved.append({section, key, value});
    return save(error);
}

bool ProfileFile::flush(QString* error)
{
    return m_unsaved.isEmpty() || save(error);
}

bool ProfileFile::save(QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Read, change and replace as one step against every other process that writes the file.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!acquire(lock, kLockTimeoutMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return fail(QStringLiteral("Die Einstellungsdatei ") + m_path +
                        QStringLiteral(" wird von einem anderen Programm gesperrt."));
        return fail(fs::systemErrorText(EACCES));
    }
    Ini ini;
    ini.load(m_path);
    for (const Value& v : std::as_const(m_unsaved)) {
        if (!ini.set(v.section, v.key, v.value))
            return fail(diskFullText());
    }
    std::string data;
    if (ini.Save(data, false) < 0)
        return fail(diskFullText());
    QString writeError;
    if (!fs::writeFileAtomically(m_path, QByteArray::fromStdString(data), fs::Access::Private, &writeError))
        return fail(writeError);
    m_unsaved.clear();
    return true;
}

} // namespace tolvane
