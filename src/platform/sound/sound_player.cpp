/*
 * Holds a file name and the clip loaded from it: open must succeed before play makes a sound, and
 * exceptions end here.
 */
#include "platform/sound/sound_player.h"

#include "platform/sound/sound_output.h"

#include <QFileInfo>

namespace vorna::sound {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::setFileName(const QString& fileName)
{
    if (fileName == m_fileName)
        return;
    // Without this the old file's clip would stay open and play under the new name.
    close();
    m_fileName = fileName;
}

bool SoundPlayer::fileExists() const
{
    return !m_fileName.isEmpty() && QFileInfo(m_fileName).isFile();
}

bool SoundPlayer::open() noexcept
{
    try {
        m_clip = SoundOutput::current().load(m_fileName);
    } catch (...) {
        // Drops a clip left from an earlier open, so that isOpen reports this failure.
        m_clip.reset();
    }
    return isOpen();
}

void SoundPlayer::play() noexcept
{
    try {
        if (m_clip)
            m_clip->play();
    } catch (...) {
    }
}

void SoundPlayer::close() noexcept
{
    try {
        m_clip.reset();
    } catch (...) {
    }
}

} // namespace vorna::sound
