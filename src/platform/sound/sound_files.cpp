/*
 * Builds sound file paths from a folder that is looked up again on each call, so a change of the
 * environment variable shows in the next path.
 */
#include "platform/sound/sound_files.h"

#include <QDir>

namespace vorna::sound {

QString soundDirectory()
{
    const QString configured = qEnvironmentVariable("VORNA_SOUND_DIR");
    if (!configured.isEmpty())
        return QDir::toNativeSeparators(configured);
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Work");
#else
    return QStringLiteral("/usr/share/vorna/sounds");
#endif
}

QString soundFile(const QString& name)
{
    // QDir works with forward slashes, hence the conversion both ways; an absolute name comes back
    // without the folder.
    return QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(soundDirectory())).filePath(name));
}

QString errorSoundFile()
{
    return soundFile(QStringLiteral("Erro.wav"));
}

QString okSoundFile()
{
    return soundFile(QStringLiteral("Ok.wav"));
}

} // namespace vorna::sound
