#include "platform/sound/sound_output.h"

#include "platform/sound/speakers_plugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QtEndian>
#include <dlfcn.h>

namespace vorna::sound {

namespace {

// The speakers plug-in, loaded when a sound first plays: beside the binary this code is linked
// into (the module or a program), or in the build's and install's library folder next to bin/.
VornaSoundDecodeWaveFn decoder()
{
    static const VornaSoundDecodeWaveFn fn = [] {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void*>(&decoder), &self) || !self.dli_fname)
            return VornaSoundDecodeWaveFn(nullptr);
        const QDir here = QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir();
        const QString name = QStringLiteral("libvorna_sound_speakers.so");
        QString failure;
        for (const QString& path : {here.filePath(name), here.filePath(QStringLiteral("../lib/") + name)}) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);
            if (auto fn =
                    reinterpret_cast<VornaSoundDecodeWaveFn>(library.resolve("vorna_sound_decode_wave")))
                return fn; // stays loaded: clips it made may live until the process ends
            failure = library.errorString();
        }
        qWarning("Sounds cannot play: %s",
                 qPrintable(failure.isEmpty() ? name + QStringLiteral(" not found") : failure));
        return VornaSoundDecodeWaveFn(nullptr);
    }();
    return fn;
}

// Whether the bytes are a RIFF WAVE file with its format chunk and the start of its data: what
// can be told without decoding, so that a file that is no sound is refused when it is loaded.
bool looksLikeWave(const QByteArray& b)
{
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return false;
    bool format = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        if (id == "data")
            return format;
        if (id == "fmt ") {
            if (size < 16 || at + 8 + qsizetype(size) > b.size())
                return false;
            format = true;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return false;
}

// A WAV file read into memory; decoded through the speakers plug-in when it first plays.
class DeferredClip : public SoundClip
{
public:
    explicit DeferredClip(QByteArray file) : m_file(std::move(file)) {}

    void play() override
    {
        if (!m_decoded && !m_file.isEmpty()) {
            if (const VornaSoundDecodeWaveFn decode = decoder())
                m_decoded.reset(decode(m_file));
            m_file.clear(); // one try: a file Qt cannot decode stays silent
        }
        if (m_decoded)
            m_decoded->play();
    }

private:
    QByteArray m_file;
    std::unique_ptr<SoundClip> m_decoded;
};

class Speakers : public SoundOutput
{
public:
    std::unique_ptr<SoundClip> load(const QString& file) override
    {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return nullptr;
        QByteArray bytes = input.readAll();
        if (!looksLikeWave(bytes))
            return nullptr;
        return std::make_unique<DeferredClip>(std::move(bytes));
    }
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
