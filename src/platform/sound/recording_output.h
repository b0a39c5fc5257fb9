#pragma once

#include "platform/sound/sound_output.h"

#include <QStringList>
#include <memory>

namespace vorna::sound {

// Listens instead of the speakers while it lives: it installs itself on construction and puts
// back the previous output on destruction. Files load when they exist, as with the speakers.
class RecordingOutput : public SoundOutput
{
public:
    RecordingOutput();
    ~RecordingOutput() override;
    RecordingOutput(const RecordingOutput&) = delete;
    RecordingOutput& operator=(const RecordingOutput&) = delete;

    std::unique_ptr<SoundClip> load(const QString& file) override;
    void beep() override;

    // What was heard, in order: "play <file>" or "beep".
    QStringList heard() const { return *m_heard; }
    QStringList played() const;
    int beeps() const;
    void clear() { m_heard->clear(); }

private:
    // Shared with the clips, which may outlive this output.
    std::shared_ptr<QStringList> m_heard;
    SoundOutput* m_previous = nullptr;
};

// Writes a short, valid WAV file of silence (for tests and tools that need a sound file).
bool writeSilentWav(const QString& file);

} // namespace vorna::sound
