#pragma once

#include "framework/C_Form5.h"
#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "platform/widgets/translated_query_model.h"
#include "ui_U_ProcessarContabilizacaoInconsistencia.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;

// The accounting inconsistency report window: the inconsistencies a failed online accounting
// posting recorded, one row each, with a count in the grid's footer and a printed report
// headed with the current company and the day. The error window creates it for one such
// failure, shows it modally when there are rows, and releases it. Making it reads the
// database (the rows, the company, the server's day): a failure there leaves the making, and
// no window is left.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5,
                                                 public Ui::TF_ProcessarContabilizacaoInconsistencia
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Every recorded inconsistency, by date, then kind; opened with the window.
    vorna::db::Query* Q_Inconsistencia = nullptr;
    // The grid's rows: DS_Inconsistencia shows Q_Inconsistencia's rows.
    vorna::widgets::TranslatedQueryModel* DS_Inconsistencia = nullptr;

    // The report's company and period lines.
    QString sEmpresaContabil;
    QString sPeriodoContabil;
    // What the report's header shows; filled by RelatorioBeforePrint.
    QString pplbEmpresa = QStringLiteral("-");
    QString pplbPeriodo = QStringLiteral("-");

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    // Prints the report on the default printer; offers a PDF file when there is none.
    virtual void B_ImprimeClick(QObject* sender);
    virtual void RelatorioBeforePrint(QObject* sender);

    // The report of Q_Inconsistencia's rows as a PDF file. Throws when it cannot be written.
    void writeReportPdf(const QString& path);
    // The footer text of the count, as the grid shows it under the company column.
    QString footerText() const;

protected:
    // The layout's texts, the column titles, the footer and the period line.
    void retranslate() override;

private:
    // The current company's name and the server's day twice; throws when one cannot be read.
    void readHeaderTexts();
    void printReport(QPagedPaintDevice& device);
    void updateFooter();
    // The period line from the two days read with the window.
    void setPeriodo();

    QString m_periodoDe;
    QString m_periodoAte;
};

// The module-level reference: the window of the accounting failure being handled.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
