#include "sound_output.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QWaveDecoder>

namespace vorna::sound {

namespace {

// The whole sound is decoded into memory when loaded (plant sounds are short), so playing
// starts a sink on the default output and returns; without an output device nothing plays.
// Qt's sample cache is not used: it loads on a thread of its own and loses memory when an
// effect goes away before its sample has loaded.
class WaveClip : public SoundClip
{
public:
    WaveClip(const QAudioFormat& format, const QByteArray& samples) : m_format(format), m_samples(samples) {}
    ~WaveClip() override
    {
        if (m_sink)
            m_sink->stop();
    }

    static std::unique_ptr<SoundClip> load(const QString& file)
    {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return nullptr;
        QWaveDecoder wave(&input);
        if (!wave.open(QIODevice::ReadOnly) || !wave.audioFormat().isValid())
            return nullptr;
        return std::make_unique<WaveClip>(wave.audioFormat(), wave.readAll());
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

class Speakers : public SoundOutput
{
public:
    std::unique_ptr<SoundClip> load(const QString& file) override { return WaveClip::load(file); }
    void beep() override { QApplication::beep(); }
};

SoundOutput* g_installed = nullptr;

} // namespace

SoundOutput& SoundOutput::current()
{
    static Speakers speakers;
    return g_installed ? *g_installed : speakers;
}

SoundOutput* SoundOutput::install(SoundOutput* output)
{
    SoundOutput* previous = g_installed;
    g_installed = output;
    return previous;
}

void beep() noexcept
{
    try {
        SoundOutput::current().beep();
    } catch (...) {
    }
}

} // namespace vorna::sound
