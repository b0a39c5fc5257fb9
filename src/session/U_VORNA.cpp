/*
 * Answers questions about the running session: which company, which server time, which
 * workstation, and which connection parameters the host left in a table. The database functions
 * each work through a local Query on one alias, with SQL text of their own or with an engine
 * fragment run by openFragment or execFragment. The workstation name comes from the environment
 * first and the host name second, through a replaceable function object shared by the whole
 * process.
 */
#include "session/U_VORNA.h"

#include "platform/db/query.h"
#include "platform/text/trim.h"
#include "session/session_parameters.h"
#include "session/session_sql.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace vorna::session {

using vorna::db::Fragment;
using vorna::db::Query;

namespace {

std::function<QString()>& hostNameSource()
{
    static std::function<QString()> source;
    return source;
}

bool clientNameRejected(const QString& value)
{
    // An unset ClientName arrives as empty text and is refused here. The length test counts the
    // trimmed text, so "PC1" is refused, while the tests for "?" and U+00FF look at the raw value.
    const QString t = vorna::text::trimControl(value);
    return t.isEmpty() || t == QLatin1String("Console") || t == QLatin1String("MS Sans Serif") ||
           t.size() < 4 || value.contains(u'?') || value.contains(QChar(0x00FF));
}

} // namespace

QString UpperAscii(const QString& text)
{
    QString out = text;
    // Letters outside a to z stay as they are, unlike with QString::toUpper: "ação" becomes
    // "AçãO".
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QCoreApplication::translate("vorna::session", "<Todas>"); // every company
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from VORNA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q.open();
    return UpperAscii(q.fieldByName(QStringLiteral("NOME")).asString());
}

int EmpresaAtual()
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    openFragment(q, Fragment::GetEmpresa);
    return int(q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

QDateTime DataHoraServidor()
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    openFragment(q, Fragment::ServerClock);
    const QDateTime value = q.fieldByName(QStringLiteral("Data")).asDateTime();
    q.close();
    return value;
}

QString NomeComputador()
{
    const auto& source = hostNameSource();
    const QString host = source ? source() : QSysInfo::machineHostName();
    // The domain goes first, then the length limit applies: "accounting-server01.corp.local" gives
    // "accounting-server01" and then "accounting-serv".
    return host.section(u'.', 0, 0).left(15);
}

QString NomeEstacao()
{
    const QString clientName = qEnvironmentVariable("ClientName");
    // An accepted value is returned as it is; the trimmed form only serves the tests.
    const QString chosen = clientNameRejected(clientName) ? NomeComputador() : clientName;
    return UpperAscii(chosen);
}

QString SincronizarParametrosSessao()
{
    Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSql(QStringLiteral("select * from vorna.vorna_session where name like '*BDE*%' order by n_value"));
    q.open();
    QList<SessionParameter> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({q.fieldByName(QStringLiteral("name")).asString(),
                     q.fieldByName(QStringLiteral("c_value")).asString()});
    // The rows are already copied to the list, so the same query object can be closed and given
    // the delete statement; the returned text is built from the copy.
    q.close();
    execFragment(q, Fragment::DeleteSessionRows);
    return sessionParameterLines(rows);
}

void setHostNameSourceForTesting(std::function<QString()> source)
{
    hostNameSource() = std::move(source);
}

} // namespace vorna::session
