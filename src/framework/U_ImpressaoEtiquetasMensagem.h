#pragma once

#include "ui_U_ImpressaoEtiquetasMensagem.h"

#include <QDialog>

namespace vorna::sound {
class SoundPlayer;
}

// The plant-floor message window: one line of large dark-red text, the error sound and up to
// three answers. Callers set Label1's text (the title), Panel1's text (the message) and which
// of SpeedButton2 (Sim), SpeedButton1 (OK) and SpeedButton3 (Não) are visible, then exec().
// Afterwards resultado says which answer closed it; exec() returns the modal result.
class TF_ImpressaoEtiquetasMensagem : public QDialog, public Ui::TF_ImpressaoEtiquetasMensagem
{
    Q_OBJECT
public:
    // Answer codes left in resultado.
    enum Answer
    {
        AnswerOk = 1,
        AnswerSim = 6,
        AnswerNao = 7
    };

    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetasMensagem() override;

    int resultado = 0;
    // Plays the plant's error sound file, if present, otherwise beeps.
    vorna::sound::SoundPlayer* PlayerErro = nullptr;

    // Plays the error sound when its file exists, otherwise the default beep; never fails.
    void SomErro() noexcept;

    virtual void SpeedButton2Click(QObject* sender); // Sim
    virtual void SpeedButton3Click(QObject* sender); // Não, also Esc
    virtual void BitBtn1Click(QObject* sender);      // OK
    virtual void FormShow(QObject* sender);

public slots:
    // Esc, or closing the window any other way, answers Não.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A change of language sets the answers' captions again; the title and the message are
    // the caller's.
    void changeEvent(QEvent* event) override;

private:
    void focusFirstAnswer();

    int m_titleHeight = 0;
};
