/*
 * Runs a modal lookup over a caller's SQL statement: Open binds the result's columns to grid
 * positions, shows the dialog and returns the chosen values as text. A search first opens the bare
 * statement to learn its column names, then opens it again with the filter lines. Rows pass from
 * Query through the query model, the position model and a sort proxy to the grid, so a grid row
 * number must be mapped back before it names a query row. followQueryRow and viewRowChanged keep
 * the two current rows together, and m_syncing stops one from answering the other.
 */
#include "search/C_PesquisaGlobal5Report.h"

#include "platform/app/prompt.h"
#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "search/context_menu_keys.h"
#include "search/wait_cursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>

using namespace vorna::framework;
using namespace vorna::search;

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr int kTickColumnWidth = 41;
// Enforced by the sectionResized handler in buildContents while the columns do not share the
// width.
constexpr int kFirstColumnMinimumWidth = 50;

// The three tick buttons' pictures: a ticked box, an empty box, a box half ticked.
enum class TickPicture
{
    All,
    None,
    Invert,
};

// Draws the picture in code, so the buttons need no image resource. The box sits on half
// coordinates because a pen one pixel wide is centred on its path: at 2.5 it covers exactly the
// pixel from 2 to 3 and stays sharp under antialiasing.
QIcon tickIcon(TickPicture picture)
{
    QPixmap pixmap(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, 2.5, 11, 11);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    QPen tickPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (picture) {
    case TickPicture::All:
        p.setPen(tickPen);
        p.drawPolyline(QPolygonF{QPointF(5, 8), QPointF(7, 11), QPointF(11, 5)});
        break;
    case TickPicture::None:
        break;
    case TickPicture::Invert:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        // Three corners of the box, (13.5, 2.5), (13.5, 13.5) and (2.5, 13.5), fill its lower
        // right half.
        p.drawPolygon(QPolygonF{box.topRight(), box.bottomRight(), box.bottomLeft()});
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // The layout's size and caption: the window has them from the start.
    resize(526, 380);
    setWindowTitle(layoutCaption());
    // The frame's tool bar, under this dialog's name for it.
    ToolBar2 = ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));

    Query = new vorna::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    // The grid shows the first rows while the rest wait; what needs every row (the ticks, the
    // answer, the grid's sort) reads the rest first.
    Query->setFetchOnDemand(true);
}

