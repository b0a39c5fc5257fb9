#pragma once

#include <QString>

namespace vorna::sound {

// The folder of the plant's sound files: the environment variable VORNA_SOUND_DIR when set,
// otherwise C:\Work on Windows and /usr/share/vorna/sounds elsewhere (see docs/sounds.md).
QString soundDirectory();

// A file of that folder, in the platform's own notation ("C:\Work\Erro.wav" on Windows).
QString soundFile(const QString& name);

// Played with every operator message.
QString errorSoundFile();
// Played when a label is found.
QString okSoundFile();

} // namespace vorna::sound
