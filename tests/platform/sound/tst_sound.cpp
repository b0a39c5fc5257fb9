/*
 * Checks where sounds are looked up, when a player is heard and which output hears it, using
 * silent WAV files written to temporary folders. Constructing a RecordingOutput makes it the
 * current output and its destruction brings back the previous one, so a test that declares none
 * reaches the real speakers. A player sounds only after setFileName and then a successful open;
 * play in any other state is silent.
 */
#include "platform/sound/recording_output.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/sound_player.h"

#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>

using namespace vorna::sound;

namespace {

QByteArray silentWav()
{
    // Declared before the file so that it is destroyed after it: the file closes first, then the
    // folder is removed. The bytes outlive both.
    QTemporaryDir dir;
    QFile file(dir.filePath("silence.wav"));
    if (!writeSilentWav(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Gives the full path, or an empty string when opening fails or fewer bytes are written than
// given. The file is closed on return, so a player can read all of it.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

bool multimediaLoaded()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process; without it the
    // probe would itself load what it looks for.
    void* lib = dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD);
    // A successful dlopen adds a reference even with RTLD_NOLOAD, so it is given back here.
    if (lib)
        dlclose(lib);
    return lib != nullptr;
}

} // namespace

class TstSound : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every data row, so a folder set by one row does not reach the next.
    void cleanup() { qunsetenv("VORNA_SOUND_DIR"); }

    void soundFolder_data();
    void soundFolder();
    void playsLoadedFileOnly_data();
    void playsLoadedFileOnly();
    void renamingClosesTheLoadedFile();
    void beepAndPlayGoToInstalledOutput();
    // Must stay ahead of speakersNeverFailOrWait: Qt Test runs slots in declaration order, and
    // that one plays through the real output, which would leave the library loaded.
    void audioLibrariesLoadWhenASoundFirstPlays();
    void speakersNeverFailOrWait_data();
    void speakersNeverFailOrWait();
};

void TstSound::soundFolder_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("folder");
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("C:\\Work");
#else
    const QString fallback = QStringLiteral("/usr/share/vorna/sounds");
#endif
    QTest::newRow("not set") << QByteArray() << fallback;
    QTest::newRow("empty") << QByteArray("") << fallback;
    QTest::newRow("set") << QByteArray("/srv/plant/sons") << QDir::toNativeSeparators("/srv/plant/sons");
    QTest::newRow("trailing separator")
        << QByteArray("/srv/plant/sons/") << QDir::toNativeSeparators("/srv/plant/sons/");
}

void TstSound::soundFolder()
{
    QFETCH(QByteArray, setting);
    QFETCH(QString, folder);
    // Null means the variable stays unset, while an empty value is still put into the environment;
    // isEmpty would merge the two rows.
    if (!setting.isNull())
        qputenv("VORNA_SOUND_DIR", setting);

    QCOMPARE(soundDirectory(), folder);
    const QString base = QDir::fromNativeSeparators(folder);
    // cleanPath folds the doubled slash of the trailing separator row: "/srv/plant/sons/" +
    // "/Erro.wav" becomes "/srv/plant/sons/Erro.wav".
    QCOMPARE(QDir::fromNativeSeparators(errorSoundFile()), QDir::cleanPath(base + "/Erro.wav"));
    QCOMPARE(QDir::fromNativeSeparators(okSoundFile()), QDir::cleanPath(base + "/Ok.wav"));
}

void TstSound::playsLoadedFileOnly_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<bool>("heard");
    QTest::newRow("existing file, opened") << true << true << true;
    QTest::newRow("existing file, not opened") << true << false << false;
    QTest::newRow("missing file, opened") << false << true << false;
}

