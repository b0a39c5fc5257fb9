#include "platform/sound/speakers_plugin.h"

#include "platform/sound/sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QWaveDecoder>
#include <memory>

namespace {

// The whole sound is decoded into memory (plant sounds are short), so playing starts a sink on
// the default output and returns; without an output device nothing plays. Qt's sample cache is
// not used: it loads on a thread of its own and loses memory when an effect goes away before
// its sample has loaded.
class WaveClip : public vorna::sound::SoundClip
{
public:
    WaveClip(const QAudioFormat& format, const QByteArray& samples) : m_format(format), m_samples(samples) {}
    ~WaveClip() override
    {
        if (m_sink)
            m_sink->stop();
    }

    void play() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(m_format))
            return;
        if (m_sink)
            m_sink->stop();
        m_playing.close();
        m_playing.setData(m_samples);
        m_playing.open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, m_format);
        m_sink->start(&m_playing);
    }

private:
    QAudioFormat m_format;
    QByteArray m_samples;
    QBuffer m_playing; // outlives the sink that reads it
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

extern "C" __attribute__((visibility("default"))) vorna::sound::SoundClip*
vorna_sound_decode_wave(const QByteArray& file)
{
    try {
        QBuffer input;
        input.setData(file);
        if (!input.open(QIODevice::ReadOnly))
            return nullptr;
        QWaveDecoder wave(&input);
        if (!wave.open(QIODevice::ReadOnly) || !wave.audioFormat().isValid())
            return nullptr;
        const QByteArray samples = wave.readAll();
        if (samples.isEmpty() && wave.size() > 0)
            return nullptr;
        return new WaveClip(wave.audioFormat(), samples);
    } catch (...) {
        return nullptr;
    }
}
