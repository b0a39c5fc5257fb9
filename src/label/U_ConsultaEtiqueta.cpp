/*
 * Runs the label query screen: a box number arrives from the keyboard, from the serial reader or
 * from a caller in consult mode, and ProcessarLeitura decodes it and opens Q_LoteEntrada with the
 * result. The rest follows from the queries' handlers: opening Q_LoteEntrada opens the history in
 * Q_Operacoes, colours the status panel and shows the address, while closing it clears all of
 * these. DataLabel objects listen to the queries and keep the text fields in step, so no read
 * fills the fields itself. FormCreate must run before FormShow or a read, because both may need
 * the message window it makes; FormDestroy closes the port and the sound and deletes that window.
 */
#include "label/U_ConsultaEtiqueta.h"

#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "label/barcode_decoder.h"
#include "label/label_lookup.h"
#include "label/label_windows.h"
#include "platform/app/application.h"
#include "platform/app/prompt.h"
#include "platform/db/query.h"
#include "platform/serial/com_port.h"
#include "platform/serial/data_packet.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/sound_player.h"
#include "platform/widgets/fonts.h"
#include "session/U_VORNA.h"
#include "session/module_format.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <utility>

using vorna::db::Query;
using vorna::label::DataLabel;

using vorna::app::guarded;

