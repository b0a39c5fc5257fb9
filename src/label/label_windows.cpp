#include "label_windows.h"

#include "U_ConsultaEtiquetaDetalhe.h"
#include "U_ConsultaEtiquetaEnderecamento.h"
#include "U_ImpressaoEtiquetasMensagem.h"
#include "label_lookup.h"
#include "module_format.h"
#include "query.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <algorithm>

namespace vorna::label {

namespace {

// The lookup's columns the windows are opened with.
const QString kIdLoteEntrada = QStringLiteral("ID_LOTE_ENTRADA");
const QString kDataProducao = QStringLiteral("DATA_PRODUCAO");

QString plainText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return formatOperationDate(v.toDateTime());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
        return vorna::session::formatNumber(v.toDouble());
    default:
        return v.toString();
    }
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Spreads a grid's width over its columns in the proportions of their design widths.
class ColumnStretcher : public QObject
{
public:
    ColumnStretcher(QTableView& grid, QueryGridModel& model)
        : QObject(&grid), m_grid(grid), m_viewport(grid.viewport()), m_model(model)
    {
        m_viewport->installEventFilter(this);
        connect(&model, &QAbstractItemModel::modelReset, this, &ColumnStretcher::stretch);
        stretch();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the viewport's own resizes: the grid may be half destroyed when others arrive.
        if (watched == m_viewport && event->type() == QEvent::Resize)
            stretch();
        return false;
    }

private:
    void stretch()
    {
        const auto& columns = m_model.columns();
        int designTotal = 0;
        for (const GridColumn& c : columns)
            designTotal += c.width;
        const int available = m_viewport->width();
        if (designTotal <= 0 || available <= 0)
            return;
        int used = 0;
        for (int i = 0; i < columns.size(); ++i) {
            // The last column takes what rounding left over.
            const int width = i == columns.size() - 1
                                  ? available - used
                                  : int(qint64(available) * columns.at(i).width / designTotal);
            m_grid.setColumnWidth(i, std::max(width, 1));
            used += width;
        }
    }

    QTableView& m_grid;
    QWidget* m_viewport;
    QueryGridModel& m_model;
};

} // namespace

// ---- QueryGridModel ----

QueryGridModel::QueryGridModel(vorna::db::Query& query, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(&query), m_columns(std::move(columns))
{
    m_formats.resize(m_columns.size());
    connect(&query, &vorna::db::Query::opened, this, &QueryGridModel::reload);
    connect(&query, &vorna::db::Query::closed, this, &QueryGridModel::reload);
    connect(&query, &vorna::db::Query::rowEdited, this, [this](int row) {
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    reload();
}

void QueryGridModel::reload()
{
    beginResetModel();
    m_fieldIndex.clear();
    m_rows = 0;
    if (m_query && m_query->isOpen()) {
        m_rows = m_query->recordCount();
        for (const GridColumn& c : m_columns)
            m_fieldIndex << m_query->fieldIndex(c.field);
    }
    endResetModel();
}

int QueryGridModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void QueryGridModel::setDisplayFormat(const QString& field, DisplayFormat format)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    m_formats[column] = std::move(format);
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

int QueryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryGridModel::rawValue(int row, int column) const
{
    if (!m_query || column < 0 || column >= m_fieldIndex.size() || m_fieldIndex.at(column) < 0)
        return {};
    return m_query->value(row, m_fieldIndex.at(column));
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    const QVariant value = rawValue(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const DisplayFormat& format = m_formats.at(index.column());
        return format ? format(value) : plainText(value);
    }
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (isNumber(value) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void setUpListGrid(QTableView& grid, QueryGridModel& model)
{
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.verticalHeader()->hide();
    // One line of text per row, as a data grid shows its records.
    grid.setWordWrap(false);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.horizontalHeader()->setStretchLastSection(false);
    new ColumnStretcher(grid, model);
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
    mensagem.Panel1->setText(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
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
