#pragma once

#include "search/word_search_dialog.h"
#include "ui_C_PesquisaGlobal5.h"

// "Pesquisa ": the word-search lookup of TF_PesquisaGlobal2 with additions: an initial order
// column, a ROWID column left out of the column list and never shown, a search that confirms
// the dialog at once when it finds exactly one row, and a "Localizar" button enabled only
// while the word box holds text. Its operator list starts with "Iniciado", "Finalizado",
// "Contendo". One instance serves every lookup: the case mode, the word and the button's state
// stay as the operator left them.
//
// Keys: Enter in the word box searches (then the list takes the focus, unless the search
// ended the event); Enter anywhere else confirms; Escape cancels and F3 searches from any
// control (F3 only with the search bar).
//
// Made with its caption, query and tool bar; the layout's controls, the list's model and the
// menus on first use (vorna::search::SearchDialog).
class TF_PesquisaGlobal5 : public vorna::search::WordSearchDialog
{
    Q_OBJECT
    // The layout's widgets and actions, null until the contents are made.
    Ui::TF_PesquisaGlobal5 m_ui{};

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // The layout's controls (C_PesquisaGlobal5.ui).
    template <class T> using Control = vorna::search::OnFirstUse<T>;
    Control<QAction> Pesquisar1{*this, m_ui.Pesquisar1}; // F3
    Control<QAction> OK1{*this, m_ui.OK1};               // Enter
    Control<QAction> Cancela1{*this, m_ui.Cancela1};     // Esc
    Control<QAction> Localizar1{*this, m_ui.Localizar1}; // Enter in the word box
    Control<QToolButton> B_OK{*this, m_ui.B_OK};
    Control<QToolButton> B_Cancela{*this, m_ui.B_Cancela};
    Control<QFrame> ToolButton1{*this, m_ui.ToolButton1}; // the divider
    Control<QToolButton> B_Localiza{*this, m_ui.B_Localiza};
    Control<QFrame> Panel1{*this, m_ui.Panel1};
    Control<QComboBox> ComboBox1{*this, m_ui.ComboBox1};
    Control<QComboBox> ComboBox2{*this, m_ui.ComboBox2};
    Control<QLineEdit> Word_Search{*this, m_ui.Word_Search};
    Control<QRadioButton> RadioMaiuscula{*this, m_ui.RadioMaiuscula};
    Control<QRadioButton> RadioMinuscula{*this, m_ui.RadioMinuscula};
    Control<QRadioButton> RadioIdentico{*this, m_ui.RadioIdentico};
    Control<vorna::widgets::DbGrid> DBGrid1{*this, m_ui.DBGrid1};

    // As TF_PesquisaGlobal2::Open, with DefaultField counting ROWID (it must not name it) and
    // OrderField: a column name for the initial order, trimmed and matched with the reported
    // names; empty for none. An OrderField the statement lacks raises
    // vorna::search::CallerError before the dialog shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  vorna::search::pgStyle Style, const QString& OrderField);

    // 1 while the current use offers the search bar, 0 otherwise; the show step reads it.
    int Tag = 0;

    // The tool bar is this dialog's ToolBar2.
    QWidget* ToolBar2 = nullptr;

    // Show: with the search bar, the word box takes the focus with its text selected;
    // otherwise the list takes it.
    void FormShow(QObject* sender) override;
    // The search, then the match count rule: one row confirms the dialog, two or more
    // make the first row current and end the event quietly.
    virtual void B_LocalizaClick(QObject* sender);
    // B_Localiza enabled exactly while the word box is not empty.
    virtual void Word_SearchChange(QObject* sender);

protected:
    void buildContents() override;
    void retranslate() override;
    void searchClick(QObject* sender) override;
    // Enter in the word box: B_LocalizaClick, then the list takes the focus.
    void Localizar1Click(QObject* sender) override;
};

// The module's instance (component name F_PesquisaGlobal5): made at load, freed by LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
