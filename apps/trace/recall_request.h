// What vorna-trace was asked: one origin to trace (a box backward, or a slaughter lot, a
// receipt, a rural property over a date range, a production table or a production day
// forward), the outputs and the language, read from the command line and checked before the
// database is opened.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace vorna::tracecli {

// Arguments the program refuses; the message is for the operator.
class BadArguments : public std::runtime_error
{
public:
    explicit BadArguments(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class OriginKind
{
    Box,             // --box N: backward, to its origins
    SlaughterLot,    // --slaughter-lot ID: the lot's key
    SlaughterDate,   // --slaughter-date DATE --sequence N: the lot as the plant names it
    Receipt,         // --receipt ID
    Property,        // --property ID --from DATE --to DATE
    ProductionTable, // --production-table ID
    ProductionDay,   // --production-day DATE
};

enum class Format
{
    Table,
    Json,
    Csv,
};

struct Request
{
    OriginKind kind = OriginKind::Box;
    QString box;         // --box, trimmed
    qint64 id = 0;       // --slaughter-lot, --receipt, --property, --production-table
    qint64 sequence = 0; // --sequence
    QDate date;          // --slaughter-date, --production-day
    QDate from;          // --property's range, both ends included
    QDate to;
    Format format = Format::Table;
    QString pdf;      // --pdf FILE; empty: none
    int language = 1; // 1 Portuguese, 2 Spanish, 3 English
};

// The program's own options (the database options are added beside them).
class RequestOptions
{
public:
    RequestOptions();
    QList<QCommandLineOption> options() const;

    // Throws BadArguments with the reason when the parsed options name no origin or more than
    // one, miss a companion (--sequence, --from, --to), carry a value that is no number or no
    // YYYY-MM-DD date, or ask for two formats at once.
    Request read(const QCommandLineParser& parser) const;

private:
    QCommandLineOption m_box;
    QCommandLineOption m_slaughterLot;
    QCommandLineOption m_slaughterDate;
    QCommandLineOption m_sequence;
    QCommandLineOption m_receipt;
    QCommandLineOption m_property;
    QCommandLineOption m_from;
    QCommandLineOption m_to;
    QCommandLineOption m_productionTable;
    QCommandLineOption m_productionDay;
    QCommandLineOption m_json;
    QCommandLineOption m_csv;
    QCommandLineOption m_pdf;
    QCommandLineOption m_language;
};

// Input as messages show it: quoted, its first 60 characters at most, control characters and
// format marks made visible signs, with its length when it was cut.
QString echo(const QString& input);

} // namespace vorna::tracecli
