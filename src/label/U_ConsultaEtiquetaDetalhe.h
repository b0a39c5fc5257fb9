#pragma once

#include "framework/C_Form5.h"
#include "platform/widgets/translated_query_model.h"
#include "ui_U_ConsultaEtiquetaDetalhe.h"

#include <QDateTime>

namespace vorna::db {
class Query;
}

// "Detalhes Rastreabilidade": where the meat of one label came from, one row per origin
// (slaughter date, receipt or slaughter lot, provenance, weight). Made for one use by the label
// query screen's "Detalhes" button.
class TF_ConsultaEtiquetaDetalhe : public TF_Single_Form5, public Ui::TF_ConsultaEtiquetaDetalhe
{
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget* parent = nullptr);
    ~TF_ConsultaEtiquetaDetalhe() override;

    // The traceability statement on "Data_Base", and the grid's view of its rows.
    vorna::db::Query* Q_LoteEntradaDetalhe = nullptr;
    vorna::widgets::TranslatedQueryModel* DS_LoteEntradaDetalhe = nullptr;

    // Runs the statement for the label and shows the window modally when it found origins;
    // otherwise warns "Etiqueta informada não possui detalhes!" and the window stays hidden.
    // Returns when the window or the warning closes. Database failures propagate as DbError.
    void exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate);

    virtual void Q_LoteEntradaDetalheAfterOpen(vorna::db::Query& dataSet);

protected:
    // The layout's texts and the column titles.
    void retranslate() override;
};
