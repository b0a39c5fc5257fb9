#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace vorna::sound {

class SoundClip;

// A hidden media player for one WAV file. Sounds are optional: every failure (missing file,
// unreadable file, no audio device) is swallowed and never delays the caller.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);

    // Whether the owner allows this player; owners enable it when its file exists.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    bool fileExists() const;

    // Loads the file; false, with nothing to play, when it cannot be loaded.
    bool open() noexcept;
    bool isOpen() const { return bool(m_clip); }
    // Starts what open() loaded; nothing when nothing is loaded. Returns at once.
    void play() noexcept;
    void close() noexcept;

private:
    QString m_fileName;
    bool m_enabled = false;
    std::unique_ptr<SoundClip> m_clip;
};

} // namespace vorna::sound