namespace {

// The system colours the box switches between.
QColor clMenu()
{
    return QApplication::palette().color(QPalette::Window);
}
QColor clWindow()
{
    return QApplication::palette().color(QPalette::Base);
}
QColor clBtnFace()
{
    return QApplication::palette().color(QPalette::Button);
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // The two-argument setColor sets the role in all of the palette's colour groups, so the widget
    // keeps this colour while it is disabled or its window is inactive. The other roles keep their
    // values.
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QString weight(const QVariant& value)
{
    // A missing weight gives empty text, so the operator can tell it from a weight of zero.
    // DataLabel hands null values to its format function too, hence the test here.
    return value.isValid() && !value.isNull() ? vorna::label::formatWeight(value.toDouble()) : QString();
}

// A column of the first row, or an invalid value when there is none.
QVariant firstRowValue(const Query& q, const QString& field)
{
    // Reads row 0 whatever the query's current row is. A closed query, an empty result and an
    // unknown field all give the same invalid value, which toString() turns into empty text, so
    // callers need no test of their own for text.
    const int column = q.fieldIndex(field);
    if (!q.isOpen() || q.recordCount() == 0 || column < 0)
        return {};
    return q.value(0, column);
}

// Hands one widget's events to a function, apart from the window's own key preview.
class EventHook : public QObject
{
public:
    // The hook is a child of the widget it watches and so cannot outlive it. The screen's
    // destructor deletes the hooks earlier still, while the members their functions use exist.
    EventHook(QObject* watched, std::function<void(QEvent*)> hook) : QObject(watched), m_hook(std::move(hook))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The function runs before the widget handles the event itself, and returning false lets
        // that handling go ahead, so a hook observes events without swallowing them.
        m_hook(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_hook;
};

} // namespace

namespace vorna::label {

DataLabel::DataLabel(QLabel* label, Query* query, const QString& field, Format format)
    : QObject(label), m_label(label), m_query(query), m_field(field), m_format(std::move(format))
{
    // Opening, closing, moving to another row and editing can each change the value shown, and all
    // end in refresh(), which works the text out afresh. The direct call at the end covers a query
    // that was already open when the label was bound.
    connect(query, &Query::opened, this, &DataLabel::refresh);
    connect(query, &Query::closed, this, &DataLabel::refresh);
    connect(query, &Query::currentRowChanged, this, &DataLabel::refresh);
    connect(query, &Query::rowEdited, this, &DataLabel::refresh);
    refresh();
}

void DataLabel::setFormat(Format format)
{
    m_format = std::move(format);
    refresh();
}

void DataLabel::refresh()
{
    QString text;
    // The current row's number serves directly as the row index, so a negative one means there is
    // no row to read. The text starts empty and stays so for a closed query, no row or an unknown
    // field, which is how closing a query blanks its labels.
    if (m_query && m_query->isOpen() && m_query->recNo() >= 0) {
        const int column = m_query->fieldIndex(m_field);
        if (column >= 0) {
            const QVariant value = m_query->value(m_query->recNo(), column);
            text = m_format ? m_format(value) : plainText(value);
        }
    }
    m_label->setText(text);
}

QString DataLabel::plainText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Chosen by the type the database layer delivers, so one label class serves columns of
    // different kinds. A pure date has no time part: 5 March 2024 becomes 05/03/2024. Integers and
    // text take the default branch.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return formatOperationDate(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return vorna::session::formatNumber(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace vorna::label

TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* parent) : TF_Single_Form5(parent)
{
    vorna::widgets::installFontSubstitutes();
    Ui::TF_ConsultaEtiqueta::setupUi(this);
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    B_Sair->setText(tr("<F10> &Sair"));
    B_Sair->setMinimumWidth(90);
    B_Sair->setMaximumWidth(90);
    addToolBarWidget(Panel_Separator_2);
    addToolBarWidget(btnLocalizar);
    addToolBarWidget(B_DetalhesEtiqueta);
    addClientWidget(Panel_Conteudo);

    // The tool-bar buttons of this screen: navy bold, like the exit button.
    // A disabled one is greyed, so that "Detalhes" shows when it can be used.
    QPalette buttonPalette = B_Sair->palette();
    buttonPalette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    for (QToolButton* button : {btnLocalizar, B_DetalhesEtiqueta}) {
        button->setFont(B_Sair->font());
        button->setPalette(buttonPalette);
    }
    // The history keeps its title bar at the top when the cards leave room below.
    Layout_cxGroupBox7->addStretch();
    // Title bars: white bold on the suite's blue band.
    for (QLabel* title : {lblTituloLeitura, lblTituloDetalhes, lblTituloHistorico}) {
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        setColour(title, QPalette::WindowText, Qt::white);
    }
    QFont valueFont = txtProduto->font();
    valueFont.setBold(true);
    // Fields are picked by object name, at any depth below the panel, so a label added to the form
    // with the txt prefix gets this style with no change here. txtStatus takes the bold font but
    // not the navy.
    for (QLabel* value : Panel_Conteudo->findChildren<QLabel*>()) {
        if (value->objectName().startsWith(QLatin1String("txt")) || value == lblEndereco) {
            value->setFont(valueFont);
            if (value != txtStatus)
                setColour(value, QPalette::WindowText, QColor(0, 0, 128));
        }
    }
    // The link and status fonts have to be set after the loop, which gives both labels the plain
    // value font and would undo them.
    QFont linkFont = valueFont;
    linkFont.setUnderline(true);
    lblEndereco->setFont(linkFont);
    QFont statusFont = valueFont;
    statusFont.setPixelSize(16);
    txtStatus->setFont(statusFont);

    QFont boxFont = vorna::widgets::withInstalledFaces(QFont(QStringLiteral("Arial Narrow")));
    boxFont.setPixelSize(40);
    edtCodBar->setFont(boxFont);
    colorirCodBar(clMenu());

    Q_LoteEntrada = new Query(this);
    Q_LoteEntrada->setObjectName(QStringLiteral("Q_LoteEntrada"));
    vorna::label::prepareLoteEntrada(*Q_LoteEntrada);
    Q_Operacoes = new Query(this);
    Q_Operacoes->setObjectName(QStringLiteral("Q_Operacoes"));
    vorna::label::prepareOperacoes(*Q_Operacoes);
    Q_ParametoCodigoBarras = new Query(this);
    Q_ParametoCodigoBarras->setObjectName(QStringLiteral("Q_ParametoCodigoBarras"));
    Q_ParametoCodigoBarras->setDatabaseName(QLatin1String(vorna::label::kDatabaseAlias));
    Q_ParametoCodigoBarras->loadSql(QLatin1String(vorna::label::kParametroCodigoBarrasSql));

    // These handlers form the chain behind a lookup: opening Q_LoteEntrada opens Q_Operacoes from
    // within its handler, and closing the first closes the second. They are in place before
    // anything here opens a query.
    Q_LoteEntrada->afterOpen = [this](Query& q) { Q_LoteEntradaAfterOpen(q); };
    Q_LoteEntrada->afterClose = [this](Query& q) { Q_LoteEntradaAfterClose(q); };
    Q_Operacoes->afterOpen = [this](Query& q) { Q_OperacoesAfterOpen(q); };

    // Labels are appended in call order, and Q_LoteEntradaAfterOpen picks the three weights by
    // position: PESO_BRUTO is 3, TARA_TOTAL 4 and PESO_LIQUIDO 5, counting from 0. A field bound
    // ahead of them shifts those positions, so new ones belong after them or the numbers must
    // change too.
    const auto bind = [this](QLabel* label, const char* field, DataLabel::Format format = {}) {
        m_dataLabels << new DataLabel(label, Q_LoteEntrada, QLatin1String(field), std::move(format));
    };
    bind(txtProduto, "DESCRICAO");
    bind(txtLote, "NUMERO_LOTE");
    bind(txtQuantidade, "QUANTIDADE");
    bind(txtPesoBruto, "PESO_BRUTO");
    bind(txtTara, "TARA_TOTAL");
    bind(txtPesoLiquido, "PESO_LIQUIDO");
    bind(txtAlmoxarifado, "ALMOXARIFADO");
    bind(txtCamara, "CAMARA");
    bind(txtOrdemProducao, "ID_TABELA_PCP");
    bind(txtSIF, "CODIGO_SIF");
    bind(txtDataProducao, "DATA_PRODUCAO");
    bind(txtEmissao, "DATA_ETIQUETA");
    bind(txtDataValidade, "DATA_VALIDADE");
    bind(txtPallet, "ID_PALLET");
    bind(txtSituacaoPallet, "SITUACAO_PALLET");
    bind(txtHabilitacao, "SIGLA");
    m_dataLabels << new DataLabel(txtStatus, Q_Operacoes, QStringLiteral("STATUS"));
    ctrlgrdOperacao->setQuery(Q_Operacoes);

    PlayerOK = new vorna::sound::SoundPlayer(this);
    PlayerOK->setObjectName(QStringLiteral("PlayerOK"));
    PlayerOK->setFileName(vorna::sound::okSoundFile());
    // Stays disabled until FormShow has found the sound file; while it is disabled SomOK beeps
    // instead.
    PlayerOK->setEnabled(false);

    ComPort2 = new vorna::serial::ComPort(this);
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
    ComPort2->afterOpen = [this](vorna::serial::ComPort& port) { ComPort2AfterOpen(port); };
    // A reader unplugged and plugged in again reads again without the screen being reopened.
    ComPort2->setReopenInterval(kReaderRetryMs);
    ComDataPacket2 = new vorna::serial::DataPacket(this);
    ComDataPacket2->setObjectName(QStringLiteral("ComDataPacket2"));
    ComDataPacket2->setComPort(ComPort2);
    // The handlers connected here reach code that may throw, and Qt does not support an exception
    // leaving a slot, so each one runs inside guarded.
    connect(ComDataPacket2, &vorna::serial::DataPacket::packet, this, [this](const QString& packet) {
        guarded(ComDataPacket2, [&] { ComDataPacket2Packet(packet); });
    });
    connect(ComPort2, &vorna::serial::ComPort::portLost, this,
            [this](const QString& reason) { guarded(ComPort2, [&] { ComPort2Lost(reason); }); });

    connect(btnLocalizar, &QToolButton::clicked, this,
            [this] { guarded(btnLocalizar, [this] { btnLocalizarClick(btnLocalizar); }); });
    connect(B_DetalhesEtiqueta, &QToolButton::clicked, this,
            [this] { guarded(B_DetalhesEtiqueta, [this] { B_DetalhesEtiquetaClick(B_DetalhesEtiqueta); }); });
    connect(cbCodBarManual, &QCheckBox::toggled, this,
            [this] { guarded(cbCodBarManual, [this] { cbCodBarManualClick(cbCodBarManual); }); });
    // textEdited comes from the operator's typing only, not from setText, so the number
    // ProcessarLeitura writes back leaves the flag alone. Enter followed by Tab therefore reads
    // once; Enter, another typed character and Tab reads twice, the second time with the new text.
    connect(edtCodBar, &QLineEdit::textEdited, this, [this] { m_saidaLidaPorEnter = false; });
    bindKeyDown(edtCodBar, [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        edtCodBarKeyDown(sender, key, shift);
    });
    // Leaving the box, and the address link's clicks and hovering, arrive as events.
    m_hooks << new EventHook(edtCodBar, [this](QEvent* event) { codBarEvent(event); });
    m_hooks << new EventHook(lblEndereco, [this](QEvent* event) { enderecoEvent(event); });
}

TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta()
{
    // Gone with the pointer still over the link: its hand cursor goes with it.
    encerrarHoverEndereco();
    // The widgets going away lose the focus: nothing of this screen may run by then.
    qDeleteAll(m_hooks);
}

int TF_ConsultaEtiqueta::execModal()
{
    // A count rather than a flag, so that when one wait is nested in another it returns to zero
    // only as the outermost ends.
    ++m_modalWaits;
    const int result = exec();
    --m_modalWaits;
    return result;
}

void TF_ConsultaEtiqueta::retranslate()
{
    TF_Single_Form5::retranslate();
    Ui::TF_ConsultaEtiqueta::retranslateUi(this);
    // Set again after both calls, so that the F10 caption stands whatever text they gave the
    // button.
    B_Sair->setText(tr("<F10> &Sair"));
}

void TF_ConsultaEtiqueta::colorirCodBar(const QColor& colour)
{
    setColour(edtCodBar, QPalette::Base, colour);
}

void TF_ConsultaEtiqueta::FormCreate(QObject* sender)
{
    TF_Single_Form5::FormCreate(sender);
    // configurarLeitor, mostrarMensagem and the address click all use this window without testing
    // for it, so it has to exist before the screen is first shown.
    F_ImpressaoEtiquetasMensagem = new TF_ImpressaoEtiquetasMensagem(this);
    modoConsulta = false;
}

void TF_ConsultaEtiqueta::FormShow(QObject* sender)
{
    TF_Single_Form5::FormShow(sender);
    // Emptied before the consult-mode read, so that the address it finds stays reachable.
    mostrarEndereco(QString());
    // Consult mode shows one given label: the box already holds the number, nothing may be typed,
    // and the read is made here by calling the exit handler directly. Returning early means that
    // neither the station's settings nor the reader's port are touched.
    if (modoConsulta) {
        colorirCodBar(clBtnFace());
        edtCodBar->setReadOnly(true);
        cbCodBarManual->setEnabled(false);
        btnLocalizar->hide();
        edtCodBarExit(edtCodBar);
        return;
    }
    pnlStatus->hide();
    B_DetalhesEtiqueta->setEnabled(false);
    // The sound file is optional: without it the player stays disabled and is never opened.
    PlayerOK->setEnabled(PlayerOK->fileExists());
    if (PlayerOK->isEnabled())
        PlayerOK->open();
    try {
        parametroPeriferico = vorna::devices::CarregarParametrosBalanca(vorna::session::EmpresaAtual(),
                                                                        vorna::session::NomeEstacao());
    } catch (...) {
        // Without the station's settings the screen still reads what the operator types: the
        // failure is reported, and the screen is not left with its box disabled.
        parametroPeriferico = {};
        configurarLeitor();
        throw;
    }
    configurarLeitor();
    edtCodBar->selectAll();
}

void TF_ConsultaEtiqueta::configurarLeitor()
{
    // Shown again: the port (or the search for a lost reader) of the last showing ends here.
    ComPort2->close();
    // Any value but "S" leaves typing as the only input, so the manual box is ticked and locked.
    // Ticking it fires toggled, and cbCodBarManualClick then enables the edit box; on a later
    // showing it is already ticked and nothing fires.
    if (parametroPeriferico.TipoLeitor != QLatin1String("S")) {
        cbCodBarManual->setChecked(true);
        cbCodBarManual->setEnabled(false);
        return;
    }
    ComPort2->loadSettings(QLatin1String(kPortIni), QLatin1String(kPortSection));
    // A port that does not open is reported but is no error for the screen, which carries on. The
    // settings must be loaded before the attempt, since they name the port.
    if (!ComPort2->open()) {
        F_ImpressaoEtiquetasMensagem->Label1->clear();
        F_ImpressaoEtiquetasMensagem->Panel1->setText(tr("Não foi possível iniciar o leitor na porta: ") +
                                                      ComPort2->port());
        F_ImpressaoEtiquetasMensagem->SpeedButton2->hide();
        F_ImpressaoEtiquetasMensagem->SpeedButton3->hide();
        if (!F_ImpressaoEtiquetasMensagem->isVisible())
            F_ImpressaoEtiquetasMensagem->exec();
    }
}

void TF_ConsultaEtiqueta::FormDestroy(QObject* sender)
{
    TF_Single_Form5::FormDestroy(sender);
    // Closed whether open or not: a reader that went away is no longer looked for.
    ComPort2->close();
    PlayerOK->close();
    // The window is also a child of this screen; deleting it here takes it off the parent's list,
    // so it is not deleted twice.
    delete F_ImpressaoEtiquetasMensagem;
    F_ImpressaoEtiquetasMensagem = nullptr;
}

void TF_ConsultaEtiqueta::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    TF_Single_Form5::FormKeyDown(sender, key, shift);
    if (key == Qt::Key_F10)
        B_SairClick(B_Sair);
    else if (key == Qt::Key_F9)
        btnLocalizarClick(btnLocalizar);
}

void TF_ConsultaEtiqueta::B_SairClick(QObject* sender)
{
    // Also stops looking for a reader that went away.
    ComPort2->close();
    PlayerOK->close();
    TF_Single_Form5::B_SairClick(sender);
}

void TF_ConsultaEtiqueta::btnLocalizarClick(QObject*)
{
    // Searches for the number exactly as typed apart from trimming, without the barcode decoding
    // of ProcessarLeitura. Closing first empties the history and address through the close
    // handler, and a number that is not found leaves the fields blank with no message.
    Q_LoteEntrada->close();
    Q_LoteEntrada->paramByName(QStringLiteral("numero_caixa"))
        .setAsString(vorna::label::trimBoxNumber(edtCodBar->text()));
    Q_LoteEntrada->open();
}

void TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick(QObject*)
{
    vorna::label::B_DetalhesEtiquetaClick(this, *B_DetalhesEtiqueta, *Q_LoteEntrada);
}

void TF_ConsultaEtiqueta::lblEnderecoClick(QObject*)
{
    vorna::label::lblEnderecoClick(this, *lblEndereco, *Q_LoteEntrada, *F_ImpressaoEtiquetasMensagem);
}

void TF_ConsultaEtiqueta::lblEnderecoMouseEnter(QObject*)
{
    vorna::label::lblEnderecoMouseEnter(*lblEndereco);
}

void TF_ConsultaEtiqueta::lblEnderecoMouseLeave(QObject*)
{
    vorna::label::lblEnderecoMouseLeave(*lblEndereco);
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen(Query& dataSet)
{
    const bool found = dataSet.recordCount() > 0;
    B_DetalhesEtiqueta->setEnabled(found);
    // The three weights, by their order of binding in the constructor. setFormat also refreshes
    // the label, so the text is right even if it was filled before this handler ran.
    for (DataLabel* label : {m_dataLabels.at(3), m_dataLabels.at(4), m_dataLabels.at(5)})
        label->setFormat(weight);
    if (found) {
        try {
            vorna::label::openOperacoes(*Q_Operacoes,
                                        firstRowValue(dataSet, QStringLiteral("NUMERO_CAIXA")).toString());
        } catch (...) {
            // A label is shown whole or not at all: without its history the read failed.
            dataSet.close();
            throw;
        }
        // The colour comes from the first history row, rounded to a whole number: 0 is green, 1
        // red and anything else grey, so 0.6 counts as 1 and shows red. A null value or an empty
        // history counts as 0 and shows green.
        const QVariant cor = firstRowValue(*Q_Operacoes, QStringLiteral("COR"));
        const qint64 code = cor.isValid() && !cor.isNull() ? qRound64(cor.toDouble()) : 0;
        const QColor colour = code == 0   ? QColor(0, 128, 0)
                              : code == 1 ? QColor(255, 0, 0)
                                          : QColor(128, 128, 128);
        setColour(pnlStatus, QPalette::Window, colour);
    } else {
        // Not the previous label's history beside empty label fields.
        limparHistorico();
    }
    mostrarEndereco(firstRowValue(dataSet, QStringLiteral("ENDERECO")).toString());
}

void TF_ConsultaEtiqueta::mostrarEndereco(const QString& endereco)
{
    // The hover has to end before the text is replaced, because encerrarHoverEndereco does nothing
    // once the link is empty and the hand cursor would stay.
    if (endereco.isEmpty())
        encerrarHoverEndereco();
    lblEndereco->setText(endereco);
}

void TF_ConsultaEtiqueta::encerrarHoverEndereco()
{
    // Only a link with text takes the hand cursor on entry.
    if (!lblEndereco->text().isEmpty())
        vorna::label::lblEnderecoMouseLeave(*lblEndereco);
}

void TF_ConsultaEtiqueta::limparHistorico()
{
    Q_Operacoes->close();
    pnlStatus->hide();
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterClose(Query&)
{
    B_DetalhesEtiqueta->setEnabled(false);
    // No label, and nothing of the last one: a lookup that fails after this close leaves an
    // empty screen rather than one label's history and address beside empty fields.
    limparHistorico();
    mostrarEndereco(QString());
}

void TF_ConsultaEtiqueta::Q_OperacoesAfterOpen(Query&)
{
    // isHidden reports the panel's own flag, whereas isVisible would also be false while the
    // window itself is not yet on screen, as can happen during the read FormShow makes in consult
    // mode.
    if (pnlStatus->isHidden())
        pnlStatus->show();
}

void TF_ConsultaEtiqueta::SomOK() noexcept
{
    // The sound only confirms a read that has already succeeded, so a failure to play is dropped
    // and cannot turn that read into an error.
    try {
        if (PlayerOK->isEnabled()) {
            PlayerOK->play();
            return;
        }
        vorna::sound::beep();
    } catch (...) {
    }
}

void TF_ConsultaEtiqueta::AbrirFormModoConsulta(const QString& numeroEtiqueta)
{
    // A number that is blank after trimming opens no window at all.
    if (vorna::label::trimBoxNumber(numeroEtiqueta).isEmpty())
        return;
    // Mode and text must both be set before execModal, because FormShow reads them while the
    // window is opening.
    modoConsulta = true;
    edtCodBar->setText(numeroEtiqueta);
    execModal();
}

// Barcode reading ----------------------------------------------------------------------------

void TF_ConsultaEtiqueta::cbCodBarManualClick(QObject*)
{
    if (cbCodBarManual->isChecked()) {
        // Enabled before setFocus, since a disabled widget cannot take the focus.
        edtCodBar->setEnabled(true);
        colorirCodBar(clWindow());
        edtCodBar->setFocus();
    } else {
        colorirCodBar(clMenu());
        edtCodBar->setEnabled(false);
    }
}

void TF_ConsultaEtiqueta::edtCodBarKeyDown(QObject*, int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        guarded(edtCodBar, [this] {
            // Set first: a read that fails is not tried again by the focus moving on.
            m_saidaLidaPorEnter = true;
            edtCodBarExit(edtCodBar);
        });
}

void TF_ConsultaEtiqueta::edtCodBarExit(QObject*)
{
    // Enter, leaving the box and consult mode all end here. Blank text is ignored, so passing
    // through an empty box leaves the label on screen as it is.
    const QString text = vorna::label::trimBoxNumber(edtCodBar->text());
    if (text.isEmpty())
        return;
    DadosEntrada = text;
    ProcessarLeitura();
}

void TF_ConsultaEtiqueta::codBarEvent(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return;
    // Leaving the box for another control of this screen; not the window losing the focus to
    // a message or another program.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // These cases return before the Enter flag is consumed. A message box opened by an Enter read
    // takes the focus this way, and the flag is still set when the operator then really leaves the
    // box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // The one leaving right after an Enter read: that read has been made.
    if (std::exchange(m_saidaLidaPorEnter, false))
        return;
    guarded(edtCodBar, [this] { edtCodBarExit(edtCodBar); });
}

void TF_ConsultaEtiqueta::enderecoEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_enderecoPressionado = true;
        break;
    case QEvent::MouseButtonRelease: {
        // A click: the left button pressed on the link and released over it. The label has
        // the mouse from the press on, so a release away from it arrives here too.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The exchange stands first so that the press is forgotten even when the release falls
        // outside the link; otherwise a later release could pass for a click. The position is
        // relative to the label, as is rect().
        const bool click = std::exchange(m_enderecoPressionado, false) &&
                           lblEndereco->rect().contains(mouse->position().toPoint());
        if (click)
            guarded(lblEndereco, [this] { lblEnderecoClick(lblEndereco); });
        break;
    }
    case QEvent::Enter:
        guarded(lblEndereco, [this] { lblEnderecoMouseEnter(lblEndereco); });
        break;
    case QEvent::Leave:
        guarded(lblEndereco, [this] { lblEnderecoMouseLeave(lblEndereco); });
        break;
    case QEvent::Hide: // the screen closing under the pointer
        encerrarHoverEndereco();
        break;
    default:
        break;
    }
}

void TF_ConsultaEtiqueta::CarregarParametroCodigoBarras(const QString& coluna, int tamanho)
{
    vorna::label::carregarParametroCodigoBarras(*Q_ParametoCodigoBarras, coluna, tamanho);
}

void TF_ConsultaEtiqueta::mostrarMensagem(const QString& text)
{
    TF_ImpressaoEtiquetasMensagem* window = F_ImpressaoEtiquetasMensagem;
    window->Label1->clear();
    window->Panel1->setText(text);
    window->SpeedButton1->show();
    window->SpeedButton2->hide();
    window->SpeedButton3->hide();
    // When the window is already open, from a failed read for instance, only its text changes: a
    // second exec on the same window would nest another wait inside the first.
    if (!window->isVisible())
        window->exec();
}

void TF_ConsultaEtiqueta::ProcessarLeitura()
{
    if (!DadosEntrada.isEmpty()) {
        // An invalid barcode returns before Q_LoteEntrada is touched, so the label shown before
        // stays on screen under the message.
        const vorna::label::BarcodeDecoding lida = vorna::label::decodeBarcode(
            *Q_ParametoCodigoBarras, DadosEntrada, vorna::session::EmpresaAtual());
        numero_caixa = lida.numeroCaixa;
        if (!lida.isValid()) {
            mostrarMensagem(tr(vorna::label::kCodigoBarraInvalido));
            return;
        }
        edtCodBar->setText(numero_caixa);
        vorna::label::openLoteEntrada(*Q_LoteEntrada, vorna::label::trimBoxNumber(numero_caixa));
        if (Q_LoteEntrada->isEmpty()) {
            // Emptied before the message is shown, so that leaving the box afterwards finds no
            // text and does not repeat the failed search.
            edtCodBar->clear();
            mostrarMensagem(tr("Caixa não localizada !"));
            return;
        }
        SomOK();
    }
    // Selected so that the next number typed replaces this one instead of being added to it.
    edtCodBar->selectAll();
}

void TF_ConsultaEtiqueta::PausarLeitor() noexcept
{
    try {
        if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
            ComPort2->setDiscardNull(true);
    } catch (...) {
    }
}

void TF_ConsultaEtiqueta::RetomarLeitor() noexcept
{
    // Called from a destructor, possibly while an exception is already unwinding, when a second
    // one escaping would end the program; hence the catch-all.
    try {
        if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
            // Both buffers are emptied first, so that scans made during the read, or while its
            // message was open, are dropped rather than handled late.
            ComPort2->clearBuffers(true, true);
            ComPort2->setDiscardNull(false);
        }
    } catch (...) {
    }
}

