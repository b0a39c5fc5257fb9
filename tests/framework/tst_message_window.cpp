/*
 * Shows a message window and checks its layout, its answers to clicks and keys, and the error
 * sound on each show. Qt Test calls init() before each test row, which creates a sound folder,
 * names it in VORNA_SOUND_DIR and starts a recorder; cleanup() undoes this. The tests that answer
 * the window pass their steps to execWith(), which plays them inside the modal loop and returns
 * the exec() code. A show leaves two results, that code and the window's resultado field, and both
 * are compared because Sim and OK share mrOk and differ only in resultado, 6 against 1.
 */
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/modal_result.h"
#include "platform/sound/recording_output.h"
#include "platform/sound/sound_player.h"
#include "support/modal_answerer.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace vorna::framework;

// Qt Test finds the private slots by name: a slot ending in _data fills the rows for the slot it
// is named after, so the two must be renamed together.
class TstMessageWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void answers_data();
    void answers();
    void errorSoundOnEveryShow_data();
    void errorSoundOnEveryShow();
    void showsWithoutSoundDevice();

private:
    // Shows the window modally; steps run on it once it is up. A window the steps leave open
    // is closed with result -1 so that a failing test never hangs.
    int execWith(TF_ImpressaoEtiquetasMensagem& window, const QStringList& steps);
    void createSoundFile();

    // Owns the folder on disk, which is deleted with the object, so each row starts with no sound
    // file.
    std::unique_ptr<QTemporaryDir> m_sounds;
    std::unique_ptr<vorna::sound::RecordingOutput> m_heard;
};

void TstMessageWindow::init()
{
    m_sounds = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sounds->isValid());
    // Must be set before a test builds its window, whose player is expected to name a file in this
    // folder.
    qputenv("VORNA_SOUND_DIR", QFile::encodeName(m_sounds->path()));
    m_heard = std::make_unique<vorna::sound::RecordingOutput>();
}

void TstMessageWindow::cleanup()
{
    m_heard.reset();
    m_sounds.reset();
    qunsetenv("VORNA_SOUND_DIR");
}

void TstMessageWindow::createSoundFile()
{
    QVERIFY(vorna::sound::writeSilentWav(m_sounds->filePath("Erro.wav")));
}

int TstMessageWindow::execWith(TF_ImpressaoEtiquetasMensagem& window, const QStringList& steps)
{
    vorna::testsupport::ModalAnswerer answerer;
    // Runs while exec() blocks below, so capturing steps by reference is sound: the list outlives
    // the call.
    answerer.inspect = [&steps](QWidget* widget) {
        // Turns null if a step destroys the window, which the loop tests before each further step.
        QPointer<QWidget> modal = widget;
        for (const QString& step : steps) {
            // Once a step has answered the window, the remaining steps are skipped.
            if (!modal || !modal->isVisible())
                break;
            if (step.startsWith("click ")) {
                // What follows the six characters of "click " is the button's object name.
                auto* button = modal->findChild<QPushButton*>(step.mid(6));
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                // "Alt+S" gives key S with the Alt modifier; "Return" and "Enter" are different
                // keys, the second being the keypad's.
                const QKeyCombination key = QKeySequence(step)[0];
                // Looked up again for each step, so a Return after Tab goes to the button that Tab
                // reached.
                QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal.data();
                QTest::keyClick(target, key.key(), key.keyboardModifiers());
            }
        }
        // Never leave the test waiting; a window still up is counted as no answer.
        if (modal && modal->isVisible())
            static_cast<QDialog*>(modal.data())->done(-1);
    };
    return window.exec();
}

void TstMessageWindow::layout()
{
    TF_ImpressaoEtiquetasMensagem window;
    window.show();
    QCOMPARE(window.size(), QSize(896, 130));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.Panel1->geometry(), window.rect());
    // The buttons touch almost edge to edge: 247 + 137 = 384, one pixel before OK at 385, and 385
    // + 137 = 522, where Não begins.
    const struct
    {
        QPushButton* button;
        QString text;
        int left;
    } buttons[] = {{window.SpeedButton2, "&Sim", 247},
                   {window.SpeedButton1, "&OK", 385},
                   {window.SpeedButton3, "&Não", 522}};
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), b.text);
        QCOMPARE(b.button->geometry(), QRect(b.left, 94, 137, 28));
        QVERIFY(!b.button->icon().isNull());
        QCOMPARE(b.button->fontInfo().pixelSize(), 19);
    }
    // Focus goes Sim, Não, OK, unlike the order on screen; the "Tab then Enter" row of answers()
    // depends on it.
    QCOMPARE(window.SpeedButton2->nextInFocusChain(), window.SpeedButton3);
    QCOMPARE(window.SpeedButton3->nextInFocusChain(), window.SpeedButton1);
    QCOMPARE(window.Panel1->fontInfo().pixelSize(), 21);
    QVERIFY(window.Panel1->font().bold());
    QCOMPARE(window.Panel1->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    QCOMPARE(window.Label1->fontInfo().pixelSize(), 24);
    QCOMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    QCOMPARE(window.Panel1->alignment(), Qt::AlignCenter);
    QVERIFY(window.Label1->wordWrap());
    QCOMPARE(window.Label1->geometry().topLeft(), QPoint(10, 10));
    QCOMPARE(window.Label1->width(), 896 - 20);
}

