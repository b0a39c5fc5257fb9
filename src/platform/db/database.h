#pragma once

#include "connection.h"
#include "vornadb_export.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace vorna::db {

class Query;

// A named database (an alias) that every query reaches by name. It either attaches to a
// connection that somebody else opened (a host's handle) and never closes it, or opens a
// connection of its own from its parameter list.
class VORNADB_EXPORT Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(const QString& alias = {}, QObject* parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_alias; }
    void setDatabaseName(const QString& alias);
    // The database registered under an alias (case ignored), or nullptr.
    static Database* find(const QString& alias);

    QString driverName() const { return m_driverName; }
    void setDriverName(const QString& driver);

    QStringList params() const { return m_params; }
    // Replacing the list is refused while a connection is held.
    void setParams(const QStringList& lines);
    QString param(const QString& name, bool* found = nullptr) const;

    bool connected() const { return m_conn != nullptr; }
    bool ownsConnection() const { return m_owned != nullptr; }
    // Opens a connection of its own from the parameter list, drops the list's PASSWORD once
    // it is made (opening again after a close needs the list set again), then runs
    // afterConnect.
    void open();
    // Closes every dataset; closes an own connection, or only detaches an attached one.
    void close();
    void attach(ConnectionHandle handle);
    void detach() { close(); }
    ConnectionHandle handle() const;
    void closeDataSets();

    // The connection, opening one of its own when none is held.
    Connection& connection();

    // Runs right after an own connection has opened; never for an attached handle.
    // A failure propagates to whatever made the connection, which stays open.
    std::function<void(Database&)> afterConnect;

private:
    friend class Query;
    void registerDataSet(Query* q);
    void unregisterDataSet(Query* q);

    QString m_alias;
    QString m_driverName = QStringLiteral("SQLITE");
    QStringList m_params;
    std::unique_ptr<Connection> m_owned;
    Connection* m_conn = nullptr;
    QList<QPointer<Query>> m_dataSets;
};

} // namespace vorna::db
