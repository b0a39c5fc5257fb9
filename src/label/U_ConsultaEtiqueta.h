#pragma once

#include "devices/Rotinas.h"
#include "framework/C_Form5.h"
#include "ui_U_ConsultaEtiqueta.h"

#include <QPointer>
#include <functional>

class QLabel;
class TF_ImpressaoEtiquetasMensagem;

namespace vorna::db {
class Query;
}
namespace vorna::serial {
class ComPort;
class DataPacket;
} // namespace vorna::serial
namespace vorna::sound {
class SoundPlayer;
}

namespace vorna::label {

// Shows one column of a query's current row in a label and follows the query: opening,
// closing, moving and editing rows. No row, or a closed query, shows nothing.
class DataLabel : public QObject
{
    Q_OBJECT
public:
    using Format = std::function<QString(const QVariant& value)>;

    DataLabel(QLabel* label, vorna::db::Query* query, const QString& field, Format format = {});

    void setFormat(Format format);
    void refresh();

    // Dates as the screen shows them: "dd/MM/yyyy", with the time unless it is midnight;
    // fractional numbers as the module formats numbers (the workstation's decimal mark);
    // everything else as text.
    static QString plainText(const QVariant& value);

private:
    QLabel* m_label;
    QPointer<vorna::db::Query> m_query;
    QString m_field;
    Format m_format;
};

} // namespace vorna::label

// "Consulta Etiqueta": the operator reads a label's barcode (typed, scanned like a keyboard or
// from a serial reader), and the screen shows the label, its status and its history.
class TF_ConsultaEtiqueta : public TF_Single_Form5, public Ui::TF_ConsultaEtiqueta
{
    Q_OBJECT
public:
    explicit TF_ConsultaEtiqueta(QWidget* parent = nullptr);
    ~TF_ConsultaEtiqueta() override;

    // Where the serial reader's line settings come from.
    static constexpr const char* kPortIni = ".\\PORT.INI";
    static constexpr const char* kPortSection = "ComPort2";
    // How often a reader that went away is looked for again (milliseconds).
    static constexpr int kReaderRetryMs = 1000;

    vorna::devices::TParametrizacaoPeriferico parametroPeriferico;
    QString DadosEntrada;
    QString numero_caixa;
    bool modoConsulta = false;

    vorna::db::Query* Q_LoteEntrada = nullptr;
    vorna::db::Query* Q_Operacoes = nullptr;
    vorna::db::Query* Q_ParametoCodigoBarras = nullptr;
    vorna::sound::SoundPlayer* PlayerOK = nullptr;
    vorna::serial::ComPort* ComPort2 = nullptr;
    vorna::serial::DataPacket* ComDataPacket2 = nullptr;

    // The operator message window every read failure goes to; owned by this screen.
    TF_ImpressaoEtiquetasMensagem* mensagem() const { return F_ImpressaoEtiquetasMensagem; }

    // Shows the screen modally in consult mode, reading the given text once. Blanks only: nothing.
    void AbrirFormModoConsulta(const QString& numeroEtiqueta);
    // The success sound, or the default beep; never fails.
    void SomOK() noexcept;

    // Barcode reading.
    void CarregarParametroCodigoBarras(const QString& coluna, int tamanho);
    void ProcessarLeitura();
    void PausarLeitor() noexcept;
    void RetomarLeitor() noexcept;

    // Handlers of the screen.
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
    void B_SairClick(QObject* sender) override;
    virtual void btnLocalizarClick(QObject* sender);
    virtual void B_DetalhesEtiquetaClick(QObject* sender);
    virtual void Q_LoteEntradaAfterOpen(vorna::db::Query& dataSet);
    virtual void Q_LoteEntradaAfterClose(vorna::db::Query& dataSet);
    virtual void Q_OperacoesAfterOpen(vorna::db::Query& dataSet);
    virtual void edtCodBarKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    virtual void edtCodBarExit(QObject* sender);
    virtual void cbCodBarManualClick(QObject* sender);
    virtual void ComPort2AfterOpen(vorna::serial::ComPort& port);
    virtual void ComDataPacket2Packet(const QString& packet);
    virtual void ComPort2Lost(const QString& reason);
    virtual void lblEnderecoClick(QObject* sender);
    virtual void lblEnderecoMouseEnter(QObject* sender);
    virtual void lblEnderecoMouseLeave(QObject* sender);

    // True while a modal wait runs on this screen (consult mode or the host's modal call).
    bool inModalWait() const { return m_modalWaits > 0; }
    // exec() that keeps count of the modal waits.
    int execModal();

protected:
    // The layout's texts and the exit button's caption with its function key.
    void retranslate() override;

private:
    void codBarEvent(QEvent* event);
    void enderecoEvent(QEvent* event);
    void configurarLeitor();
    // The message window with an empty title and only its OK button; shown modally unless it
    // is already on screen, in which case only its text changes.
    void mostrarMensagem(const QString& text);
    void colorirCodBar(const QColor& colour);
    // Sets the address link's text. Emptying it ends the hover first: an empty link gets no
    // leave of its own, and the hand cursor must not stay.
    void mostrarEndereco(const QString& endereco);
    // What leaving the link does, for a link emptied, hidden or destroyed under the pointer.
    void encerrarHoverEndereco();
    void limparHistorico();

    TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem = nullptr;
    QList<vorna::label::DataLabel*> m_dataLabels;
    QList<QObject*> m_hooks;
    // Set by an Enter read, so that the focus moving on right after it does not read the box
    // again (the decoded box number, which may have no layout of its own); cleared by that
    // focus-out or by an edit.
    bool m_saidaLidaPorEnter = false;
    // A left button went down on the address link and has not come up yet.
    bool m_enderecoPressionado = false;
    int m_modalWaits = 0;
};