// sim and nao say whether those buttons are shown; OK stays visible in every row.
void TstMessageWindow::answers_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addColumn<bool>("nao");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("modalResult");

    QTest::newRow("Sim clicked") << true << true << QStringList{"click SpeedButton2"} << 6 << int(mrOk);
    QTest::newRow("Não clicked") << true << true << QStringList{"click SpeedButton3"} << 7 << int(mrCancel);
    QTest::newRow("OK clicked") << true << true << QStringList{"click SpeedButton1"} << 1 << int(mrOk);
    QTest::newRow("Alt+S") << true << true << QStringList{"Alt+S"} << 6 << int(mrOk);
    QTest::newRow("Alt+O") << true << true << QStringList{"Alt+O"} << 1 << int(mrOk);
    QTest::newRow("Alt+N") << true << true << QStringList{"Alt+N"} << 7 << int(mrCancel);
    QTest::newRow("Esc") << true << true << QStringList{"Esc"} << 7 << int(mrCancel);
    // Esc has to give the Não answer even with that button hidden.
    QTest::newRow("Esc with Não hidden") << false << false << QStringList{"Esc"} << 7 << int(mrCancel);
    QTest::newRow("Enter with only OK") << false << false << QStringList{"Return"} << 1 << int(mrOk);
    QTest::newRow("keypad Enter with only OK") << false << false << QStringList{"Enter"} << 1 << int(mrOk);
    QTest::newRow("Space with only OK") << false << false << QStringList{"Space"} << 1 << int(mrOk);
    QTest::newRow("Enter answers the first button")
        << true << true << QStringList{"Return"} << 6 << int(mrOk);
    QTest::newRow("Tab then Enter answers Não")
        << true << true << QStringList{"Tab", "Return"} << 7 << int(mrCancel);
    // The Return shows that the window was still up: had Alt+S been taken, resultado would be 6
    // and Return would be skipped.
    QTest::newRow("Alt+S ignored while Sim is hidden")
        << false << false << QStringList{"Alt+S", "Return"} << 1 << int(mrOk);
    QTest::newRow("Alt+N ignored while Não is hidden")
        << false << false << QStringList{"Alt+N", "Return"} << 1 << int(mrOk);
}

void TstMessageWindow::answers()
{
    QFETCH(bool, sim);
    QFETCH(bool, nao);
    QFETCH(QStringList, steps);
    QFETCH(int, resultado);
    QFETCH(int, modalResult);
    TF_ImpressaoEtiquetasMensagem window;
    window.Label1->clear();
    window.Panel1->setText(QStringLiteral("Caixa não localizada !"));
    window.SpeedButton2->setVisible(sim);
    window.SpeedButton3->setVisible(nao);

    const int result = execWith(window, steps);

    QCOMPARE(result, modalResult);
    QCOMPARE(window.resultado, resultado);
    QVERIFY(!window.isVisible());
}

// before and after say whether the sound file exists at the first and second show; heard holds one
// entry per show.
void TstMessageWindow::errorSoundOnEveryShow_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QStringList>("heard");
    // Only a prefix, because Qt Test builds the rows before init() has made the folder; the test
    // appends the path.
    const QString played = QStringLiteral("play ");
    QTest::newRow("no sound file") << false << false << QStringList{"beep", "beep"};
    QTest::newRow("sound file") << true << true << QStringList{played, played};
    QTest::newRow("file appears between shows") << false << true << QStringList{"beep", played};
    QTest::newRow("file removed between shows") << true << false << QStringList{played, "beep"};
}

void TstMessageWindow::errorSoundOnEveryShow()
{
    QFETCH(bool, before);
    QFETCH(bool, after);
    QFETCH(QStringList, heard);
    const QString file = m_sounds->filePath("Erro.wav");
    for (QString& sound : heard)
        if (sound.startsWith("play "))
            sound += file;
    if (before)
        createSoundFile();
    TF_ImpressaoEtiquetasMensagem window;
    QCOMPARE(window.PlayerErro->fileName(), file);

    QCOMPARE(execWith(window, {"Return"}), int(mrOk));
    // Only rows whose two flags differ change the file between shows; the window object stays the
    // same.
    if (after && !before)
        createSoundFile();
    if (before && !after)
        QVERIFY(QFile::remove(file));
    // The file has already changed here, yet the flag still reflects the first show; only the next
    // show brings it to after.
    QCOMPARE(window.PlayerErro->isEnabled(), before);
    QCOMPARE(execWith(window, {"Esc"}), int(mrCancel));

    // Compares the whole list, so an extra, missing or swapped sound fails too.
    QCOMPARE(m_heard->heard(), heard);
    QCOMPARE(window.PlayerErro->isEnabled(), after);
}

void TstMessageWindow::showsWithoutSoundDevice()
{
    // The real player: on this machine there is no sound card, and the window must not care.
    m_heard.reset();
    createSoundFile();
    TF_ImpressaoEtiquetasMensagem window;
    QCOMPARE(execWith(window, {"Alt+O"}), int(mrOk));
    // The player counts as enabled because the file exists, even with no recorder in place.
    QVERIFY(window.PlayerErro->isEnabled());
    QCOMPARE(window.resultado, 1);
}

QTEST_MAIN(TstMessageWindow)
#include "tst_message_window.moc"
