#include "platform/db/link_plugins.h"

#include "platform/db/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <dlfcn.h>

namespace vorna::db {

namespace {

// The folder of the layer's own library, where its plug-ins are built and installed.
QDir layerFolder()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&layerFolder), &self) || !self.dli_fname)
        return QDir();
    return QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir();
}

// Loads one of our plug-ins and finds its entry, once per process.
QFunctionPointer entryOf(const QString& file, const char* entry)
{
    const QDir here = layerFolder();
    QString failure;
    for (const QString& path : {here.filePath(file), here.filePath(QStringLiteral("../lib/") + file)}) {
        if (!QFileInfo::exists(path))
            continue;
        // Never closed: links it made may live until the process ends.
        void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            failure = QString::fromLocal8Bit(dlerror());
            continue;
        }
        if (void* fn = dlsym(library, entry))
            return reinterpret_cast<QFunctionPointer>(fn);
        failure = QStringLiteral("%1 has no %2").arg(path, QLatin1String(entry));
    }
    throw DbError(
        QStringLiteral("The database link %1 cannot be loaded: %2")
            .arg(file, failure.isEmpty() ? QStringLiteral("not found beside %1").arg(here.path()) : failure));
}

template <typename Fn> Fn cachedEntry(Fn& slot, const char* file, const char* entry)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!slot)
        slot = reinterpret_cast<Fn>(entryOf(QString::fromLatin1(file), entry));
    return slot;
}

} // namespace

PostgresLinkOpen postgresLinkOpen()
{
    static PostgresLinkOpen fn = nullptr;
    return cachedEntry(fn, "libvornadb_postgresql.so", kPostgresLinkEntry);
}

QtSqlLinkOpen qtSqlLinkOpen()
{
    static QtSqlLinkOpen fn = nullptr;
    return cachedEntry(fn, "libvornadb_qtsql.so", kQtSqlLinkEntry);
}

} // namespace vorna::db