// Order matters here: setupUi fills the pointers that the control members read, the models are
// chained before the grid receives them, and the signals are connected once both ends exist.
void TF_PesquisaGlobal5Report::buildContents()
{
    m_ui.setupUi(this);
    setUpToolButton(B_OK);
    setUpToolButton(B_Cancela);
    setUpToolButton(B_Localiza);
    addToolBarWidget(B_OK);
    addToolBarWidget(B_Cancela);
    addToolBarWidget(ToolButton1);
    addToolBarWidget(B_Localiza);
    addClientWidget(Panel1, 0);
    addClientWidget(cxGrid1, 1);
    addClientWidget(pnlMultiplasSelecao, 0);

    m_searchBar = std::make_unique<SearchBar>(
        Dialog::PesquisaGlobal5Report, SearchBar::Controls{ComboBox1, ComboBox2, Word_Search, RadioMaiuscula,
                                                           RadioMinuscula, RadioIdentico});

    m_dataSource = new vorna::widgets::QueryModel(*Query, gridValueTexts(), this);
    m_dataSource->setObjectName(QStringLiteral("DataSource1"));
    reportFetchFailures(m_dataSource);
    m_positions = new PositionModel(*m_dataSource, this);
    m_gridRows = new QSortFilterProxyModel(this);
    // Numbers and dates sort by value, not by their text.
    m_gridRows->setSortRole(Qt::EditRole);
    m_gridRows->setSourceModel(m_positions);

    // The grid: read only but for the tick column, one line per row, no row indicator, centred
    // titles that sort the rows on screen, the row the current one.
    cxGrid1->setModel(m_gridRows);
    // The grid is the delegate's parent because setItemDelegate does not take ownership.
    cxGrid1->setItemDelegate(new CellPainter(
        [this](const QModelIndex& cell, bool selected) { return cellColours(cell, selected); }, cxGrid1));
    // This stops cell editors only. Mouse and key events still reach the delegate's editorEvent,
    // which is how a tick box changes.
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setWordWrap(false);
    cxGrid1->setShowGrid(true);
    QHeaderView* rows = cxGrid1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    QHeaderView* titles = cxGrid1->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionsClickable(true);
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    // The grid sorts the whole list: every row reaches it before it sorts.
    connect(titles, &QHeaderView::sortIndicatorChanged, this, [this](int position) {
        // Position -1 means the sort was cleared, which needs no further rows from the database.
        if (position >= 0)
            guarded(cxGrid1, [this] { handAllRowsToTheGrid(); });
    });
    // Enabling sorting sorts at once by the current indicator, so the indicator is set to -1
    // beforehand to keep the statement's order. The handler above is connected earlier than the
    // grid's own and therefore runs first, so the rows are in place when the sort starts.
    cxGrid1->setSortingEnabled(true);
    // The first statement column stays readable whatever the operator drags it to.
    connect(titles, &QHeaderView::sectionResized, this, [this](int position, int, int width) {
        // Resizing to 50 sends the signal again with width 50, which is not below the minimum, so
        // the handler does not go on calling itself. Stretched columns are left alone because the
        // header decides their width.
        if (position == cxGrid1DBTableView1Column2 && width < kFirstColumnMinimumWidth &&
            !cxGrid1->isColumnHidden(position) && !m_sharedWidths)
            cxGrid1->horizontalHeader()->resizeSection(position, kFirstColumnMinimumWidth);
    });
    QPalette p = cxGrid1->palette();
    p.setColor(QPalette::Text, Qt::black);
    cxGrid1->setPalette(p);
    cxGrid1->setColumnHidden(grdColunSelecionado, true);
    // Open later shows the positions that the caller's statement fills.
    for (int position = 1; position < vorna::search::kGridPositions; ++position)
        cxGrid1->setColumnHidden(position, true);
    watchDoubleClicks(cxGrid1);
    connect(Query, &vorna::db::Query::currentRowChanged, this, &TF_PesquisaGlobal5Report::followQueryRow);
    // The selection model is created by setModel, so this connection has to follow it. Setting
    // another model on the grid would leave the connection on the old selection model.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current.isValid() ? current.row() : -1); });

    // Without focus of their own, the buttons leave the keyboard in the list when they are
    // clicked.
    for (QToolButton* button : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        button->setFocusPolicy(Qt::NoFocus);
    b_SelecionarTodos->setIcon(tickIcon(TickPicture::All));
    b_DesmarcarTodos->setIcon(tickIcon(TickPicture::None));
    b_InverterSelecao->setIcon(tickIcon(TickPicture::Invert));
    pnlMultiplasSelecao->hide();

    const ContextMenus menus = makeContextMenus(Pesquisar1, OK1, Cancela1, Localizar1);
    m_popupMenu1 = menus.list;
    m_popupMenu2 = menus.searchBar;
    menuKeys().setContextMenu(this, m_popupMenu1);
    menuKeys().setContextMenu(Word_Search, m_popupMenu2);

    // Ties a control to a handler that receives it as sender. The inner lambda takes no arguments,
    // so Qt drops those of the signal, such as the text of textChanged, and one helper fits every
    // signal below. The call through the member pointer still reaches an override in a derived
    // class.
    const auto on = [this](QObject* sender, void (TF_PesquisaGlobal5Report::*handler)(QObject*)) {
        return [this, sender, handler] {
            guarded(sender, [this, sender, handler] { (this->*handler)(sender); });
        };
    };
    using Self = TF_PesquisaGlobal5Report;
    connect(B_Localiza, &QToolButton::clicked, this, on(B_Localiza, &Self::B_LocalizaClick));
    connect(Pesquisar1, &QAction::triggered, this, on(Pesquisar1, &Self::B_LocalizaClick));
    connect(Localizar1, &QAction::triggered, this, on(Localizar1, &Self::Localizar1Click));
    connect(Word_Search, &QLineEdit::textChanged, this, on(Word_Search, &Self::Word_SearchChange));
    connect(chkAtivos, &QCheckBox::clicked, this, on(chkAtivos, &Self::chkAtivosClick));
    connect(chkInativos, &QCheckBox::clicked, this, on(chkInativos, &Self::chkInativosClick));
    connect(this, &SearchDialog::gridDoubleClicked, this, on(cxGrid1, &Self::cxGrid1DBTableView1DblClick));
    connect(B_OK, &QToolButton::clicked, this, on(B_OK, &Self::B_OKClick));
    connect(OK1, &QAction::triggered, this, on(OK1, &Self::B_OKClick));
    connect(B_Cancela, &QToolButton::clicked, this, on(B_Cancela, &Self::B_CancelaClick));
    connect(Cancela1, &QAction::triggered, this, on(Cancela1, &Self::B_CancelaClick));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            on(b_SelecionarTodos, &Self::b_SelecionarTodosClick));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            on(b_DesmarcarTodos, &Self::b_DesmarcarTodosClick));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            on(b_InverterSelecao, &Self::b_InverterSelecaoClick));
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::retranslate()
{
    SearchDialog::retranslate();
    // The search bar is null until the contents are built, so only the caption can be translated
    // before that.
    if (!hasContents()) {
        setWindowTitle(layoutCaption());
        return;
    }
    m_ui.retranslateUi(this);
    m_searchBar->retranslate();
}

