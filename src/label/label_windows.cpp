#include "label/label_windows.h"

#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/label_lookup.h"
#include "platform/db/query.h"
#include "session/module_format.h"

#include <QGuiApplication>
#include <QLabel>

namespace vorna::label {

namespace {

// The lookup's columns the windows are opened with.
const QString kIdLoteEntrada = QStringLiteral("ID_LOTE_ENTRADA");
const QString kDataProducao = QStringLiteral("DATA_PRODUCAO");

} // namespace

// ---- The lists' values ----

vorna::widgets::ValueTexts listValueTexts()
{
    return {
        [](double value) { return vorna::session::formatNumber(value); },
        [](const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); },
    };
}

// ---- Handlers of the label query screen ----

void B_DetalhesEtiquetaClick(QWidget* screen, const QWidget& B_DetalhesEtiqueta,
                             vorna::db::Query& loteEntrada)
{
    if (!B_DetalhesEtiqueta.isEnabled())
        return;
    auto* window = TF_Global_Form5::Create<TF_ConsultaEtiquetaDetalhe>(screen);
    // Released, not deleted: the window goes once the current message has been handled.
    struct Release
    {
        TF_ConsultaEtiquetaDetalhe* window;
        ~Release() { window->deleteLater(); }
    } release{window};
    window->exibirDetalhes(loteEntrada.fieldByName(kIdLoteEntrada).asFloat(),
                           loteEntrada.fieldByName(kDataProducao).asDateTime());
}

void lblEnderecoClick(QWidget* screen, const QLabel& lblEndereco, vorna::db::Query& loteEntrada,
                      TF_ImpressaoEtiquetasMensagem& mensagem)
{
    if (lblEndereco.text().isEmpty())
        return;
    FormPtr<TF_ConsultaEtiquetaEnderecamento> window(
        TF_Global_Form5::Create<TF_ConsultaEtiquetaEnderecamento>(screen));
    window->Q_Enderecamento->close();
    window->Q_Enderecamento->paramByName(QStringLiteral("id_lote_entrada"))
        .setAsFloat(loteEntrada.fieldByName(kIdLoteEntrada).asFloat());
    window->Q_Enderecamento->open();
    if (window->Q_Enderecamento->recordCount() > 0) {
        window->exec();
        return;
    }
    mensagem.Label1->clear();
    mensagem.Panel1->setText(
        TF_ConsultaEtiquetaEnderecamento::tr("Etiqueta sem Histórico de Endereçamento!"));
    mensagem.SpeedButton1->setVisible(true);
    mensagem.SpeedButton2->setVisible(false);
    mensagem.SpeedButton3->setVisible(false);
    mensagem.exec();
}

void lblEnderecoMouseEnter(QLabel& lblEndereco)
{
    if (lblEndereco.text().isEmpty())
        return;
    // One hand cursor however often the mouse enters; whatever cursor was set before comes
    // back on leaving.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::PointingHandCursor)
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    QFont font = lblEndereco.font();
    font.setBold(true);
    font.setUnderline(true);
    lblEndereco.setFont(font);
}

void lblEnderecoMouseLeave(QLabel& lblEndereco)
{
    // The hand goes even when the link was emptied under the pointer: an application-wide
    // cursor left behind would outlive the screen.
    if (const QCursor* cursor = QGuiApplication::overrideCursor();
        cursor && cursor->shape() == Qt::PointingHandCursor)
        QGuiApplication::restoreOverrideCursor();
    if (lblEndereco.text().isEmpty())
        return;
    QFont font = lblEndereco.font();
    font.setBold(false);
    font.setUnderline(true);
    lblEndereco.setFont(font);
}

} // namespace vorna::label
