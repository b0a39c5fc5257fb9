/*
 * Shows a frameless message whose buttons store an answer code in resultado and then close the
 * dialog with a modal result. Button clicks, the No2 action and reject() reach their handlers
 * through guarded(). When the program shows the window, showEvent() fits the title's height,
 * settles the focus and then calls FormShow() for the sound. Callers must choose the visible
 * buttons before showing it, because the focus is settled at that point.
 */
#include "framework/U_ImpressaoEtiquetasMensagem.h"

#include "framework/modal_result.h"
#include "platform/app/application.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/sound_player.h"
#include "platform/widgets/access_keys.h"
#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QShowEvent>
#include <QStyle>

using vorna::app::guarded;

using namespace vorna::framework;

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent) : QDialog(parent)
{
    vorna::widgets::installFontSubstitutes();
    Ui::TF_ImpressaoEtiquetasMensagem::setupUi(this);
    vorna::widgets::useInstalledFaces(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The laid-out height is the lower limit in showEvent(), so a title that wrapped once does not
    // leave the label tall. With a height of 30, a title needing 60 gets 60, and a later one
    // needing 25 gets 30 again.
    m_titleHeight = Label1->height();

    // The system's menu colour behind the message.
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    Panel1->setPalette(panel);

    for (QPushButton* button : {SpeedButton2, SpeedButton1, SpeedButton3})
        vorna::widgets::clickOnAccessKey(button);

    PlayerErro = new vorna::sound::SoundPlayer(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
    PlayerErro->setFileName(vorna::sound::errorSoundFile());

    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { guarded(SpeedButton2, [this] { SpeedButton2Click(SpeedButton2); }); });
    connect(SpeedButton3, &QPushButton::clicked, this,
            [this] { guarded(SpeedButton3, [this] { SpeedButton3Click(SpeedButton3); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { guarded(SpeedButton1, [this] { BitBtn1Click(SpeedButton1); }); });
    connect(No2, &QAction::triggered, this, [this] { guarded(No2, [this] { SpeedButton3Click(No2); }); });
}

TF_ImpressaoEtiquetasMensagem::~TF_ImpressaoEtiquetasMensagem() = default;

void TF_ImpressaoEtiquetasMensagem::SomErro() noexcept
{
    try {
        // Checked at every call, so a sound file added or removed while the window exists is
        // noticed.
        PlayerErro->setEnabled(PlayerErro->fileExists());
        if (PlayerErro->isEnabled()) {
            PlayerErro->open();
            PlayerErro->play();
        } else {
            vorna::sound::beep();
        }
    } catch (...) {
        // A sound never keeps the message from showing.
    }
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click(QObject*)
{
    // Stored before done(), which ends exec(). Sim and OK both return mrOk, so only resultado (6
    // or 1) tells them apart.
    resultado = AnswerSim;
    // With no focus widget left, focusFirstAnswer() chooses afresh if the window is shown again.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    done(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click(QObject*)
{
    resultado = AnswerNao;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    done(mrCancel);
}

void TF_ImpressaoEtiquetasMensagem::BitBtn1Click(QObject*)
{
    resultado = AnswerOk;
    done(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::FormShow(QObject*)
{
    SomErro();
}

void TF_ImpressaoEtiquetasMensagem::reject()
{
    // This applies even when SpeedButton3 is hidden: Esc on a message with only OK leaves 7 in
    // resultado and returns mrCancel. The handler ends in done(), not reject(), so the call does
    // not recurse.
    guarded(this, [this] { SpeedButton3Click(this); });
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event)
{
    // The answers' icons are set when a message first shows: loading the style's pictures
    // loads every image-format plug-in, and screens make this window at start-up.
    if (SpeedButton1->icon().isNull()) {
        SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
        SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    }
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not replay the sound or move the focus.
    if (event->spontaneous())
        return;
    // The title grows downwards when it wraps.
    Label1->resize(Label1->width(), qMax(m_titleHeight, Label1->heightForWidth(Label1->width())));
    focusFirstAnswer();
    guarded(this, [this] { FormShow(this); });
}

void TF_ImpressaoEtiquetasMensagem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Ui::TF_ImpressaoEtiquetasMensagem::retranslateUi(this);
    QDialog::changeEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::focusFirstAnswer()
{
    // Enter and Space answer with the focused button: the first visible one in tab order.
    QWidget* focused = focusWidget();
    if (focused && focused->isVisibleTo(this))
        return;
    // With Sim and Não visible, Sim takes the focus; OK gets it only when both are hidden.
    for (QPushButton* button : {SpeedButton2, SpeedButton3, SpeedButton1}) {
        if (button->isVisibleTo(this)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