void TstSound::playsLoadedFileOnly()
{
    QFETCH(bool, exists);
    QFETCH(bool, openFirst);
    QFETCH(bool, heard);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = exists ? writeFile(dir, "Erro.wav", silentWav()) : dir.filePath("Erro.wav");
    QVERIFY(!file.isEmpty());

    RecordingOutput output;
    SoundPlayer player;
    player.setFileName(file);
    QCOMPARE(player.fileExists(), exists);
    if (openFirst)
        QCOMPARE(player.open(), exists);
    player.play();

    QCOMPARE(output.played(), heard ? QStringList{file} : QStringList{});
    QCOMPARE(output.beeps(), 0);
    // Closing unloads the sound, so the second play adds nothing and the opened row stays at 1.
    player.close();
    player.play();
    QCOMPARE(output.played().size(), heard ? 1 : 0);
}

void TstSound::renamingClosesTheLoadedFile()
{
    QTemporaryDir dir;
    const QString first = writeFile(dir, "Erro.wav", silentWav());
    const QString second = writeFile(dir, "Ok.wav", silentWav());
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    RecordingOutput output;
    SoundPlayer player;
    player.setFileName(first);
    QVERIFY(player.open());
    player.setFileName(second);
    QVERIFY(!player.isOpen());
    // Silent, since the new name has not been opened; the list below would otherwise hold two
    // entries.
    player.play();
    QVERIFY(player.open());
    player.play();
    QCOMPARE(output.played(), QStringList{second});
}

void TstSound::beepAndPlayGoToInstalledOutput()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "Ok.wav", silentWav());
    // Kept to compare at the end, once both recorders are gone.
    SoundOutput* speakers = &SoundOutput::current();
    {
        RecordingOutput outer;
        beep();
        {
            RecordingOutput inner;
            beep();
            SoundPlayer player;
            player.setFileName(file);
            QVERIFY(player.open());
            player.play();
            QCOMPARE(inner.heard(), (QStringList{"beep", "play " + file}));
        }
        QCOMPARE(&SoundOutput::current(), static_cast<SoundOutput*>(&outer));
        beep();
        // One beep from before the inner recorder and one from after it; what the inner one heard
        // is absent here.
        QCOMPARE(outer.heard(), (QStringList{"beep", "beep"}));
    }
    QCOMPARE(&SoundOutput::current(), speakers);
}

void TstSound::audioLibrariesLoadWhenASoundFirstPlays()
{
    QTemporaryDir dir;
    SoundPlayer player;
    // No recorder here, since only the real output brings in the audio library. A failed write
    // gives an empty name, which the open below reports.
    player.setFileName(writeFile(dir, "Ok.wav", silentWav()));
    QVERIFY(!multimediaLoaded());
    QVERIFY(player.open()); // as a screen does when it shows
    QVERIFY(!multimediaLoaded());
    player.play();
    QVERIFY(multimediaLoaded());
}

void TstSound::speakersNeverFailOrWait_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("loads");
    QTest::newRow("valid sound") << silentWav() << true << true;
    QTest::newRow("not a sound") << QByteArray("this is no WAV file") << true << false;
    // The cuts count on a 44-byte header: 30 bytes end inside the format chunk, 36 just before the
    // 8-byte header of the data chunk.
    QTest::newRow("cut short") << silentWav().left(30) << true << false;
    QTest::newRow("no sound data") << silentWav().left(44 - 8) << true << false;
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    QTest::newRow("no format") << QByteArray("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20) << true << false;
    // Offset 20 holds the format tag. The file still opens, so the unknown format is met only by
    // play.
    QTest::newRow("a format Qt does not decode")
        << QByteArray(silentWav()).replace(20, 2, QByteArray("\x55\0", 2)) << true << true;
    QTest::newRow("missing") << QByteArray() << false << false;
}

void TstSound::speakersNeverFailOrWait()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString file = present ? writeFile(dir, "Erro.wav", content) : dir.filePath("Erro.wav");

    // No output installed: the real player, on a machine that may have no sound card.
    SoundPlayer player;
    player.setFileName(file);
    QCOMPARE(player.fileExists(), present);
    QCOMPARE(player.open(), loads);
    player.play();
    // Follows at once, while the first sound may still be starting; in rows that did not load,
    // both calls find nothing open.
    player.play();
    player.close();
    beep();
}

QTEST_MAIN(TstSound)
#include "tst_sound.moc"
