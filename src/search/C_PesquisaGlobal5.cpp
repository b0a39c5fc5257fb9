/*
 * Joins a form layout and its own search rules to the shared word-search dialog. Open stores the
 * style in Tag and then calls the base's open; the show step reads Tag to place the focus. The
 * searchClick and Localizar1Click overrides both run B_LocalizaClick, which searches and then lets
 * the number of matches decide whether the dialog confirms itself.
 */
#include "search/C_PesquisaGlobal5.h"

#include <QCoreApplication>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog(vorna::search::Dialog::PesquisaGlobal5, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    // The layout's size and caption: the window has them from the start.
    resize(540, 438);
    setWindowTitle(layoutCaption());
    // The frame's tool bar, under this dialog's name for it.
    ToolBar2 = ToolBar1;
    // Both names point to one widget, so the new object name shows through ToolBar1 too.
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
}

void TF_PesquisaGlobal5::buildContents()
{
    m_ui.setupUi(this);
    setUpToolButton(B_OK);
    setUpToolButton(B_Cancela);
    setUpToolButton(B_Localiza);
    addToolBarWidget(B_OK);
    addToolBarWidget(B_Cancela);
    addToolBarWidget(ToolButton1);
    addToolBarWidget(B_Localiza);

    Controls c;
    c.B_OK = B_OK;
    c.B_Cancela = B_Cancela;
    c.searchButton = B_Localiza;
    c.Panel1 = Panel1;
    // The word box alone owns the search menu, not the whole panel, so Enter in the combo boxes or
    // radio buttons is left to confirm.
    c.searchMenuOwner = Word_Search;
    c.bar = {ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico};
    c.DBGrid1 = DBGrid1;
    c.Pesquisar1 = Pesquisar1;
    c.OK1 = OK1;
    c.Cancela1 = Cancela1;
    c.Localizar1 = Localizar1;
    bind(c);

    // textChanged also fires when code sets the text, so the button follows the box either way.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { guarded(Word_Search, [this] { Word_SearchChange(Word_Search); }); });
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::retranslate()
{
    WordSearchDialog::retranslate();
    if (hasContents())
        m_ui.retranslateUi(this);
    else
        setWindowTitle(layoutCaption());
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  vorna::search::pgStyle Style, const QString& OrderField)
{
    // Set before open, since the show step that reads it runs inside that call.
    Tag = Style == vorna::search::pgWordSearch ? 1 : 0;
    return open(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // The word of the last use may still be there; selecting it lets typing replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    search();
    // Must follow search, as it judges the rows just listed. A single match clicks B_OK, so it
    // confirms by the same path as the operator's click.
    vorna::search::matchCountRule(*Query, [this] { B_OK->click(); });
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    // The text is not trimmed, so a single space enables the button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::searchClick(QObject* sender)
{
    B_LocalizaClick(sender);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject* sender)
{
    B_LocalizaClick(sender);
    // Skipped when B_LocalizaClick throws to end the event; the focus is then not moved here.
    DBGrid1->setFocus();
}
