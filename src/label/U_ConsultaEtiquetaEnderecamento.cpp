/*
 * Builds a window whose grid lists the rows of one query through a translating model. The
 * constructor loads the statement and wires query, model and grid, but nothing here binds the
 * parameter or opens the query: the code that uses the window does both through the public
 * Q_Enderecamento. On a language change retranslate renews the column titles together with the
 * other texts.
 */
#include "label/U_ConsultaEtiquetaEnderecamento.h"

#include "label/label_windows.h"
#include "platform/db/query.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "platform/widgets/translated_query_model.h"

TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget* parent) : TF_Single_Form5(parent)
{
    Ui::TF_ConsultaEtiquetaEnderecamento::setupUi(this);
    setObjectName(QStringLiteral("F_ConsultaEtiquetaEnderecamento"));
    addClientWidget(Panel_Grid);

    // A child of the window, so it is destroyed with it and callers must not delete it.
    Q_Enderecamento = new vorna::db::Query(this);
    Q_Enderecamento->setObjectName(QStringLiteral("Q_Enderecamento"));
    Q_Enderecamento->setDatabaseName(QStringLiteral("data_base"));
    Q_Enderecamento->loadSql(QString::fromLatin1(vorna::label::kEnderecamentoSql));

    dsEnderecamento = new vorna::widgets::TranslatedQueryModel(
        "TF_ConsultaEtiquetaEnderecamento", *Q_Enderecamento,
        {
            {QStringLiteral("DATA_ENTRADA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaEnderecamento", "Data Entrada")), 134},
            {QStringLiteral("DATA_SAIDA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaEnderecamento", "Data Saída")), 141},
            {QStringLiteral("DESCRICAO_CAMARA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaEnderecamento", "Câmara")), 178},
            {QStringLiteral("DESCRICAO_ENDERECO"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaEnderecamento", "Endereço")), 193},
            {QStringLiteral("USUARIO"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ConsultaEtiquetaEnderecamento", "Usuário")), 126},
        },
        vorna::label::listValueTexts(), this);
    dsEnderecamento->setObjectName(QStringLiteral("dsEnderecamento"));
    new vorna::widgets::QueryGrid(*cxGrid1, *dsEnderecamento, vorna::widgets::ColumnSizing::Proportional);
}

TF_ConsultaEtiquetaEnderecamento::~TF_ConsultaEtiquetaEnderecamento() = default;

// The model is used without a null test, so this must not run before the constructor has made it.
void TF_ConsultaEtiquetaEnderecamento::retranslate()
{
    TF_Single_Form5::retranslate();
    Ui::TF_ConsultaEtiquetaEnderecamento::retranslateUi(this);
    dsEnderecamento->retranslate();
}