vorna::search::PositionModel* TF_PesquisaGlobal5Report::positions() const
{
    // m_positions is null until the contents exist. Building them changes the object, hence the
    // cast in a const getter; gridRows does the same.
    const_cast<TF_PesquisaGlobal5Report*>(this)->makeContents();
    return m_positions;
}

QSortFilterProxyModel* TF_PesquisaGlobal5Report::gridRows() const
{
    const_cast<TF_PesquisaGlobal5Report*>(this)->makeContents();
    return m_gridRows;
}

void TF_PesquisaGlobal5Report::AfterConstruction()
{
    SearchDialog::AfterConstruction();
    guarded(this, [this] { FormCreate(this); });
}

Predicate TF_PesquisaGlobal5Report::Predicado(const QString& operatorText, const QString& word)
{
    return predicado(operatorText, word);
}

// Works in a fixed order: resolve the flag column, open the statement unfiltered, lay out the
// grid, check the caller's arguments, run the dialog, read the answer, close the query. Cancel and
// failure both give an empty optional, and m_lastOpenError, cleared at the start, tells them
// apart.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    m_lastOpenError.clear();
    // A reference, not a copy: the flag name resolved below is stored in the member, where
    // B_LocalizaClick reads it for the situation line.
    TParametrosPesquisa& p = parametrosPesquisa;
    try {
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1->setColumnHidden(grdColunSelecionado, !multi);

        p.nomeCampoAtivo = activeFlagName(p.Sql, p.nomeCampoAtivo);
        // The panel's visibility doubles as state, since situationShown reads it for the searches
        // and the cell colours.
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        PrepararConsulta();

        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);

        // The positions, bound afresh by column position: those a use leaves unbound show
        // nothing.
        const ReportColumns layout = reportColumns(m_columns, p.nomeCampoAtivo, multi);
        m_positions->setBindings(layout.sources);
        for (int position = 1; position < kGridPositions; ++position)
            cxGrid1->setColumnHidden(position, !layout.shown.at(position));
        // Set before sizeColumns, which chooses between stretched and fitted columns by it.
        m_sharedWidths = layout.sharedWidths;
        // Fitted widths are measured on the unfiltered rows open at this point. Later searches do
        // not measure again, so widths the operator drags survive them.
        sizeColumns();

        m_searchBar->setColumns(
            {layout.entries, listIndex(QStringLiteral("DefaultField"),
                                       integerArgument(QStringLiteral("DefaultField"), p.DefaultField),
                                       int(layout.entries.size()))});
        m_searchBar->selectOperator(integerArgument(QStringLiteral("DefaultOperator"), p.DefaultOperator));
        // A ResultField that names no column is the caller's error: found before the operator
        // chooses, not after.
        const int resultColumn = reportResultColumn(
            integerArgument(QStringLiteral("ResultField"), p.ResultField), multi, int(m_columns.size()));
        // Set before exec because FormShow reads it while the dialog is being shown.
        Tag = 1;
        // Each use starts in the statement's row order.
        cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

        std::optional<QStringList> answer;
        if (exec() == mrOk) {
            // Read while the query is still open, since the rows are gone after close. FormClose
            // leaves the parameters alone after OK, so they are reset here; after a cancel it has
            // already reset them.
            answer = reportAnswer(*Query, resultColumn, multi);
            InicializarParametros();
        }
        Query->close();
        return answer;
    } catch (const std::exception& e) {
        m_lastOpenError = QString::fromUtf8(e.what());
        InicializarParametros();
        Query->close();
        return std::nullopt;
    }
}

