#pragma once

#include "framework/C_Form5.h"
#include "platform/widgets/translated_query_model.h"
#include "ui_U_ConsultaEtiquetaEnderecamento.h"

namespace vorna::db {
class Query;
}

// "Movimentação de Endereçamento": every storage movement of one box (entry and exit, cold
// room, address, user). Opened and filled by the label query screen's address link.
class TF_ConsultaEtiquetaEnderecamento : public TF_Single_Form5, public Ui::TF_ConsultaEtiquetaEnderecamento
{
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget* parent = nullptr);
    ~TF_ConsultaEtiquetaEnderecamento() override;

    // The address-history statement on "data_base" (aliases ignore case), with the parameter
    // :id_lote_entrada; and the grid's view of its rows.
    vorna::db::Query* Q_Enderecamento = nullptr;
    vorna::widgets::TranslatedQueryModel* dsEnderecamento = nullptr;

protected:
    // The layout's texts and the column titles.
    void retranslate() override;
};
