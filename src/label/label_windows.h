#pragma once

#include "label/label_lookup.h"
#include "platform/widgets/query_model.h"

class QLabel;
class QWidget;
class TF_ImpressaoEtiquetasMensagem;

namespace vorna::db {
class Query;
}

namespace vorna::label {

// The storage-address history's statement, as a Qt resource (the traceability statement,
// kLoteEntradaDetalheSql, is the widget-free lookup's, which the recall trace reads too).
inline constexpr const char* kEnderecamentoSql = ":/label/Q_Enderecamento.sql";

// The handlers of the label query screen that open the windows or animate the address link.
// The screen runs each through Application::guarded(): a database failure propagates from
// here as vorna::db::DbError, after the window made for the click has been let go.
//
// "Detalhes": nothing while the button is disabled. Otherwise a traceability detail window
// owned by the screen shows the origins of the lookup's current label (ID_LOTE_ENTRADA,
// DATA_PRODUCAO) modally, or a warning that there are none; the window is released
// (deleteLater) on the way out.
void B_DetalhesEtiquetaClick(QWidget* screen, const QWidget& B_DetalhesEtiqueta,
                             vorna::db::Query& loteEntrada);

// Click on the address link: nothing while it is empty. Otherwise a storage-address history
// window owned by the screen lists the movements of the lookup's current label modally; with
// none, the message window says "Etiqueta sem Histórico de Endereçamento!" with only its OK
// button. The history window is destroyed before this returns, failures included.
void lblEnderecoClick(QWidget* screen, const QLabel& lblEndereco, vorna::db::Query& loteEntrada,
                      TF_ImpressaoEtiquetasMensagem& mensagem);

// Mouse over the address link: a hand cursor for the whole application and bold underlined
// text; leaving: the default cursor and underlined text only. Nothing while it is empty, except
// that leaving always takes the hand cursor away when it is the current one: the link may have
// been emptied while the pointer was over it.
void lblEnderecoMouseEnter(QLabel& lblEndereco);
void lblEnderecoMouseLeave(QLabel& lblEndereco);

// How the two list windows write the values of their grids: numbers through the module's one
// formatter (the workstation's decimal mark), dates as "dd/MM/yyyy" like the label screen.
vorna::widgets::ValueTexts listValueTexts();

} // namespace vorna::label
