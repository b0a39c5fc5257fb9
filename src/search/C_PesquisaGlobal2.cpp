/*
 * Connects a form layout to the shared word-search dialog, which does the listing and filtering.
 * buildContents creates the widgets and hands them to the base through bind, and Open passes the
 * caller's choices to the base's open. The searchClick and Localizar1Click overrides both end in
 * B_PesquisaClick, the one place here that calls search.
 */
#include "search/C_PesquisaGlobal2.h"

#include "platform/widgets/access_keys.h"

#include <QCoreApplication>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog(vorna::search::Dialog::PesquisaGlobal2, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    // The layout's size and caption: the window has them from the start.
    resize(705, 440);
    setWindowTitle(layoutCaption());
}

void TF_PesquisaGlobal2::buildContents()
{
    // Comes first, because the controls named below are null until setupUi has filled m_ui.
    m_ui.setupUi(this);
    setUpToolButton(B_OK);
    setUpToolButton(B_Cancela);
    addToolBarWidget(B_OK);
    addToolBarWidget(B_Cancela);
    B_Pesquisa->setIcon(vorna::search::searchIcon());
    vorna::widgets::clickOnAccessKey(B_Pesquisa);

    Controls c;
    c.B_OK = B_OK;
    c.B_Cancela = B_Cancela;
    c.searchButton = B_Pesquisa;
    c.Panel1 = Panel1;
    c.searchMenuOwner = Panel1;
    // Filled by position: the two combo boxes share a type, as do the three radio buttons, so a
    // swap would compile and mix up column and operator.
    c.bar = {ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico};
    c.DBGrid1 = DBGrid1;
    c.Pesquisar1 = Pesquisar1;
    c.OK1 = OK1;
    c.Cancela1 = Cancela1;
    c.Localizar1 = Localizar1;
    bind(c);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

void TF_PesquisaGlobal2::retranslate()
{
    WordSearchDialog::retranslate();
    if (hasContents())
        m_ui.retranslateUi(this);
    else
        setWindowTitle(layoutCaption());
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  vorna::search::pgStyle Style)
{
    return open(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // isVisibleTo asks whether the box would show once the dialog does, so the answer does not
    // depend on the dialog being on screen yet.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    search();
}

void TF_PesquisaGlobal2::searchClick(QObject* sender)
{
    B_PesquisaClick(sender);
}

void TF_PesquisaGlobal2::Localizar1Click(QObject* sender)
{
    B_PesquisaClick(sender);
    // Runs only when the search returns without throwing.
    DBGrid1->setFocus();
}
