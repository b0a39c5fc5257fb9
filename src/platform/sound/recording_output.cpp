/*
 * Logs sounds instead of playing them, and can write a silent WAV file to load. The output and its
 * clips append to one shared list, which played and beeps later filter by the text of its entries.
 * Construction installs the output and destruction restores the one before it, so nested outputs
 * must be destroyed in reverse order.
 */
#include "platform/sound/recording_output.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace vorna::sound {

namespace {

class RecordedClip : public SoundClip
{
public:
    RecordedClip(std::shared_ptr<QStringList> heard, QString file)
        : m_heard(std::move(heard)), m_file(std::move(file))
    {
    }
    void play() override { m_heard->append(QStringLiteral("play ") + m_file); }

private:
    std::shared_ptr<QStringList> m_heard;
    QString m_file;
};

} // namespace

RecordingOutput::RecordingOutput() : m_heard(std::make_shared<QStringList>())
{
    m_previous = SoundOutput::install(this);
}

RecordingOutput::~RecordingOutput()
{
    SoundOutput::install(m_previous);
}

std::unique_ptr<SoundClip> RecordingOutput::load(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return nullptr;
    return std::make_unique<RecordedClip>(m_heard, file);
}

void RecordingOutput::beep()
{
    m_heard->append(QStringLiteral("beep"));
}

QStringList RecordingOutput::played() const
{
    QStringList files;
    // The prefix "play " is five characters long, so "play a.wav" gives "a.wav".
    for (const QString& event : *m_heard)
        if (event.startsWith(QLatin1String("play ")))
            files << event.mid(5);
    return files;
}

int RecordingOutput::beeps() const
{
    // Counts whole entries only: a clip whose file is named "beep" is logged as "play beep" and
    // not counted.
    return int(m_heard->count(QStringLiteral("beep")));
}

bool writeSilentWav(const QString& file)
{
    // 8 kHz, 8-bit mono PCM: 80 samples at the silent midpoint.
    const quint32 samples = 80;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream wav(&out);
    wav.setByteOrder(QDataStream::LittleEndian);
    wav.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes and 80 samples make 116, in
    // a file of 124.
    wav << quint32(36 + samples);
    wav.writeRawData("WAVEfmt ", 8);
    wav << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1)
        << quint16(8);
    wav.writeRawData("data", 4);
    wav << samples;
    for (quint32 i = 0; i < samples; ++i)
        wav << quint8(128);
    // QFile buffers its writes, so a failure to reach the disk may only show at the flush.
    return wav.status() == QDataStream::Ok && out.flush();
}

} // namespace vorna::sound