void TF_ConsultaEtiqueta::ComPort2AfterOpen(vorna::serial::ComPort&)
{
    // A packet ends at carriage return plus line feed, so the reader must send both after each
    // code. Set whenever the port opens.
    ComDataPacket2->setStopString(QStringLiteral("\r\n"));
}

void TF_ConsultaEtiqueta::ComDataPacket2Packet(const QString& packet)
{
    DadosEntrada = vorna::label::trimBoxNumber(packet);
    // The length is taken after trimming. The check comes before the reader is paused, so this
    // early return needs no resume.
    CarregarParametroCodigoBarras(QString(), int(DadosEntrada.size()));
    if (Q_ParametoCodigoBarras->isEmpty()) {
        vorna::app::information(this, windowTitle(), tr("Códio de Barras não parametrizado!"));
        return;
    }
    PausarLeitor();
    // The reader resumes even when the read fails.
    struct Resume
    {
        TF_ConsultaEtiqueta* screen;
        ~Resume() { screen->RetomarLeitor(); }
    } resume{this};
    // Whichever way this call ends, by return or by exception, the guard object above resumes the
    // reader on leaving the function.
    ProcessarLeitura();
    DadosEntrada.clear();
}

void TF_ConsultaEtiqueta::ComPort2Lost(const QString&)
{
    // Only tells the operator: the search for the lost reader is the port's own work, at the
    // interval set in the constructor.
    mostrarMensagem(tr("Leitor desconectado da porta: ") + ComPort2->port());
}