// Replacing the whole text drops the filter lines of the previous search, so they cannot pile up.
// m_columns is refreshed from the open query because both the filter and the situation line are
// built from it.
void TF_PesquisaGlobal5Report::PrepararConsulta()
{
    Query->close();
    Query->setSql(reportLayoutLines(parametrosPesquisa.Sql));
    Query->open();
    m_columns = Query->fieldNames();
}

void TF_PesquisaGlobal5Report::InicializarParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Takes the flag from the same row's grdAtivo position, whichever cell is being painted, so a
// whole row gets one text colour.
CellColours TF_PesquisaGlobal5Report::cellColours(const QModelIndex& cell, bool selected) const
{
    const QString flag = cell.siblingAtColumn(grdAtivo).data(Qt::DisplayRole).toString();
    return vorna::search::cellColours(selected, situationShown(), flag,
                                      cxGrid1->palette().color(QPalette::Base));
}

// Two steps are needed: fetchAll reads the rest from the database into the query, then fetchTo
// makes the model offer those rows to the grid. The count is taken after the first step; with 200
// rows the last index is 199.
void TF_PesquisaGlobal5Report::handAllRowsToTheGrid() const
{
    if (!Query->isOpen())
        return;
    Query->fetchAll();
    DataSource1->fetchTo(DataSource1->recordCount() - 1);
}

