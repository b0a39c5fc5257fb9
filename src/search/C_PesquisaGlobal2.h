#pragma once

#include "search/word_search_dialog.h"
#include "ui_C_PesquisaGlobal2.h"

// "Pesquisa ": the word-search lookup. The caller passes its statement and choices to Open;
// the dialog wraps the statement (vorna::search::layoutLines) and filters it by the search
// bar's column, operator ("Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=",
// "<>"), case mode and word, or sorts it by a clicked title. One instance serves every lookup,
// so the case mode and the word stay as the operator left them.
//
// Keys: Enter anywhere in the search bar searches and moves to the list; Enter in the list
// confirms; Escape cancels and F3 searches from any control (F3 only with the search bar).
//
// Made with its caption and query; the layout's controls, the list's model and the menus on
// first use (vorna::search::SearchDialog).
class TF_PesquisaGlobal2 : public vorna::search::WordSearchDialog
{
    Q_OBJECT
    // The layout's widgets and actions, null until the contents are made.
    Ui::TF_PesquisaGlobal2 m_ui{};

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // The layout's controls (C_PesquisaGlobal2.ui).
    template <class T> using Control = vorna::search::OnFirstUse<T>;
    Control<QAction> Pesquisar1{*this, m_ui.Pesquisar1}; // F3
    Control<QAction> OK1{*this, m_ui.OK1};               // Enter
    Control<QAction> Cancela1{*this, m_ui.Cancela1};     // Esc
    Control<QAction> Localizar1{*this, m_ui.Localizar1}; // Enter in the search bar
    Control<QToolButton> B_OK{*this, m_ui.B_OK};
    Control<QToolButton> B_Cancela{*this, m_ui.B_Cancela};
    Control<QFrame> Panel1{*this, m_ui.Panel1};
    Control<QComboBox> ComboBox1{*this, m_ui.ComboBox1};
    Control<QComboBox> ComboBox2{*this, m_ui.ComboBox2};
    Control<QLineEdit> Word_Search{*this, m_ui.Word_Search};
    Control<QRadioButton> RadioMaiuscula{*this, m_ui.RadioMaiuscula};
    Control<QRadioButton> RadioMinuscula{*this, m_ui.RadioMinuscula};
    Control<QRadioButton> RadioIdentico{*this, m_ui.RadioIdentico};
    Control<QToolButton> B_Pesquisa{*this, m_ui.B_Pesquisa};
    Control<vorna::widgets::DbGrid> DBGrid1{*this, m_ui.DBGrid1};

    // Lists SQL and shows the dialog modally. ResultField: 1-based position of the column
    // returned; DefaultField: of the column preselected in ComboBox1; DefaultOperator: of the
    // operator preselected in ComboBox2; Style: with or without the search bar.
    // OK: the value of column ResultField of the current row (null for an empty list); cancel
    // or the close box: null. Raised before the dialog shows: the database's refusal of SQL
    // (vorna::db::DbError); with the search bar, DefaultField or DefaultOperator outside its
    // list (vorna::search::CallerError). Raised after OK: ResultField outside the columns
    // (CallerError).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  vorna::search::pgStyle Style);

    // Show: the word box takes the focus when the search bar is offered.
    void FormShow(QObject* sender) override;
    // The search: the filter line of the bar's choices, the statement reopened.
    virtual void B_PesquisaClick(QObject* sender);

protected:
    void buildContents() override;
    void retranslate() override;
    void searchClick(QObject* sender) override;
    // Enter in the search bar: the search, then the list takes the focus.
    void Localizar1Click(QObject* sender) override;
};

// The module's instance (component name F_PesquisaGlobal2): made at load, freed by LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
