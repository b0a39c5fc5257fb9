#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QTableView;
class QWidget;
class TF_ImpressaoEtiquetasMensagem;

namespace vorna::db {
class Query;
}

namespace vorna::label {

// The two statements of the detail windows, as Qt resources.
inline constexpr const char* kLoteEntradaDetalheSql = ":/label/Q_LoteEntradaDetalhe.sql";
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

// One column of a grid over a query's rows.
struct GridColumn
{
    QString field;   // result column, case ignored
    QString caption; // header text
    int width = 64;  // design width; columns share the grid's width in these proportions
};

// A query's rows as a read-only table: one row per result row, the given columns in order.
// It follows the query: opening, closing and edited rows show at once. Dates show as
// "dd/MM/yyyy", with " HH:mm:ss" unless at midnight; numbers as the module formats them (the
// workstation's decimal mark), right aligned; a column may have a display format of its own.
class QueryGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using DisplayFormat = std::function<QString(const QVariant& value)>;

    QueryGridModel(vorna::db::Query& query, QList<GridColumn> columns, QObject* parent = nullptr);

    const QList<GridColumn>& columns() const { return m_columns; }
    int columnOf(const QString& field) const; // -1 when not shown
    // Replaces the display of one result column's values (no format: the plain display).
    void setDisplayFormat(const QString& field, DisplayFormat format);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reload();
    QVariant rawValue(int row, int column) const;

    QPointer<vorna::db::Query> m_query;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex; // result column of each shown column, -1 when absent
    QList<DisplayFormat> m_formats;
    int m_rows = 0;
};

// Sets a grid up the way both windows show their list: read-only, whole rows selected, one line
// per row, no row indicator, headers centred, and the model's columns stretched to the grid's width in the
// proportions of their design widths, again whenever the grid is resized.
void setUpListGrid(QTableView& grid, QueryGridModel& model);

} // namespace vorna::label