QList<int> TF_PesquisaGlobal5Report::displayOrder() const
{
    // Every row handed to the grid first, so that its order is the whole list's.
    handAllRowsToTheGrid();
    QList<int> order;
    order.reserve(m_gridRows->rowCount());
    // Walks the sorted rows and notes the query row behind each. If query rows 0, 1, 2 hold C, A,
    // B and the grid sorts ascending, the result is 1, 2, 0.
    for (int row = 0; row < m_gridRows->rowCount(); ++row)
        order << m_gridRows->mapToSource(m_gridRows->index(row, 0)).row();
    return order;
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*)
{
    InicializarParametros();
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    // Set in code, neither box searches: only the operator's clicks do.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // Must follow the two setChecked calls, because the situation line is built from the boxes. If
    // this first search finds a single row, the match count rule confirms the dialog without any
    // action by the operator.
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::FormClose(QObject*)
{
    if (modalResult() != mrOk)
        InicializarParametros();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    const bool situation = situationShown();
    // Checked before the query is touched, so a refused search leaves the current list and its
    // ticks as they were.
    if (situation && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        vorna::app::information(this, windowTitle(),
                                tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    PrepararConsulta();
    {
        WaitCursor wait;
        const Filter filter = m_searchBar->filter(m_columns);
        // Stays empty when no flag column is in use, and the statement then gets no situation
        // line.
        std::optional<QString> situationText;
        if (situation)
            situationText = situationLine(m_columns, parametrosPesquisa.nomeCampoAtivo,
                                          chkAtivos->isChecked(), chkInativos->isChecked());
        applyReportFilter(*Query, filter, situationText);
        Query->open();
    }
    // Kept outside the block above so that the wait cursor is gone before the rule clicks OK or
    // ends the event.
    matchCountRule(*Query, [this] { B_OK->click(); });
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject* sender)
{
    B_LocalizaClick(sender);
    // Not reached when the search ends the event, as it does with two or more rows; the focus then
    // stays where it was.
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*)
{
    // Affects the button only. Pesquisar1 has its own connection, so F3 still searches with an
    // empty word.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject* sender)
{
    B_LocalizaClick(sender);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject* sender)
{
    B_LocalizaClick(sender);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (!Query->isOpen() || Query->isEmpty())
        return;
    // The query already stands on the clicked row, because viewRowChanged moved it there when the
    // press changed the grid's current row.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        tickCurrentRow(*Query);
    B_OK->click();
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject*)
{
    // The answer of a multi-selection is every ticked row: the rest of the list is read now,
    // while a failure still reaches the error window and the operator can search again, rather
    // than after the dialog has closed, where it would end the use without a word.
    if (parametrosPesquisa.utilizaMultiplasSelecao && Query->isOpen() && Query->canFetchMore()) {
        WaitCursor wait;
        Query->fetchAll();
    }
    // Not reached if fetchAll throws, so the dialog stays open in that case.
    setModalResult(mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject*)
{
    setModalResult(mrCancel);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*)
{
    tick(Tick::All);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*)
{
    tick(Tick::None);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*)
{
    tick(Tick::Invert);
}

// Takes the display order first, then ticks with the two-way row following switched off, so the
// query can move from row to row without dragging the grid along.
void TF_PesquisaGlobal5Report::tick(Tick tick)
{
    if (!Query->isOpen() || Query->isEmpty())
        return;
    const QList<int> order = displayOrder();
    {
        // The rows keep their places on screen while the walk ticks them; the grid sorts once
        // at the end (a list sorted by the tick column would otherwise move under the walk).
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        m_gridRows->setDynamicSortFilter(false);
        // The guards undo their work in reverse order of declaration, also when tickRows throws:
        // the edit batch ends, the proxy sorts again, and m_syncing is restored last.
        struct Resort
        {
            QSortFilterProxyModel* rows;
            ~Resort() { rows->setDynamicSortFilter(true); }
        } resort{m_gridRows};
        // One change over the ticked rows for the grid, told before it sorts again.
        struct EditBatch
        {
            vorna::widgets::QueryModel* rows;
            ~EditBatch() { rows->endEditBatch(); }
        } batch{DataSource1};
        DataSource1->beginEditBatch();
        tickRows(*Query, order, tick);
    }
    // The row changes made during the walk were ignored, and the new sort may have moved rows, so
    // the grid is brought to the query's current row here.
    followQueryRow(Query->recNo());
}

bool TF_PesquisaGlobal5Report::situationShown() const
{
    // isHidden reports the panel's own setting. isVisible would also be false while the dialog
    // itself is not yet on screen, which is when Open needs the answer.
    return !pnlAtivo->isHidden();
}

void TF_PesquisaGlobal5Report::sizeColumns()
{
    QHeaderView* titles = cxGrid1->horizontalHeader();
    titles->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
    titles->resizeSection(grdColunSelecionado, kTickColumnWidth);
    for (int position = 1; position < kGridPositions; ++position) {
        if (m_sharedWidths) {
            titles->setSectionResizeMode(position, QHeaderView::Stretch);
            continue;
        }
        titles->setSectionResizeMode(position, QHeaderView::Interactive);
        // The first statement column still gets its minimum through the sectionResized handler:
        // contents 30 pixels wide end at 50.
        if (!cxGrid1->isColumnHidden(position))
            cxGrid1->resizeColumnToContents(position);
    }
}

// Carries a move of the query's current row over to the grid. The row must first be offered by the
// model, otherwise it has no index to map to a grid row.
void TF_PesquisaGlobal5Report::followQueryRow(int row)
{
    if (m_syncing || row < 0)
        return;
    DataSource1->fetchTo(row);
    const QModelIndex shown = m_gridRows->mapFromSource(m_positions->index(row, 0));
    if (!shown.isValid())
        return;
    const QModelIndex current = cxGrid1->currentIndex();
    if (current.isValid() && current.row() == shown.row())
        return;
    // Keeps the operator's column when there is one. Otherwise it takes the first column on
    // screen: with the tick column hidden and position 1 shown, that is 1.
    int column = current.isValid() ? current.column() : 0;
    if (!current.isValid())
        while (column < kGridPositions - 1 && cxGrid1->isColumnHidden(column))
            ++column;
    // setCurrentIndex reports back through viewRowChanged, which returns at once while this flag
    // is set.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QModelIndex target = m_gridRows->index(shown.row(), column);
    cxGrid1->setCurrentIndex(target);
    cxGrid1->scrollTo(target);
}

// The opposite direction: if grid row 0 shows query row 2, the query moves to record 2. Nothing
// happens for -1, which stands for no current row, or when the query is already there.
void TF_PesquisaGlobal5Report::viewRowChanged(int row)
{
    if (m_syncing || row < 0)
        return;
    const int queryRow = m_gridRows->mapToSource(m_gridRows->index(row, 0)).row();
    if (queryRow < 0 || queryRow == Query->recNo())
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    Query->setRecNo(queryRow);
}
