/*
 * Builds a window around one parameterised query and a grid that shows its rows through a
 * translating model. The constructor wires query, model and grid once and leaves the query closed.
 * exibirDetalhes then binds a label and a day, runs the query and opens the window only if rows
 * came back. The query's after-open hook gives the weight column its display format, and
 * retranslate renews the titles on a language change.
 */
#include "label/U_ConsultaEtiquetaDetalhe.h"

#include "label/label_lookup.h"
#include "label/label_windows.h"
#include "platform/app/prompt.h"
#include "platform/db/query.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "platform/widgets/translated_query_model.h"

TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget* parent) : TF_Single_Form5(parent)
{
    Ui::TF_ConsultaEtiquetaDetalhe::setupUi(this);
    setObjectName(QStringLiteral("F_ConsultaEtiquetaDetalhe"));
    addClientWidget(Panel_Grid);

    Q_LoteEntradaDetalhe = new vorna::db::Query(this);
    Q_LoteEntradaDetalhe->setObjectName(QStringLiteral("Q_LoteEntradaDetalhe"));
    Q_LoteEntradaDetalhe->setDatabaseName(QString::fromLatin1(vorna::label::kDatabaseAlias));
    Q_LoteEntradaDetalhe->loadSql(QString::fromLatin1(vorna::label::kLoteEntradaDetalheSql));
    Q_LoteEntradaDetalhe->afterOpen = [this](vorna::db::Query& dataSet) {
        Q_LoteEntradaDetalheAfterOpen(dataSet);
    };

    // Each title is only marked for extraction here; the context passed first must match the one
    // in the marks, or the titles are looked up where no translation was recorded.
    DS_LoteEntradaDetalhe = new vorna::widgets::TranslatedQueryModel(
        "TF_ConsultaEtiquetaDetalhe", *Q_LoteEntradaDetalhe,
        {
            {QStringLiteral("DATA_ABATE"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaDetalhe", "Data Abate")), 105},
            {QStringLiteral("LOTE_RECEPCAO"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaDetalhe", "Lote/Recepção")), 102},
            {QStringLiteral("PROCEDENCIA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaDetalhe", "Procedência")), 247},
            {QStringLiteral("PESO"), QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaDetalhe", "Peso")),
             82},
        },
        vorna::label::listValueTexts(), this);
    DS_LoteEntradaDetalhe->setObjectName(QStringLiteral("DS_LoteEntradaDetalhe"));
    new vorna::widgets::QueryGrid(*cxGridPrincipal, *DS_LoteEntradaDetalhe,
                                  vorna::widgets::ColumnSizing::Proportional);
}

TF_ConsultaEtiquetaDetalhe::~TF_ConsultaEtiquetaDetalhe() = default;

void TF_ConsultaEtiquetaDetalhe::retranslate()
{
    TF_Single_Form5::retranslate();
    Ui::TF_ConsultaEtiquetaDetalhe::retranslateUi(this);
    DS_LoteEntradaDetalhe->retranslate();
}

void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate)
{
    // Closed first, so that a repeated call does not keep the rows of the previous label: the open
    // below runs the statement with the newly bound values.
    Q_LoteEntradaDetalhe->close();
    Q_LoteEntradaDetalhe->paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(idLoteEntrada);
    // The labels of that day are matched by their printing date: the day alone is sent.
    Q_LoteEntradaDetalhe->paramByName(QStringLiteral("data_abate")).setAsDate(dataAbate.date());
    Q_LoteEntradaDetalhe->open();

    // The warning hangs on the parent because this window is not on screen at that point.
    if (Q_LoteEntradaDetalhe->recordCount() > 0)
        exec();
    else
        vorna::app::warning(parentWidget(), tr("Aviso"), tr("Etiqueta informada não possui detalhes!"));
}

void TF_ConsultaEtiquetaDetalhe::Q_LoteEntradaDetalheAfterOpen(vorna::db::Query&)
{
    DS_LoteEntradaDetalhe->setDisplayFormat(QStringLiteral("PESO"), [](const QVariant& value) {
        return value.isNull() ? QString() : vorna::label::formatWeight(value.toDouble());
    });
}
