#pragma once

#include "ui_U_Erro.h"

#include <QDialog>
#include <QString>
#include <exception>

class QMenu;

// The error window and the module's one exception handler. Translate asks the plant database
// for the operator message of a failure and shows it in this small borderless window, keeping
// the raw text as the technical message the operator can copy for support. A failed online
// accounting posting ("CTB_ONLINE" in the text) records its inconsistencies and lists them in
// the report window instead.
//
// One window lives for the whole module: the module creates F_Erro at start-up, fifth of its
// long-lived objects (after the four search dialogs, before the data module), installs it with
// installErrorTranslator() in every DBSync, and frees it in LibExit, fifth again (clear the
// reference, remove the handler, then delete the window).
class TF_Erro : public QDialog, public Ui::TF_Erro
{
    Q_OBJECT
public:
    // When the window's widgets are made. The module's window lives from start-up on but is
    // rarely seen: it makes them when it first shows, so that start-up does not pay for them.
    // Until then its widget pointers are null.
    enum class Contents
    {
        Now,
        OnFirstShow
    };

    explicit TF_Erro(QWidget* parent = nullptr, Contents contents = Contents::Now);
    ~TF_Erro() override;

    bool hasContents() const { return m_hasContents; }

    QMenu* PopupMenu1 = nullptr;

    // The raw text of the last ordinary failure shown, secrets masked.
    QString sMensagemTecnica;

    // The exception handler. The operator message comes from the plant's catalogue; for a
    // lost link to the server, which the catalogue cannot be read over, it is the catalogue's
    // own "Sem comunicação com o banco de dados. ..." without asking. When even the message
    // cannot be read, the window shows that sentence for a link that went, the raw text for
    // anything else, and nothing escapes. A failure of the accounting branch leaves it after
    // the reset has run (its statements all or none), and the application object shows that
    // one plainly.
    void Translate(QObject* sender, const std::exception& e);

    // OK, Enter or "Fechar": ends the modal wait with mrOk.
    virtual void SpeedButton1Click(QObject* sender);
    // Puts the shown and the technical message on the clipboard.
    virtual void Copiarinformaestcnicas1Click(QObject* sender);

    // The failure text with every password it carries replaced by "******": what follows
    // IDENTIFIED BY, PASSWORD= or PWD= values, and the role routine's argument.
    static QString maskSecrets(const QString& text);

    // The text of the clipboard entry, as Copiarinformaestcnicas1Click builds it.
    QString technicalInformation() const;

    void setVisible(bool visible) override;

public slots:
    // Escape does nothing: the window answers only to OK, Enter and "Fechar".
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    // A change of language sets the window's texts again; the message shown stays as it is.
    void changeEvent(QEvent* event) override;

private:
    void makeContents();
    bool m_hasContents = false;

    void translateOrdinary(const QString& text, bool lostLink);
    // The catalogue's message for the text, or what stands in for it when it cannot be read.
    QString operatorMessage(const QString& text);
    void translateAccounting();
};

// The module-level reference: set at start-up, cleared by LibExit.
extern TF_Erro* F_Erro;

// Makes window's Translate the application object's one exception handler (DBSync does, each
// time it runs).
void installErrorTranslator(TF_Erro* window);
