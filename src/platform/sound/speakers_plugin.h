#pragma once

// What the speakers plug-in (libvorna_sound_speakers.so) exports. It holds everything that needs
// Qt Multimedia, which with its audio and codec libraries is the heaviest thing the module would
// load: it is loaded only when a sound first plays, never at start-up.

#include <QByteArray>

namespace vorna::sound {
class SoundClip;
}

// Decodes a whole WAV file held in memory into a clip that plays on the default output;
// nullptr when it is no WAV file Qt can decode. The caller owns the clip.
extern "C" vorna::sound::SoundClip* vorna_sound_decode_wave(const QByteArray& file);
using VornaSoundDecodeWaveFn = vorna::sound::SoundClip* (*)(const QByteArray&);
