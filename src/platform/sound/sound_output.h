#pragma once

#include <QString>
#include <memory>

namespace vorna::sound {

// A loaded sound, ready to be started.
class SoundClip
{
public:
    virtual ~SoundClip() = default;
    // Starts the sound and returns at once; never waits for it to end.
    virtual void play() = 0;
};

// Where every sound of the process goes. The default plays through the speakers; a test (or a
// silent tool) installs its own to learn what would have been heard.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // Loads a sound file; nullptr when the file cannot be read.
    virtual std::unique_ptr<SoundClip> load(const QString& file) = 0;
    // The system's default beep.
    virtual void beep() = 0;

    // The installed output, or the speakers.
    static SoundOutput& current();
    // Routes sounds to output (nullptr: back to the speakers); returns the output it replaces.
    static SoundOutput* install(SoundOutput* output);
};

// The system's default beep through the current output; never fails.
void beep() noexcept;

} // namespace vorna::sound
